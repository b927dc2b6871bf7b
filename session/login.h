#pragma once

#include "session/rights.h"

#include <QString>

#include <optional>

namespace kalvenor {

class Connection;

// A user row that may log in.
struct LoginUser {
    int userId = 0;
    QString userName; // nazov
    int breeder = -1; // id_chovatel
    Rights rights;
};

// Finds the active user with this login name whose stored password matches:
// an argon2id hash is verified in the program; a stored plain text (a register
// written before hashing) is compared byte for byte and replaced by its hash on
// success. A name without a row still costs one verification.
std::optional<LoginUser> authenticate(Connection& connection, const QString& meno,
                                      const QString& heslo);

// The login audit text; a character the code page cannot carry becomes "?",
// so an unusual computer or account name never costs the record.
QString loginAuditText(const QString& computer, const QString& address, const QString& account);

} // namespace kalvenor
