#pragma once

#include "admin/rowsmodel.h"
#include "data/sql.h"
#include "data/storedvalues.h"

#include <QString>

#include <optional>
#include <vector>

namespace kalvenor {

class Connection;
class Session;
struct CurrentUserRecord;
struct Rights;

namespace user {

// The users list: one row per user by display name, "Áno" or "Nie" for the
// active flag, the id hidden.
std::vector<TextRow> list(Connection& connection);
QString activeText(bool aktivny);

// Who may do what in the users list and editor. Without the user-management
// right a user reaches his own row only, creates no users, and changes none
// of his own rights.
bool newEnabled(const Rights& me);
bool rowCommandsEnabled(const CurrentUserRecord& me, std::optional<int> selectedId);
// The check box "Správa užívateľov" (for a new user too).
bool userRightBoxEnabled(const Rights& me);
// True when the six right boxes of this record are shown but not changed, and
// the update leaves its rights alone.
bool rightsLocked(const CurrentUserRecord& me, std::optional<int> id);

// A user's values as the editor holds them.
struct User {
    QString nazov; // display name
    QString meno;  // login name
    // The typed password; never read from the database. In a change an empty
    // one keeps the stored password.
    QString heslo;
    std::optional<int> chovatel; // breeder id; none when no entry is chosen
    bool aktivny = false, uziv = false, data = false, tlac = false, sprava = false, admin = false;
    // Change mode: the row's bytes as loaded; the update insists on them.
    StoredValues stored;
};

// The user's row (its password left empty); none when it no longer exists.
std::optional<User> load(Connection& connection, int id);

QString nameTakenMessage();
QString loginTakenMessage();
QString deleteQuestion(const QString& caption);
// Shown when the user was deleted meanwhile (at another workstation).
QString goneMessage(const QString& caption);
// Shown when a change would leave nobody to manage users.
QString lastManagerMessage();

// The statements; `hash` is the password's stored form. A change without a
// hash keeps the password, one without rights keeps the six flags; the last
// value line kept ends without its comma.
Sql insertStatement(const User& form, const QString& hash);
Sql updateStatement(const User& form, int id, const std::optional<QString>& hash, bool withRights);

enum class Saved {
    Yes,
    NameTaken,   // new user: the display name is stored already; nothing written
    LoginTaken,  // new user: the login name is stored already; nothing written
    Gone,        // change: the user no longer exists; nothing written
    Changed,     // change: another workstation changed the row since it was loaded
    LastManager, // the change would leave no active user with the user-management right
    BreederGone, // the chosen breeder was deleted meanwhile
};
// A new user (no id): checks the display name, then the login name, then
// writes the audit record and the insert together; a change writes the audit
// record and the update together (neither stays when the statement fails,
// finds no row or is refused). The update insists on the values the form was
// loaded from unless told to overwrite them. A typed password is stored as
// its hash.
Saved zapis(Session& session, const User& form, std::optional<int> id, bool withRights,
            bool overwrite = false);

enum class Removed { Yes, Gone, LastManager, Changed };
// Writes the audit record and deletes the user, together, unless that leaves
// nobody to manage users; nothing is written unless it returns Yes.
Removed remove(Session& session, int id, const QString& caption);

} // namespace user
} // namespace kalvenor
