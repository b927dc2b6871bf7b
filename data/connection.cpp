#include "data/connection.h"

#include "data/cp1250.h"
#include "data/dberror.h"
#include "data/sql.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <QFile>

#include <optional>

#include <mutex>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

QString errorText(MYSQL* m)
{
    return cp1250::decode(QByteArrayView(mysql_error(m)));
}

// Gone, or a cluster node that left the cluster's primary component: either
// way the next statement looks for a server again.
bool isLost(unsigned number)
{
    return number == CR_SERVER_GONE_ERROR || number == CR_SERVER_LOST ||
           number == ER_UNKNOWN_COM_ERROR || number == CR_SSL_CONNECTION_ERROR;
}

} // namespace

ServerAddress ConnectParams::addressFromText(const QString& server)
{
    ServerAddress p;
    const QString s = server;
    if (s.startsWith(u'[')) {
        const qsizetype close = s.indexOf(u']');
        if (close > 0) {
            p.host = s.mid(1, close - 1);
            const QString rest = s.mid(close + 1);
            if (rest.startsWith(u':')) {
                bool ok = false;
                const uint port = rest.mid(1).toUInt(&ok);
                if (ok && port > 0 && port < 65536)
                    p.port = port;
            }
            return p;
        }
    }
    const qsizetype colon = s.lastIndexOf(u':');
    // Exactly one colon: host:port. More than one is a bare IPv6 address.
    if (colon > 0 && s.indexOf(u':') == colon) {
        bool ok = false;
        const uint port = s.mid(colon + 1).toUInt(&ok);
        if (ok && port > 0 && port < 65536) {
            p.host = s.left(colon);
            p.port = port;
            return p;
        }
    }
    p.host = s;
    return p;
}

ConnectParams ConnectParams::fromServerText(const QString& server)
{
    // Commas separate servers; inside brackets they would be part of an address.
    QStringList parts;
    QString current;
    int depth = 0;
    for (QChar c : server) {
        if (c == u'[')
            ++depth;
        else if (c == u']' && depth > 0)
            --depth;
        if (c == u',' && depth == 0) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    ConnectParams p;
    bool first = true;
    for (const QString& part : parts) {
        const QString text = parts.size() > 1 ? part.trimmed() : part;
        if (parts.size() > 1 && text.isEmpty())
            continue;
        const ServerAddress a = addressFromText(text);
        if (first) {
            p.host = a.host;
            p.port = a.port;
            first = false;
        } else {
            p.others.append(a);
        }
    }
    return p;
}

void Connection::Closer::operator()(MYSQL* m) const
{
    mysql_close(m);
}

Connection::Connection()
{
    initLibrary();
}

Connection::~Connection() = default;

QByteArray Connection::wire(QStringView sql)
{
    return cp1250::encode(sql);
}

void Connection::connect(const ConnectParams& params)
{
    disconnect();
    params_ = params;
    try {
        open(params);
    } catch (const DbError& e) {
        openErrorNumber_ = e.number();
        openErrorMessage_ = e.message();
        throw;
    }
    everOpened_ = true;
}

QString Connection::tlsCipher() const
{
    if (!mysql_)
        return {};
    const char* cipher = mysql_get_ssl_cipher(mysql_.get());
    return cipher ? QString::fromLatin1(cipher) : QString();
}

void Connection::open(const ConnectParams& params)
{
    QList<ServerAddress> servers{{params.host, params.port}};
    servers += params.others;
    // The server that answered last first, then the others in their order.
    const qsizetype start = lastGood_ < servers.size() ? lastGood_ : 0;
    std::optional<DbError> first;
    for (qsizetype n = 0; n < servers.size(); ++n) {
        const qsizetype i = (start + n) % servers.size();
        try {
            openOne(params, servers[i]);
            lastGood_ = i;
            return;
        } catch (const DbError& e) {
            if (!first)
                first = e;
        }
    }
    throw *first;
}

void Connection::openOne(const ConnectParams& params, const ServerAddress& server)
{
    std::unique_ptr<MYSQL, Closer> m(mysql_init(nullptr));
    if (!m)
        throw DbError(CR_OUT_OF_MEMORY, u"Nedostatok pamäte pre spojenie s databázou."_s);

    const unsigned timeout = kConnectTimeoutSeconds;
    mysql_options(m.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m.get(), MYSQL_SET_CHARSET_NAME, "cp1250");
    my_bool reconnect = 0;
    mysql_options(m.get(), MYSQL_OPT_RECONNECT, &reconnect);
    if (params.tls) {
        // Encryption is required (without ENFORCE Connector/C 3.3 may go on
        // unencrypted), and the certificate and host name are verified: against
        // the named authority file, otherwise the system's authorities.
        const my_bool on = 1;
        mysql_options(m.get(), MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_options(m.get(), MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        const QByteArray ca = QFile::encodeName(params.tlsCa);
        if (!ca.isEmpty())
            mysql_options(m.get(), MYSQL_OPT_SSL_CA, ca.constData());
    }
    if (!params.socket.isEmpty()) {
        const unsigned protocol = MYSQL_PROTOCOL_SOCKET;
        mysql_options(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
    } else if (server.port != 0) {
        // With a port the server is reached over TCP, also for "localhost".
        const unsigned protocol = MYSQL_PROTOCOL_TCP;
        mysql_options(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
    }

    const QByteArray host = server.host.toUtf8();
    const QByteArray socket = params.socket.toLocal8Bit();
    const QByteArray database = cp1250::encode(params.database);
    const QByteArray user = cp1250::encode(params.user);
    const QByteArray password = cp1250::encode(params.password);
    if (!mysql_real_connect(m.get(), host.isEmpty() ? nullptr : host.constData(), user.constData(),
                            password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), server.port,
                            socket.isEmpty() ? nullptr : socket.constData(), CLIENT_FOUND_ROWS)) {
        throw DbError(mysql_errno(m.get()), errorText(m.get()));
    }
    // Never unencrypted when encryption was asked for, whatever the library did.
    if (params.tls && !mysql_get_ssl_cipher(m.get()))
        throw DbError(CR_SSL_CONNECTION_ERROR,
                      u"TLS was required, the connection is not encrypted"_s);
    // The client library must agree with the server on the code page; a
    // failure here leaves the handshake's code page, which is the same one.
    mysql_set_character_set(m.get(), "cp1250");
    static const QByteArray setNames = "SET NAMES cp1250";
    mysql_real_query(m.get(), setNames.constData(), setNames.size()); // failure ignored

    // One behaviour whatever the server's defaults: its quoting and strictness,
    // and reads that lock only the rows a statement changes.
    const QByteArray pins[] = {
        QByteArray("SET SESSION sql_mode='") + kSqlMode + "'",
        QByteArray("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"),
    };
    for (const QByteArray& pin : pins) {
        if (mysql_real_query(m.get(), pin.constData(), pin.size()) != 0)
            throw DbError(mysql_errno(m.get()), errorText(m.get()));
    }
    // A node of a Galera cluster serves only when it is synced with the others;
    // there, reads wait until the node has applied what the cluster committed,
    // so rows written just before a failover are seen.
    auto showValue = [&](const QByteArray& statement) -> std::optional<QByteArray> {
        if (mysql_real_query(m.get(), statement.constData(), statement.size()) != 0)
            throw DbError(mysql_errno(m.get()), errorText(m.get()));
        std::optional<QByteArray> value;
        if (MYSQL_RES* r = mysql_store_result(m.get())) {
            if (MYSQL_ROW row = mysql_fetch_row(r))
                value = QByteArray(row[1] ? row[1] : "");
            mysql_free_result(r);
        }
        return value;
    };
    const bool galera =
        showValue(QByteArrayLiteral("SHOW VARIABLES LIKE 'wsrep_on'")).value_or("OFF") == "ON";
    const bool isReady =
        !galera || showValue(QByteArrayLiteral("SHOW STATUS LIKE 'wsrep_ready'")) == "ON";
    if (!isReady)
        throw DbError(ER_UNKNOWN_COM_ERROR, u"Uzol klastra ešte nie je pripravený."_s);
    if (galera) {
        static const QByteArray syncWait = "SET SESSION wsrep_sync_wait=1";
        if (mysql_real_query(m.get(), syncWait.constData(), syncWait.size()) != 0)
            throw DbError(mysql_errno(m.get()), errorText(m.get()));
    }
    // A server that closes idle sessions sooner than the usual check (shared
    // hosting: 10 to 60 s) has the connection checked after half its timeout.
    idleCheckAfter_ = idleCheckLimit_;
    if (const std::optional<QByteArray> wait =
            showValue(QByteArrayLiteral("SHOW SESSION VARIABLES LIKE 'wait_timeout'"))) {
        bool number = false;
        const qint64 seconds = wait->toLongLong(&number);
        if (number && seconds > 0)
            idleCheckAfter_ = std::min(idleCheckLimit_, std::chrono::milliseconds(seconds * 500));
    }
    mysql_ = std::move(m);
    lastUsed_ = std::chrono::steady_clock::now();
}

void Connection::disconnect()
{
    mysql_.reset();
    openErrorNumber_ = 0;
    openErrorMessage_.clear();
    lost_ = false;
    inTransaction_ = false;
}

bool Connection::isConnected() const
{
    return mysql_ != nullptr;
}

MYSQL* Connection::handle()
{
    const auto now = std::chrono::steady_clock::now();
    if (mysql_ && now - lastUsed_ >= idleCheckAfter_ && mysql_ping(mysql_.get()) != 0) {
        // Closed by the server while idle. Inside a transaction its earlier
        // statements are gone with it, so the action fails as a whole.
        if (inTransaction_)
            fail();
        mysql_.reset();
        lost_ = true;
    }
    if (!mysql_ && lost_ && everOpened_) {
        if (inTransaction_)
            fail(CR_SERVER_LOST, u"Lost connection to server during transaction"_s);
        open(params_); // a failure leaves it lost: the next statement tries again
        lost_ = false;
    }
    if (!mysql_ && openErrorNumber_ != 0)
        throw DbError(openErrorNumber_, openErrorMessage_); // why it never opened
    if (!mysql_)
        throw DbError(CR_CONNECTION_ERROR, u"Spojenie s databázou nie je otvorené."_s);
    lastUsed_ = now;
    return mysql_.get();
}

void Connection::fail()
{
    MYSQL* m = mysql_.get();
    fail(m ? mysql_errno(m) : unsigned(CR_CONNECTION_ERROR),
         m ? errorText(m) : u"Spojenie s databázou nie je otvorené."_s);
}

void Connection::fail(unsigned number, const QString& message)
{
    // On an open connection a TLS failure is a connection gone: a server that
    // dies mid-session ends its TLS stream without a goodbye ("unexpected eof").
    if (number == CR_SSL_CONNECTION_ERROR)
        number = CR_SERVER_LOST;
    if (isLost(number)) {
        mysql_.reset();
        lost_ = true;
    }
    throw DbError(number, message);
}

void Connection::run(const QByteArray& statement)
{
    MYSQL* m = handle();
    if (mysql_real_query(m, statement.constData(), statement.size()) != 0)
        fail();
    // A statement that unexpectedly returns rows must not leave them pending.
    if (MYSQL_RES* r = mysql_store_result(m))
        mysql_free_result(r);
}

qint64 Connection::exec(const Sql& sql)
{
    run(wire(sql.text()));
    const auto matched = mysql_affected_rows(mysql_.get());
    return matched == static_cast<my_ulonglong>(-1) ? 0 : qint64(matched);
}

void Connection::begin()
{
    if (inTransaction_)
        throw DbError(CR_UNKNOWN_ERROR, u"Transakcia už prebieha."_s);
    run(QByteArrayLiteral("START TRANSACTION"));
    inTransaction_ = true;
}

void Connection::commit()
{
    if (!inTransaction_)
        return;
    // Whatever happens, the transaction is over: a failed commit rolls back.
    inTransaction_ = false;
    run(QByteArrayLiteral("COMMIT"));
}

void Connection::rollback() noexcept
{
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    if (mysql_) {
        static const QByteArray sql = "ROLLBACK";
        // A connection that fails here has lost the transaction anyway.
        if (mysql_real_query(mysql_.get(), sql.constData(), sql.size()) != 0) {
            const unsigned n = mysql_errno(mysql_.get());
            if (isLost(n)) {
                mysql_.reset();
                lost_ = true;
            }
        }
    }
}

void Connection::execScript(const QByteArray& script)
{
    MYSQL* m = handle();
    mysql_set_server_option(m, MYSQL_OPTION_MULTI_STATEMENTS_ON);
    struct Restore {
        Connection* c;
        MYSQL* m;
        ~Restore()
        {
            if (c->mysql_.get() == m)
                mysql_set_server_option(m, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
        }
    } restore{this, m};
    if (mysql_real_query(m, script.constData(), script.size()) != 0)
        fail();
    for (;;) {
        if (MYSQL_RES* r = mysql_store_result(m))
            mysql_free_result(r);
        const int next = mysql_next_result(m);
        if (next > 0)
            fail();
        if (next < 0)
            break;
    }
}

} // namespace kalvenor
