// Prepares the private register of scripts/run: database, program account,
// sample register (the first time only) and the connection settings.
#include "data/connection.h"
#include "data/cp1250.h"
#include "data/query.h"
#include "data/schema.h"
#include "session/hostinfo.h"
#include "session/password.h"
#include "session/scramble.h"
#include "session/settings.h"
#include "tools/sample.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

bool databaseExists(Connection& admin, const QString& name)
{
    Query q(admin);
    q.add(Sql(u"select count(*) from information_schema.schemata where schema_name = ")
          << sq(name));
    q.open();
    return q.integer(0) > 0;
}

void writePrivate(const QString& path, const QString& text)
{
    QFile f(path);
    f.remove();
    if (!f.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(text.toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // fonts for the sample photos
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Sets up the private Kalvenor register."_s);
    parser.addHelpOption();
    const QCommandLineOption socket(u"socket"_s, u"Server socket."_s, u"path"_s);
    const QCommandLineOption port(u"port"_s, u"Server TCP port on 127.0.0.1."_s, u"port"_s);
    const QCommandLineOption data(u"data"_s, u"Folder for first-user.txt."_s, u"dir"_s);
    const QCommandLineOption database(u"database"_s, u"Database name."_s, u"name"_s, u"kalvenor"_s);
    parser.addOptions({socket, port, data, database});
    parser.process(app);
    if (!parser.isSet(socket) || !parser.isSet(port) || !parser.isSet(data))
        parser.showHelp(2);

    try {
        const QString name = parser.value(database);
        const QString account = u"kalvenor"_s;
        ConnectParams admin;
        admin.host = u"localhost"_s;
        admin.socket = parser.value(socket);
        admin.user = hostinfo::accountName();
        Connection a;
        a.connect(admin);

        // A fresh password for the program's account each time; the settings carry it.
        const QString secret = password::generate(20);
        const bool fresh = !databaseExists(a, name);
        if (fresh)
            schema::createDatabase(a, name);
        for (const QString& host : {u"127.0.0.1"_s, u"localhost"_s})
            schema::createAccount(a, name, account, host, secret);

        ConnectParams program;
        program.host = u"127.0.0.1"_s;
        program.port = parser.value(port).toUInt();
        program.database = name;
        program.user = account;
        program.password = secret;

        const QString firstUser = parser.value(data) + u"/first-user.txt"_s;
        if (fresh) {
            Connection c;
            c.connect(program);
            const QList<SampleUser> users = loadSample(c);
            const SampleUser& u = users.first();
            writePrivate(firstUser, u"Meno: %1\nHeslo: %2\n"_s.arg(u.meno, u.heslo));
        }

        StoredSettings s;
        s.server = u"127.0.0.1:"_s + QString::number(program.port);
        s.databaza = name;
        s.meno = scramble::encrypt(cp1250::encode(account), scramble::kUserKey);
        s.heslo = scramble::encrypt(cp1250::encode(secret), scramble::kPasswordKey);
        s.cp = false;
        settings::write(s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvenor-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}
