#include "app/audit.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"

using namespace Qt::StringLiterals;

namespace kalvenor {

QDateTime casDB(Connection& connection)
{
    Query q(connection);
    q.add(u"SELECT NOW()");
    q.open();
    const QString text = q.text(0);
    q.close();
    QDateTime t = QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!t.isValid())
        throw DbError(0, u"Neplatný čas servera: %1"_s.arg(text));
    return t;
}

QString auditTimeText(const QDateTime& time)
{
    return time.toString(u"d.M.yyyy H:mm:ss"_s);
}

void zapis(Connection& connection, int userId, const QString& akcia)
{
    const QString cas = auditTimeText(casDB(connection));
    Query q(connection);
    q.add(Sql(u"Insert into log (id_uzivatel,akcia,cas) Values(")
          << userId << u"," << dq(akcia) << u"," << dq(cas) << u")");
    try {
        q.exec();
    } catch (const std::exception&) {
        // The record is lost; the action it describes goes on.
    }
}

} // namespace kalvenor
