#pragma once

#include <QByteArray>
#include <QString>

namespace kalvenor {

class Connection;

// Setting up a register database; used by the set-up tool and the tests, never
// by the program itself, which only reads and writes rows.
namespace schema {

// The tables and the view (data/schema.sql).
QByteArray tablesScript();
// The program account's statements (data/account.sql) with the placeholders filled.
QByteArray accountScript(const QString& database, const QString& account, const QString& host,
                         const QString& password);

// Names of databases and accounts made here: letters, digits and underscores.
void checkName(const QString& name);

// Creates the database, makes it the connection's current one and creates the tables.
void createDatabase(Connection& admin, const QString& database);
void dropDatabase(Connection& admin, const QString& database);
void createAccount(Connection& admin, const QString& database, const QString& account,
                   const QString& host, const QString& password);
void dropAccount(Connection& admin, const QString& account, const QString& host);

} // namespace schema
} // namespace kalvenor
