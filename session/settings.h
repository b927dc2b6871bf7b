#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kalvenor {

// The connection settings of the current user, as stored.
struct StoredSettings {
    QString server;
    QString databaza;
    QByteArray meno;        // scrambled with scramble::kUserKey
    QByteArray heslo;       // scrambled with scramble::kPasswordKey
    std::optional<bool> cp; // missing or not an integer: none
    bool tls = false;       // "Šifrované spojenie (TLS)"; missing: unencrypted, as before
    QString tlsCa;          // the certificate authority file; empty: the system's authorities
};

// HKEY_CURRENT_USER\Software\Kalvenor\settings on Windows; elsewhere
// Kalvenor/settings.conf in the user's configuration folder, readable by the
// user alone.
namespace settings {

QString location();
// Reads the settings, creating the (empty) store when it does not exist.
StoredSettings read();
// Writes every value; throws std::runtime_error when the store cannot be written.
void write(const StoredSettings& values);

} // namespace settings
} // namespace kalvenor
