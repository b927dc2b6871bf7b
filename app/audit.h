#pragma once

#include <QDateTime>
#include <QString>

namespace kalvenor {

class Connection;

// The server's current date and time ("SELECT NOW()"); a failure propagates.
QDateTime casDB(Connection& connection);
// d.M.yyyy H:mm:ss, as audit records store it.
QString auditTimeText(const QDateTime& time);
// One audit record for the user; a failing insert is ignored.
void zapis(Connection& connection, int userId, const QString& akcia);

} // namespace kalvenor
