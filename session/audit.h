#pragma once

#include <QDateTime>
#include <QString>

namespace kalvenor {

class Connection;

// The server's clock text ("yyyy-MM-dd HH:mm:ss", fractions ignored) as a
// wall-clock value in UTC: it is never converted through the workstation's
// time zone, so a server time in the workstation's daylight-saving gap stays
// valid. Throws DbError for a text that is not such a time.
QDateTime serverTime(const QString& text);
// The server's current date and time ("SELECT NOW()"); a failure propagates.
QDateTime casDB(Connection& connection);
// d.M.yyyy H:mm:ss, as audit records store it.
QString auditTimeText(const QDateTime& time);
// One audit record for the user; a failing insert is ignored.
void zapis(Connection& connection, int userId, const QString& akcia);

} // namespace kalvenor
