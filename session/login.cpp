#include "session/login.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/query.h"
#include "session/password.h"

using namespace Qt::StringLiterals;

namespace kalvenor {

std::optional<LoginUser> authenticate(Connection& connection, const QString& meno,
                                      const QString& heslo)
{
    Query q(connection);
    q.add(Sql(u"select * from pristup where aktivny = 1 and meno = ") << dq(meno));
    q.open();
    bool verified = false;
    for (; !q.eof(); q.next()) {
        const QString stored = q.text(u"heslo");
        bool match = false;
        bool legacy = false;
        if (password::isHash(stored)) {
            verified = true;
            match = password::verify(stored, heslo);
        } else {
            legacy = true;
            match = stored == heslo;
        }
        if (!match)
            continue;
        LoginUser u;
        u.userId = int(q.integer(u"id_uzivatel"));
        u.userName = q.text(u"nazov");
        u.breeder = int(q.integer(u"id_chovatel"));
        u.rights.settings = q.flag(u"sprava");
        u.rights.canManageUsers = q.flag(u"uziv");
        u.rights.canPrint = q.flag(u"tlac");
        u.rights.canEditData = q.flag(u"data");
        if (legacy) {
            Query up(connection);
            up.add(Sql(u"update pristup set heslo = ")
                   << dq(password::hash(heslo)) << u" where id_uzivatel = " << u.userId);
            try {
                up.exec();
            } catch (const std::exception&) {
                // The login stands; the plain text is replaced at a later login.
            }
        }
        return u;
    }
    if (!verified)
        password::verifyDummy(heslo);
    return std::nullopt;
}

QString loginAuditText(const QString& computer, const QString& address, const QString& account)
{
    return u"Prihlásenie užívateľa z počítača "_s + cp1250::fit(computer) + u" s IP adresou "_s +
           cp1250::fit(address) + u" lokálnym účtom "_s + cp1250::fit(account);
}

} // namespace kalvenor
