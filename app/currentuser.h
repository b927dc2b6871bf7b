#pragma once

#include <QString>

namespace kalvenor {

// The logged-in user and his rights, for the whole run.
struct CurrentUserRecord {
    bool loggedIn = false;
    int userId = 0;
    QString userName;
    int failedLogins = 0;
    bool canManageUsers = false;
    bool canPrint = false;
    bool canEditData = false;
};

inline CurrentUserRecord CurrentUser;

// Process-wide flags between screens.
inline bool connectFailed = false;   // the last connection attempt at start-up failed
inline bool newIndividual = false;   // the list asks the editor for a new individual
inline bool individualSaved = false; // the editor stored an individual

} // namespace kalvenor
