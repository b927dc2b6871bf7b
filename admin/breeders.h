#pragma once

#include "admin/rowsmodel.h"
#include "data/sql.h"
#include "data/storedvalues.h"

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
    // Change mode: the row's bytes as loaded; the update insists on them.
    StoredValues stored;
};

// The breeder's row; none when it no longer exists.
std::optional<Breeder> load(Connection& connection, int id);

// The most the description column holds: bytes of UTF-8 as the server stores
// them (the individual's description follows the same rule).
inline constexpr qsizetype kDescriptionBytes = 65535;

// The editor's checks before anything is stored: the message that refuses
// the save, or none.
std::optional<QString> check(const Breeder& form);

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
    Changed,   // change: another workstation changed the row since it was loaded; nothing written
};
// A new breeder (no id): checks that the name is free, then writes the audit
// record and the insert together; a change writes the audit record and the
// update together (neither stays when the statement fails or finds no row).
// The update insists on the values the form was loaded from unless told to
// overwrite them.
Saved zapis(Session& session, const Breeder& form, std::optional<int> id, bool overwrite = false);

enum class Removed {
    Yes,
    Gone,           // no such breeder was left to delete
    HasIndividuals, // individuals name the breeder (perhaps saved just now elsewhere)
    Changed,        // the server gave the delete up for a change elsewhere; try again
};
// Locks the breeder's row, counts its individuals, then writes the audit
// record and deletes the breeder, all in one transaction; nothing is written
// unless it returns Yes.
Removed remove(Session& session, int id, const QString& caption);

} // namespace breeder
} // namespace kalvenor
