#include "session/session.h"

#include "session/audit.h"

#include "data/query.h"
#include "data/transaction.h"

namespace kalvenor {

void Session::spoj(const ConnectParams& params)
{
    connection_.disconnect();
    try {
        connection_.connect(params);
        connectFailed = false;
    } catch (const std::exception&) {
        connectFailed = true;
    }
}

void Session::loginSucceeded(const LoginUser& user)
{
    CurrentUser.loggedIn = true;
    CurrentUser.userName = user.userName;
    CurrentUser.userId = user.userId;
    static_cast<Rights&>(CurrentUser) = user.rights;
    CurrentUser.failedLogins = 0;
}

void Session::loginFailed()
{
    ++CurrentUser.failedLogins;
    CurrentUser.loggedIn = false;
    CurrentUser.userName.clear();
    CurrentUser.userId = -1;
}

QDateTime Session::casDB()
{
    return kalvenor::casDB(connection_);
}

void Session::zapis(const QString& akcia)
{
    kalvenor::zapis(connection_, CurrentUser.userId, akcia);
}

bool Session::auditedChange(const QString& akcia, const Sql& statement, AuditOrder order)
{
    Transaction t(connection_);
    if (order == AuditOrder::Before)
        zapis(akcia);
    Query q(connection_);
    q.add(statement);
    if (q.exec() == 0)
        return false; // the audit record goes back with it
    if (order == AuditOrder::After)
        zapis(akcia);
    t.commit();
    return true;
}

} // namespace kalvenor
