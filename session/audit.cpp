#include "session/audit.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace kalvenor {

QDateTime serverTime(const QString& text)
{
    const QDate date = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
    const QTime time = QTime::fromString(text.mid(11, 8), u"HH:mm:ss"_s);
    if (!date.isValid() || !time.isValid() || text.size() < 19 || text[10] != u' ')
        throw DbError(0, u"Neplatný čas servera: %1"_s.arg(text));
    return QDateTime(date, time, QTimeZone::utc());
}

QDateTime casDB(Connection& connection)
{
    Query q(connection);
    q.add(u"SELECT NOW()");
    q.open();
    const QString text = q.text(0);
    q.close();
    return serverTime(text);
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
