#pragma once

#include <QString>

#include <optional>

namespace kalvenor {

class Connection;

// A user row that may log in.
struct UserRights {
    int userId = 0;
    QString userName; // nazov
    int breeder = -1; // id_chovatel
    bool sprava = false;
    bool uziv = false;
    bool tlac = false;
    bool data = false;
};

// Finds the active user with this login name whose stored password matches:
// an argon2id hash is verified in the program; a stored plain text (a register
// written before hashing) is compared byte for byte and replaced by its hash on
// success. A name without a row still costs one verification.
std::optional<UserRights> authenticate(Connection& connection, const QString& meno,
                                       const QString& heslo);

// The login audit text.
QString loginAuditText(const QString& computer, const QString& address, const QString& account);

} // namespace kalvenor
