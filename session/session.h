#pragma once

#include "data/connection.h"
#include "data/sql.h"
#include "session/login.h"
#include "session/rights.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace kalvenor {

// The logged-in user and his rights, for the whole run.
struct CurrentUserRecord : Rights {
    bool loggedIn = false;
    int userId = 0;
    QString userName;
    int failedLogins = 0;
};

// What every screen shares for the whole run: the one connection, the
// logged-in user and the audit writer. Created by the start-up code before
// any screen and destroyed after the last one.
class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Connection& connection() { return connection_; }

    // (Re)connects; a failure is remembered in connectFailed and connectError,
    // not reported.
    void spoj(const ConnectParams& params);
    // True when the last connection attempt failed.
    bool connectFailed = false;
    // Why it failed, for the user: a Slovak sentence and the server's or the
    // client library's text below it; empty when it did not fail.
    QString connectError;

    CurrentUserRecord CurrentUser;
    // The results of one login attempt.
    void loginSucceeded(const LoginUser& user);
    void loginFailed();

    // The server's clock.
    QDateTime casDB();
    // One audit record of the logged-in user; a failing insert is ignored.
    void zapis(const QString& akcia);

    // Where an audited change writes its record: before its statement, or after it.
    enum class AuditOrder { Before, After };
    // The audit record and the change's statement as one transaction: false,
    // with nothing kept, when the statement matched no row (the row was
    // deleted meanwhile); a failing statement throws and keeps nothing.
    bool auditedChange(const QString& akcia, const Sql& statement,
                       AuditOrder order = AuditOrder::Before);

    // What a checked change came to; only Done keeps anything.
    enum class Outcome {
        Done,
        NoRow,    // the statement matched no row
        Refused,  // a check inside the transaction said no
        Conflict, // the server gave up the transaction for a concurrent change
                  // (a deadlock, or a cluster's certification failure)
    };
    // Steps inside the transaction of a checked change; false refuses it.
    struct Checks {
        std::function<bool(Connection&)> before; // before anything is written (locks, counts)
        std::function<bool(Connection&)> after;  // after the statement, before the commit
        // A conflict comes back as Conflict; otherwise it throws like any failure
        // (an insert has no row another workstation could have changed).
        bool conflictIsOutcome = true;
    };
    Outcome auditedChange(const QString& akcia, const Sql& statement, AuditOrder order,
                          const Checks& checks);

private:
    Outcome change(const QString& akcia, const Sql& statement, AuditOrder order,
                   const Checks& checks);

    Connection connection_;
};

} // namespace kalvenor
