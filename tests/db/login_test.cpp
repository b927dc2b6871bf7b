#include "data/connection.h"
#include "data/query.h"
#include "session/login.h"
#include "session/password.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

void addUser(TestDatabase& db, const QString& meno, const QString& heslo, int aktivny,
             const QString& nazov)
{
    Query q(db.admin());
    q.add(Sql(u"insert into pristup(id_chovatel,nazov,meno,heslo,aktivny,sprava,uziv,tlac,data) "
              u"Values(4,")
          << dq(nazov) << u"," << dq(meno) << u"," << dq(heslo) << u"," << aktivny << u",1,0,1,1)");
    q.exec();
}

void fill(TestDatabase& db)
{
    addUser(db, u"janko"_s, password::hash(u"Tajne123"_s), 1, u"Ján Hraško"_s);
    addUser(db, u"spiaci"_s, password::hash(u"Spim123"_s), 0, u"Spiaci"_s);
    addUser(db, u"stary"_s, u"Stare123"_s, 1, u"Starý záznam"_s);
    addUser(db, u"zly"_s, u"$argon2id$v=19$m=65536,t=2,p=1$garbage"_s, 1, u"Zlý hash"_s);
}

struct Attempt {
    QString meno;
    QString heslo;
    QString expected; // the display name of the user logged in, empty for a refusal
};

void runAttempts(Connection& c, const std::vector<Attempt>& attempts)
{
    for (const Attempt& a : attempts) {
        const auto user = authenticate(c, a.meno, a.heslo);
        if (a.expected.isEmpty()) {
            EXPECT_FALSE(user.has_value())
                << a.meno.toStdString() << " / " << a.heslo.toStdString();
        } else {
            ASSERT_TRUE(user.has_value()) << a.meno.toStdString() << " / " << a.heslo.toStdString();
            EXPECT_EQ(user->userName, a.expected);
        }
    }
}

const std::vector<Attempt> kHostile = {
    {u"\" OR 1=1 -- "_s, u"x"_s, {}},
    {u"\\\" OR 1=1 -- "_s, u"x"_s, {}},
    {u"' OR '1'='1"_s, u"' OR '1'='1"_s, {}},
    {u"janko\" -- "_s, u"x"_s, {}},
    {u"janko"_s, u"\" OR 1=1 -- "_s, {}},
    {u"janko"_s, u"\" or heslo = heslo or \""_s, {}},
    {u"meno"_s, u"heslo"_s, {}},
    {u"\" or meno = meno or \""_s, u"heslo"_s, {}},
    {u"\\"_s, u"\\"_s, {}},
};

} // namespace

TEST(Login, AttemptsAgainstHashedPasswords)
{
    TestDatabase db;
    fill(db);
    Connection c;
    c.connect(db.params());
    runAttempts(c,
                {
                    {u"janko"_s, u"Tajne123"_s, u"Ján Hraško"_s},
                    {u"JANKO"_s, u"Tajne123"_s, u"Ján Hraško"_s}, // names compare as before
                    {u"janko"_s, u"TAJNE123"_s, {}},
                    {u"janko"_s, u"Tajne123  "_s, {}},
                    {u"janko"_s, u"Tájne123"_s, {}},
                    {u"janko"_s, u""_s, {}},
                    {u"spiaci"_s, u"Spim123"_s, {}}, // inactive
                    {u"nikto"_s, u"Tajne123"_s, {}},
                    {u"zly"_s, u"garbage"_s, {}}, // corrupt hash: refused, never compared as text
                    {u"zly"_s, u"$argon2id$v=19$m=65536,t=2,p=1$garbage"_s, {}},
                });
    runAttempts(c, kHostile);
}

TEST(Login, RightsAndBreederOfTheUserRow)
{
    TestDatabase db;
    fill(db);
    Connection c;
    c.connect(db.params());
    const auto u = authenticate(c, u"janko"_s, u"Tajne123"_s);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->breeder, 4);
    EXPECT_TRUE(u->rights.settings);
    EXPECT_FALSE(u->rights.canManageUsers);
    EXPECT_TRUE(u->rights.canPrint);
    EXPECT_TRUE(u->rights.canEditData);
    EXPECT_EQ(QString::number(u->userId),
              db.scalar(Sql(u"select id_uzivatel from pristup where meno='janko'")));
}

TEST(Login, PlainTextRowIsComparedExactlyAndThenHashed)
{
    TestDatabase db;
    fill(db);
    Connection c;
    c.connect(db.params());
    runAttempts(c, {{u"stary"_s, u"stare123"_s, {}}, {u"stary"_s, u"Stare123 "_s, {}}});
    EXPECT_EQ(db.scalar(Sql(u"select heslo from pristup where meno='stary'")), u"Stare123"_s);

    runAttempts(c, {{u"stary"_s, u"Stare123"_s, u"Starý záznam"_s}});
    const QString stored = db.scalar(Sql(u"select heslo from pristup where meno='stary'"));
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_s));
    EXPECT_TRUE(password::verify(stored, u"Stare123"_s));
    runAttempts(c, {{u"stary"_s, u"Stare123"_s, u"Starý záznam"_s}, {u"stary"_s, stored, {}}});
}

TEST(Login, HostileInputRefusedWithAnsiQuotesOnTheServer)
{
    PrivateServer server;
    {
        Connection admin;
        admin.connect(adminParams(server.info()));
        admin.exec(Sql(u"SET GLOBAL sql_mode='ANSI_QUOTES'"));
    }
    TestDatabase db(server.info());
    fill(db);
    Connection c;
    c.connect(db.params());
    runAttempts(c, kHostile);
    runAttempts(c, {{u"janko"_s, u"Tajne123"_s, u"Ján Hraško"_s}});
}
