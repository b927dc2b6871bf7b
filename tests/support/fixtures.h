#pragma once

#include "support/testserver.h"

#include <QString>
#include <QStringList>

namespace kalvenor::test {

// A user row; the password is stored as its hash.
struct UserSpec {
    QString meno;
    QString heslo = QStringLiteral("heslo");
    int breeder = -1;
    bool sprava = false;
    bool data = false;
    bool tlac = false;
    bool uziv = false;
    bool admin = false;
    QString nazov; // default: "Užívateľ " + meno
};
int addUser(TestDatabase& db, const UserSpec& user);

// A breeder; returns its id.
int addBreeder(TestDatabase& db, const QString& nazov,
               const QString& adresa = QStringLiteral("Nitra"));

// An individual; returns its id.
struct IndividualSpec {
    QString cislo;
    QString meno;
    int breeder = -1;
    int akt = 1;
    QString rasa;
    QString farba;
};
int addIndividual(TestDatabase& db, const IndividualSpec& individual);

// The audit records other than logins, oldest first.
QStringList auditRecords(TestDatabase& db);
// The same joined by "|" ("" without any), to compare in one line.
QString auditTexts(TestDatabase& db);

} // namespace kalvenor::test
