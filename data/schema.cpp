#include "data/schema.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/sql.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

static void initDataResources()
{
    Q_INIT_RESOURCE(data);
}

namespace kalvenor::schema {

namespace {

QByteArray resource(const QString& name)
{
    initDataResources();
    QFile f(u":/data/"_s + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(0, u"Chýba súbor %1."_s.arg(name));
    return f.readAll();
}

QByteArray withoutComments(const QByteArray& script)
{
    QByteArray out;
    for (const QByteArray& line : script.split('\n')) {
        if (!line.trimmed().startsWith("--"))
            out += line + '\n';
    }
    return out;
}

} // namespace

void checkName(const QString& name)
{
    static const QRegularExpression valid(u"^[A-Za-z0-9_]{1,64}$"_s);
    if (!valid.match(name).hasMatch())
        throw DbError(0, u"Neplatný názov: %1"_s.arg(name));
}

QByteArray tablesScript()
{
    return withoutComments(resource(u"schema.sql"_s));
}

QByteArray accountScript(const QString& database, const QString& account, const QString& host,
                         const QString& password)
{
    checkName(database);
    checkName(account);
    // Host and password stand inside single quotes in the script.
    auto inner = [](const QString& v) {
        const QString q = quote(v, u'\'');
        return q.mid(1, q.size() - 2).toUtf8();
    };
    QByteArray s = withoutComments(resource(u"account.sql"_s));
    s.replace("{DATABASE}", database.toUtf8());
    s.replace("{ACCOUNT}", account.toUtf8());
    s.replace("{HOST}", inner(host));
    s.replace("{PASSWORD}", inner(password));
    return s;
}

void createDatabase(Connection& admin, const QString& database)
{
    checkName(database);
    admin.exec(Sql(u"CREATE DATABASE ")
               << identifier(database) << u" CHARACTER SET utf8mb4 COLLATE utf8mb4_slovak_ci");
    admin.exec(Sql(u"USE ") << identifier(database));
    admin.execScript(tablesScript());
}

void dropDatabase(Connection& admin, const QString& database)
{
    checkName(database);
    admin.exec(Sql(u"DROP DATABASE IF EXISTS ") << identifier(database));
}

void createAccount(Connection& admin, const QString& database, const QString& account,
                   const QString& host, const QString& password)
{
    admin.execScript(accountScript(database, account, host, password));
}

void dropAccount(Connection& admin, const QString& account, const QString& host)
{
    checkName(account);
    admin.exec(Sql(u"DROP USER IF EXISTS ") << sq(account) << u"@" << sq(host));
}

} // namespace kalvenor::schema
