#pragma once

#include <QString>
#include <Qt>

namespace kalvenor {

class Connection;
class Sql;

// The rules the list windows and their editors share that need no window.
namespace records {

// Every list model of the kit answers these roles for any cell of a row: the
// row's hidden id and its caption (the text that names it in messages).
inline constexpr int IdRole = Qt::UserRole + 1;
inline constexpr int CaptionRole = Qt::UserRole + 2;

// True when a text is nothing but blanks (control characters count as blanks).
bool blank(QStringView text);

// Shown when the record named by `subject` (its kind and caption) was deleted
// meanwhile at another workstation.
QString goneMessage(const QString& subject);

// True when a count statement counts any row (the database's comparison).
bool exists(Connection& connection, const Sql& count);

} // namespace records
} // namespace kalvenor
