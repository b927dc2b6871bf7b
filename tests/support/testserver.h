#pragma once

#include "data/connection.h"
#include "data/sql.h"

#include <QList>
#include <QString>

#include <memory>

namespace kalvenor::test {

// A running private MariaDB server.
struct ServerInfo {
    QString dir;
    unsigned port = 0;
    QString socket;
    // The certificate authority of a server that takes encrypted connections
    // (scripts/tls-certs), issued for 127.0.0.1; empty for one without TLS.
    QString tlsCa;
    // "127.0.0.1:port", as the settings dialog's "Server" text names it.
    QString serverText() const;
};

// The server the test run's fixture started.
ServerInfo sharedServer();
// The run's second server, whose global sql_mode has ANSI_QUOTES,
// NO_BACKSLASH_ESCAPES, ONLY_FULL_GROUP_BY and EMPTY_STRING_IS_NULL.
ServerInfo modesServer();
// The three nodes of the run's Galera cluster (scripts/galera-start); empty
// when the run has none.
QList<ServerInfo> galeraNodes();
// Ends a server at once, as a crash or power cut would.
void killServer(const ServerInfo& server);

class TestDatabase;

// A server of the test's own, for tests that change global settings or stop it.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    const ServerInfo& info() const { return info_; }
    void stop();
    // Ends the server at once (SIGKILL), as a crash or power cut would.
    void kill();
    void start();

private:
    ServerInfo info_;
};

// The program account's parameters with TLS on, verified against the server's
// test authority.
ConnectParams tlsParams(const TestDatabase& db);

// The OS user administers a private server through its socket.
ConnectParams adminParams(const ServerInfo& server);

// A database of the test's own with the register's tables, and a program
// account that has only the program's rights on it. Dropped at the end.
class TestDatabase {
public:
    explicit TestDatabase(const ServerInfo& server = sharedServer());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return name_; }
    const QString& account() const { return name_; }
    const QString& password() const { return password_; }
    const ServerInfo& server() const { return server_; }
    // The program account over TCP.
    ConnectParams params() const;
    // Administrator connection whose current database is this one.
    Connection& admin() { return *admin_; }

    // Runs a query on the admin connection and returns the first column of the first row.
    QString scalar(const Sql& sql);

private:
    ServerInfo server_;
    QString name_;
    QString password_;
    std::unique_ptr<Connection> admin_;
};

// A scratch folder for the running test, emptied first.
QString scratchDir(const QString& name);

} // namespace kalvenor::test
