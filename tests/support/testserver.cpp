#include "support/testserver.h"

#include "data/query.h"
#include "data/schema.h"
#include "session/hostinfo.h"
#include "session/password.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kalvenor::test {

namespace {

ServerInfo readServer(const QString& dir)
{
    ServerInfo s;
    s.dir = dir;
    s.socket = dir + u"/sock"_s;
    QFile f(dir + u"/port"_s);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("no test server in " + dir.toStdString()));
    s.port = QString::fromLatin1(f.readAll()).trimmed().toUInt();
    // db-start --tls keeps its certificates in its folder; galera-start one
    // set for its nodes, next to them.
    for (const QString& ca : QStringList{dir + u"/certs/ca.pem"_s, dir + u"/../certs/ca.pem"_s}) {
        if (QFile::exists(ca)) {
            s.tlsCa = QDir::cleanPath(ca);
            break;
        }
    }
    return s;
}

void runScript(const QString& script, const QString& dir, const QStringList& more = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QString::fromUtf8(KALVENOR_SOURCE_DIR) + u"/scripts/"_s + script,
            QStringList{dir} + more);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error("scripts/" + script.toStdString() + " failed");
}

} // namespace

QString ServerInfo::serverText() const
{
    return u"127.0.0.1:"_s + QString::number(port);
}

ServerInfo sharedServer()
{
    const QString dir = qEnvironmentVariable("KALVENOR_TEST_DB_DIR");
    if (dir.isEmpty())
        throw std::runtime_error("KALVENOR_TEST_DB_DIR is not set (run the tests through ctest)");
    return readServer(dir);
}

ServerInfo modesServer()
{
    const QString dir = qEnvironmentVariable("KALVENOR_TEST_MODES_DB_DIR");
    if (dir.isEmpty())
        throw std::runtime_error(
            "KALVENOR_TEST_MODES_DB_DIR is not set (run the tests through ctest)");
    return readServer(dir);
}

QList<ServerInfo> galeraNodes()
{
    const QString dir = qEnvironmentVariable("KALVENOR_TEST_GALERA_DIR");
    QList<ServerInfo> nodes;
    if (dir.isEmpty() || !QFile::exists(dir + u"/n3/port"_s))
        return nodes;
    for (int i = 1; i <= 3; ++i)
        nodes.append(readServer(dir + u"/n"_s + QString::number(i)));
    return nodes;
}

void killServer(const ServerInfo& server)
{
    runScript(u"db-stop"_s, server.dir, {u"--kill"_s});
}

PrivateServer::PrivateServer()
{
    static std::atomic<int> counter{0};
    info_.dir = u"/tmp/kvp-%1-%2"_s.arg(getpid()).arg(counter++);
    QDir(info_.dir).removeRecursively();
    start();
}

PrivateServer::~PrivateServer()
{
    try {
        kill(); // a throwaway server needs no clean shutdown
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    QDir(info_.dir).removeRecursively();
}

void PrivateServer::start()
{
    runScript(u"db-start"_s, info_.dir);
    const ServerInfo fresh = readServer(info_.dir);
    info_.port = fresh.port;
    info_.socket = fresh.socket;
}

void PrivateServer::stop()
{
    runScript(u"db-stop"_s, info_.dir);
}

void PrivateServer::kill()
{
    runScript(u"db-stop"_s, info_.dir, {u"--kill"_s});
}

ConnectParams adminParams(const ServerInfo& server)
{
    ConnectParams p;
    p.host = u"localhost"_s;
    p.socket = server.socket;
    p.user = hostinfo::accountName();
    return p;
}

TestDatabase::TestDatabase(const ServerInfo& server) : server_(server)
{
    static std::atomic<int> counter{0};
    name_ = u"kt%1_%2"_s.arg(getpid()).arg(counter++);
    password_ = password::generate(16);
    admin_ = std::make_unique<Connection>();
    admin_->connect(adminParams(server_));
    schema::dropDatabase(*admin_, name_);
    schema::createDatabase(*admin_, name_);
    schema::createAccount(*admin_, name_, name_, u"127.0.0.1"_s, password_);
    // Its database is part of its parameters, so a reconnect finds it again.
    ConnectParams p = adminParams(server_);
    p.database = name_;
    admin_->connect(p);
}

TestDatabase::~TestDatabase()
{
    try {
        if (!admin_->isConnected())
            admin_->connect(adminParams(server_));
        schema::dropAccount(*admin_, name_, u"127.0.0.1"_s);
        schema::dropDatabase(*admin_, name_);
    } catch (const std::exception&) {
        // A server a test stopped takes its databases with it.
    }
}

ConnectParams TestDatabase::params() const
{
    ConnectParams p;
    p.host = u"127.0.0.1"_s;
    p.port = server_.port;
    p.database = name_;
    p.user = name_;
    p.password = password_;
    return p;
}

ConnectParams tlsParams(const TestDatabase& db)
{
    ConnectParams p = db.params();
    p.tls = true;
    p.tlsCa = db.server().tlsCa;
    return p;
}

QString TestDatabase::scalar(const Sql& sql)
{
    Query q(*admin_);
    q.add(sql);
    q.open();
    return q.text(0);
}

QString scratchDir(const QString& name)
{
    QString base = qEnvironmentVariable("KALVENOR_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath() + u"/kalvenor-test"_s;
    const QString dir = base + u'/' + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

} // namespace kalvenor::test
