#include "session/session.h"

#include "session/audit.h"

#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"

namespace kalvenor {

namespace {

// The server gave up the transaction: a deadlock, or on a cluster a write set
// that failed certification against another node's.
constexpr unsigned kDeadlock = 1213;

} // namespace

void Session::spoj(const ConnectParams& params)
{
    connection_.disconnect();
    try {
        connection_.connect(params);
        connectFailed = false;
        connectError.clear();
    } catch (const Error& e) {
        connectFailed = true;
        connectError = e.userMessage();
    } catch (const std::exception& e) {
        connectFailed = true;
        connectError = QString::fromLocal8Bit(e.what());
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
    return change(akcia, statement, order, {}) == Outcome::Done;
}

Session::Outcome Session::auditedChange(const QString& akcia, const Sql& statement,
                                        AuditOrder order, const Checks& checks)
{
    try {
        return change(akcia, statement, order, checks);
    } catch (const DbError& e) {
        if (e.number() == kDeadlock && checks.conflictIsOutcome)
            return Outcome::Conflict;
        throw;
    }
}

Session::Outcome Session::change(const QString& akcia, const Sql& statement, AuditOrder order,
                                 const Checks& checks)
{
    Transaction t(connection_);
    if (checks.before && !checks.before(connection_))
        return Outcome::Refused;
    if (order == AuditOrder::Before)
        zapis(akcia);
    Query q(connection_);
    q.add(statement);
    if (q.exec() == 0)
        return Outcome::NoRow; // the audit record goes back with it
    if (checks.after && !checks.after(connection_))
        return Outcome::Refused;
    if (order == AuditOrder::After)
        zapis(akcia);
    t.commit();
    return Outcome::Done;
}

} // namespace kalvenor
