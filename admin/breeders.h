#pragma once

#include "admin/rowsmodel.h"
#include "data/sql.h"

#include <QString>

#include <optional>
#include <vector>

namespace kalvenor {

class Connection;
class Query;
class Session;

namespace breeder {

// The breeders list: one row per breeder in the server's order, its caption
// as the server joins it (name, ", ", address; empty when the address is
// NULL), its id hidden, and its individuals, whatever their flags, counted by
// one statement per breeder.
std::vector<TextRow> list(Connection& connection);
// The individuals of a breeder, on the given statement object.
qint64 individuals(Query& query, int id);

// A breeder's values as the editor holds them.
struct Breeder {
    QString nazov, adresa, adresa1;
    QString popis; // lines joined with CR LF
};

// The breeder's row; none when it no longer exists.
std::optional<Breeder> load(Connection& connection, int id);

// The most the description column holds: bytes of UTF-8 as the server stores
// them (the individual's description follows the same rule).
inline constexpr qsizetype kDescriptionBytes = 65535;

// The editor's checks before anything is stored: the message that refuses
// the save, or none.
std::optional<QString> check(const Breeder& form);
// True when the name is nothing but blanks (control characters count as blanks).
bool blankName(QStringView nazov);

QString nameTakenMessage();
QString hasIndividualsMessage();
QString deleteQuestion(const QString& caption);
// Shown when the breeder was deleted meanwhile (at another workstation).
QString goneMessage(const QString& caption);

// True when a breeder of this name is stored (the database's comparison).
bool nameExists(Connection& connection, const QString& nazov);

Sql insertStatement(const Breeder& form);
Sql updateStatement(const Breeder& form, int id);

enum class Saved {
    Yes,
    NameTaken, // new breeder: the name is stored already; nothing written
    Gone,      // change: the breeder no longer exists; nothing written
};
// A new breeder (no id): checks that the name is free, then writes the audit
// record and the insert together; a change writes the audit record and the
// update together (neither stays when the statement fails or finds no row).
Saved zapis(Session& session, const Breeder& form, std::optional<int> id);

// Writes the audit record and deletes the breeder, together; false when no
// such breeder was left to delete (nothing written then).
bool remove(Session& session, int id, const QString& caption);

} // namespace breeder
} // namespace kalvenor
