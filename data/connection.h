#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>
#include <memory>

struct st_mysql;

namespace kalvenor {

// One database server: a host and a port (0: the client library's default).
struct ServerAddress {
    QString host;
    unsigned port = 0;
    bool operator==(const ServerAddress&) const = default;
};

// Where and as whom to connect.
struct ConnectParams {
    QString host;
    unsigned port = 0; // 0: the client library's default
    QString socket;    // a local socket path instead of host and port
    QString database;
    QString user;
    QString password;
    // TLS: the connection is encrypted and the server's certificate and host
    // name are verified against the system's authorities, or against the
    // authority file tlsCa when one is named; never unencrypted then.
    bool tls = false;
    QString tlsCa;
    // Further servers of a cluster, tried in turn when the one in use does not answer.
    QList<ServerAddress> others;

    // The dialog's "Server" text: a host, "host:port" or "[v6-address]:port";
    // several servers separated by commas.
    static ConnectParams fromServerText(const QString& server);
    static ServerAddress addressFromText(const QString& server);
};

class Sql;

// The one shared database connection. Auto-reconnect stays off: a statement
// that finds a connection gone reports its error, and the next statement
// reconnects with the parameters the connection was first opened with. A
// connection idle for a while is checked before its next statement and
// reopened when the server has closed it meanwhile (wait_timeout); a failed
// statement is never sent again on its own.
class Connection {
public:
    static constexpr unsigned kConnectTimeoutSeconds = 10;
    static constexpr const char* kSqlMode = "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION";
    static constexpr std::chrono::seconds kIdleCheckAfter{30};

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection; throws DbError when that fails. Switches the
    // session to cp1250 and pins its sql_mode; a pin that fails fails this.
    void connect(const ConnectParams& params);
    void disconnect();
    bool isConnected() const;
    // What connect() was given, for a worker's connection of its own.
    const ConnectParams& params() const { return params_; }

    // Runs a statement without result rows; returns the rows it matched.
    qint64 exec(const Sql& sql);
    // Runs several statements in one text (scripts such as the schema); tools only.
    void execScript(const QByteArray& script);

    // A transaction on the session; Transaction is the way to use them.
    void begin();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return inTransaction_; }

    // How long the connection may stay idle before it is checked: half the
    // session's wait_timeout, at most kIdleCheckAfter (tests shorten it).
    void setIdleCheckAfter(std::chrono::milliseconds idle)
    {
        idleCheckLimit_ = idle;
        idleCheckAfter_ = std::min(idleCheckAfter_, idle);
    }
    std::chrono::milliseconds idleCheckAfter() const { return idleCheckAfter_; }
    // The longest idle time set for this connection (before the server's own limit).
    std::chrono::milliseconds idleCheckLimit() const { return idleCheckLimit_; }

    // The open handle for one statement; reconnects first when the last
    // statement found the connection gone, or when an idle connection no
    // longer answers. Throws DbError when closed.
    st_mysql* handle();
    // Turns the handle's last error into a DbError, remembering a lost connection.
    [[noreturn]] void fail();
    [[noreturn]] void fail(unsigned number, const QString& message);

    // The statement text as it goes on the wire (cp1250); throws EncodingError.
    static QByteArray wire(QStringView sql);

    // The cipher of the open connection's TLS session; empty when unencrypted.
    QString tlsCipher() const;

private:
    struct Closer {
        void operator()(st_mysql* m) const;
    };
    void open(const ConnectParams& params);
    void openOne(const ConnectParams& params, const ServerAddress& server);
    void run(const QByteArray& statement);

    std::unique_ptr<st_mysql, Closer> mysql_;
    ConnectParams params_;
    bool everOpened_ = false; // a connection that never opened is not restored
    // Why the last connect failed: the statements that find no connection say so.
    unsigned openErrorNumber_ = 0;
    QString openErrorMessage_;
    qsizetype lastGood_ = 0; // of the servers, the one that answered last
    bool lost_ = false;
    bool inTransaction_ = false;
    std::chrono::milliseconds idleCheckLimit_ = kIdleCheckAfter;
    std::chrono::milliseconds idleCheckAfter_ = kIdleCheckAfter;
    std::chrono::steady_clock::time_point lastUsed_;
};

} // namespace kalvenor
