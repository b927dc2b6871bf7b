// Breeders, users and history against the real server: what is stored, what
// is audited, and what is refused.
#include "admin/breeders.h"
#include "admin/history.h"
#include "admin/users.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"
#include "session/password.h"
#include "session/session.h"

#include "support/fixtures.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

struct Fixture {
    TestDatabase db;
    Session session;
    Connection& c = session.connection();
    Fixture()
    {
        c.connect(db.params());
        session.CurrentUser.userId = 1;
        session.CurrentUser.canManageUsers = true;
    }
    QStringList audit()
    {
        Query q(db.admin());
        q.add(u"select akcia from log order by id_log");
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out.append(q.text(0));
        return out;
    }
    void exec(const Sql& sql) { db.admin().exec(sql); }
    QString scalar(const Sql& sql) { return db.scalar(sql); }
};

std::vector<std::pair<int, QStringList>> listed(const std::vector<TextRow>& rows)
{
    std::vector<std::pair<int, QStringList>> out;
    for (const TextRow& r : rows)
        out.push_back({r.id, {r.cells[0], r.cells[1]}});
    return out;
}

} // namespace

TEST(BreederList, CaptionsAsTheServerJoinsThemWithEveryIndividualCounted)
{
    Fixture t;
    t.exec(Sql(u"insert into chovatelia(id_chovatel,nazov,adresa) Values(4,'Beta','Nitra'),"
               u"(2,'Alfa',''),(3,'Gama',NULL),(-1,'Nikto','Nikde')"));
    t.exec(Sql(u"insert into kalvenor(cislo,id_chovatel,akt,zivy) Values('1',4,1,1),('2',4,0,0),"
               u"('3',2,0,1),('4',-1,1,1)"));
    const std::vector<std::pair<int, QStringList>> expected = {
        {3, {u""_s, u"0"_s}}, // NULL address: the server's concat gives NULL
        {2, {u"Alfa, "_s, u"1"_s}},
        {4, {u"Beta, Nitra"_s, u"2"_s}},
        {-1, {u"Nikto, Nikde"_s, u"1"_s}},
    };
    EXPECT_EQ(listed(breeder::list(t.c)), expected);
}

TEST(BreederSave, StoresAsTypedWithItsAuditRecordAndRefusesATakenNewName)
{
    Fixture t;
    const breeder::Breeder b{u"  Ján Ďurčo "_s, u"O'Brien \"Dvor\""_s, u""_s,
                             u"prvý\r\ndruhý \\"_s};
    ASSERT_EQ(breeder::zapis(t.session, b, std::nullopt), breeder::Saved::Yes);
    const int id = t.scalar(Sql(u"select max(id_chovatel) from chovatelia")).toInt();
    const std::optional<breeder::Breeder> stored = breeder::load(t.c, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->nazov, b.nazov); // the blanks at both ends stay
    EXPECT_EQ(stored->adresa, b.adresa);
    EXPECT_EQ(stored->adresa1, u""_s);
    EXPECT_EQ(stored->popis, b.popis);
    EXPECT_EQ(t.scalar(Sql(u"select count(*) from chovatelia where adresa1 is NULL")), u"0"_s);
    EXPECT_EQ(t.audit(), QStringList{u"Pridanie chovateľa   Ján Ďurčo "_s});

    // The same name again (the database's comparison) is refused, with nothing written.
    breeder::Breeder again = b;
    again.nazov = u"  ján ďurčo "_s;
    EXPECT_EQ(breeder::zapis(t.session, again, std::nullopt), breeder::Saved::NameTaken);
    EXPECT_EQ(t.audit().size(), 1);

    // A change may take another breeder's name.
    t.exec(Sql(u"insert into chovatelia(nazov,adresa) Values('Iný','Senec')"));
    const int other =
        t.scalar(Sql(u"select id_chovatel from chovatelia where nazov = 'Iný'")).toInt();
    breeder::Breeder renamed = b;
    renamed.adresa = u"Žilina"_s;
    ASSERT_EQ(breeder::zapis(t.session, renamed, other), breeder::Saved::Yes);
    EXPECT_EQ(t.scalar(Sql(u"select count(*) from chovatelia where nazov = '  Ján Ďurčo '")),
              u"2"_s);
    EXPECT_EQ(t.audit().last(), u"Zmena chovateľa   Ján Ďurčo "_s);
}

TEST(BreederSave, NoAuditRecordOfAChangeThatFailedOrFoundNoRow)
{
    Fixture t;
    const int id = addBreeder(t.db, u"Alfa"_s);
    breeder::Breeder b{u"Alfa"_s, QString(51, u'x'), {}, {}}; // longer than the column takes
    EXPECT_THROW(breeder::zapis(t.session, b, id), DbError);
    EXPECT_THROW(breeder::zapis(t.session, {u"Nový"_s, QString(51, u'x'), {}, {}}, std::nullopt),
                 DbError);
    EXPECT_TRUE(t.audit().isEmpty());

    t.exec(Sql(u"delete from chovatelia where id_chovatel = ") << id);
    EXPECT_FALSE(breeder::load(t.c, id));
    EXPECT_EQ(breeder::zapis(t.session, {u"Alfa"_s, {}, {}, {}}, id), breeder::Saved::Gone);
    EXPECT_TRUE(t.audit().isEmpty());
    EXPECT_EQ(t.scalar(Sql(u"select count(*) from chovatelia")), u"0"_s);
}

TEST(BreederDelete, CountsEveryIndividualAndDeletesWithItsAuditRecordOrFindsItGone)
{
    Fixture t;
    const int kept = addBreeder(t.db, u"Alfa"_s);
    const int gone = addBreeder(t.db, u"Beta"_s);
    addIndividual(t.db, {.cislo = u"1"_s, .breeder = kept, .akt = 0});
    Query q(t.c);
    EXPECT_EQ(breeder::individuals(q, kept), 1);
    EXPECT_EQ(breeder::individuals(q, gone), 0);

    EXPECT_EQ(breeder::remove(t.session, kept, u"Alfa"_s), breeder::Removed::HasIndividuals);
    EXPECT_TRUE(t.audit().isEmpty());
    EXPECT_EQ(breeder::remove(t.session, gone, u"Beta, Nitra"_s), breeder::Removed::Yes);
    EXPECT_EQ(t.audit(), QStringList{u"Vymazanie chovateľa Beta, Nitra"_s});
    EXPECT_EQ(breeder::remove(t.session, gone, u"Beta, Nitra"_s), breeder::Removed::Gone);
    EXPECT_EQ(t.audit().size(), 1);
    EXPECT_EQ(t.scalar(Sql(u"select group_concat(nazov) from chovatelia")), u"Alfa"_s);
}

TEST(UserList, ByDisplayNameWithActiveOnlyForOne)
{
    Fixture t;
    t.exec(Sql(u"insert into pristup(id_uzivatel,nazov,meno,aktivny) Values(5,'Cyril','c',1),"
               u"(6,'Adam','a',0),(7,'Boris','b',2)"));
    const std::vector<std::pair<int, QStringList>> expected = {
        {6, {u"Adam"_s, u"Nie"_s}}, {7, {u"Boris"_s, u"Nie"_s}}, {5, {u"Cyril"_s, u"Áno"_s}}};
    EXPECT_EQ(listed(user::list(t.c)), expected);
}

TEST(UserSave, InsertAndUpdateLeaveOneOrZeroInEveryFlag)
{
    Fixture t;
    const std::array<bool user::User::*, 6> flags = {&user::User::aktivny, &user::User::uziv,
                                                     &user::User::data,    &user::User::tlac,
                                                     &user::User::sprava,  &user::User::admin};
    auto stored = [&](int id) {
        return t.scalar(Sql(u"select concat(aktivny,uziv,data,tlac,sprava,admin) from pristup "
                            u"where id_uzivatel = ")
                        << id);
    };
    // Each flag set alone, then all, then none: inserted, then turned over by an update.
    for (std::size_t k = 0; k <= flags.size() + 1; ++k) {
        user::User u;
        u.nazov = u"U%1"_s.arg(k);
        u.meno = u"u%1"_s.arg(k);
        QString expected;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            u.*flags[i] = k == i || k == flags.size();
            expected += u.*flags[i] ? u'1' : u'0';
        }
        ASSERT_EQ(user::zapis(t.session, u, std::nullopt, true), user::Saved::Yes);
        const int id = t.scalar(Sql(u"select max(id_uzivatel) from pristup")).toInt();
        EXPECT_EQ(stored(id), expected);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            u.*flags[i] = !(u.*flags[i]);
            expected[qsizetype(i)] = u.*flags[i] ? u'1' : u'0';
        }
        ASSERT_EQ(user::zapis(t.session, u, id, true), user::Saved::Yes);
        EXPECT_EQ(stored(id), expected);
    }
}

TEST(UserSave, NewUserChecksTheDisplayNameFirstThenTheLoginName)
{
    Fixture t;
    addUser(t.db, {.meno = u"janko"_s, .nazov = u"Janko Hraško"_s});
    struct Case {
        QString nazov, meno;
        user::Saved result;
    };
    const Case cases[] = {
        {u"Janko Hraško"_s, u"janko"_s, user::Saved::NameTaken},
        {u"Janko Hraško"_s, u"iny"_s, user::Saved::NameTaken},
        {u"Iný Janko"_s, u"janko"_s, user::Saved::LoginTaken},
    };
    for (const Case& c : cases) {
        user::User u;
        u.nazov = c.nazov;
        u.meno = c.meno;
        EXPECT_EQ(user::zapis(t.session, u, std::nullopt, true), c.result) << c.meno.toStdString();
    }
    EXPECT_TRUE(t.audit().isEmpty());
    EXPECT_EQ(t.scalar(Sql(u"select count(*) from pristup")), u"1"_s);

    // A change may take another user's login name.
    user::User u;
    u.nazov = u"Druhý"_s;
    u.meno = u"druhy"_s;
    ASSERT_EQ(user::zapis(t.session, u, std::nullopt, true), user::Saved::Yes);
    const int id = t.scalar(Sql(u"select id_uzivatel from pristup where meno = 'druhy'")).toInt();
    u.meno = u"janko"_s;
    EXPECT_EQ(user::zapis(t.session, u, id, true), user::Saved::Yes);
    EXPECT_EQ(t.scalar(Sql(u"select count(*) from pristup where meno = 'janko'")), u"2"_s);
    EXPECT_EQ(t.audit(), (QStringList{u"Vloženie užívateľa Druhý"_s, u"Zmena užívateľa Druhý"_s}));
}

TEST(UserSave, PasswordsAreHashedAndAnEmptyOneInAChangeKeepsTheStoredOne)
{
    Fixture t;
    user::User u;
    u.nazov = u"Eva"_s;
    u.meno = u"eva"_s;
    u.heslo = u"tajné 1"_s;
    u.aktivny = true;
    ASSERT_EQ(user::zapis(t.session, u, std::nullopt, true), user::Saved::Yes);
    const int id = t.scalar(Sql(u"select id_uzivatel from pristup where meno = 'eva'")).toInt();
    const QString first = t.scalar(Sql(u"select heslo from pristup where id_uzivatel = ") << id);
    EXPECT_TRUE(password::isHash(first));
    EXPECT_TRUE(password::verify(first, u"tajné 1"_s));
    // Loading never hands out the stored password.
    ASSERT_TRUE(user::load(t.c, id));
    EXPECT_EQ(user::load(t.c, id)->heslo, QString());

    u.heslo.clear();
    u.nazov = u"Eva Nová"_s;
    ASSERT_EQ(user::zapis(t.session, u, id, true), user::Saved::Yes);
    EXPECT_EQ(t.scalar(Sql(u"select heslo from pristup where id_uzivatel = ") << id), first);
    EXPECT_EQ(t.scalar(Sql(u"select nazov from pristup where id_uzivatel = ") << id),
              u"Eva Nová"_s);

    u.heslo = u"druhé"_s;
    ASSERT_EQ(user::zapis(t.session, u, id, true), user::Saved::Yes);
    const QString second = t.scalar(Sql(u"select heslo from pristup where id_uzivatel = ") << id);
    EXPECT_TRUE(password::verify(second, u"druhé"_s));
    EXPECT_FALSE(password::verify(second, u"tajné 1"_s));
}

TEST(UserSave, WithoutRightsTheStoredRightsStayWhateverAnAdministratorChanged)
{
    Fixture t;
    const int id = addUser(t.db, {.meno = u"eva"_s, .data = true, .nazov = u"Eva"_s});
    std::optional<user::User> u = user::load(t.c, id);
    ASSERT_TRUE(u);
    // Meanwhile an administrator takes one right away and gives another.
    t.exec(Sql(u"update pristup set data = 0, tlac = 1 where id_uzivatel = ") << id);
    u->uziv = u->sprava = u->admin = true; // what the disabled boxes cannot send anyway
    u->nazov = u"Eva K."_s;
    ASSERT_EQ(user::zapis(t.session, *u, id, false), user::Saved::Yes);
    EXPECT_EQ(t.scalar(Sql(u"select concat(nazov,aktivny,uziv,data,tlac,sprava,admin) from "
                           u"pristup where id_uzivatel = ")
                       << id),
              u"Eva K.100100"_s);
}

TEST(UserSave, NoBreederIsMinusOneAndAMissingBreederLoadsAsIs)
{
    Fixture t;
    user::User u;
    u.nazov = u"Eva"_s;
    u.meno = u"eva"_s;
    ASSERT_EQ(user::zapis(t.session, u, std::nullopt, true), user::Saved::Yes);
    const int id = t.scalar(Sql(u"select id_uzivatel from pristup where meno = 'eva'")).toInt();
    EXPECT_EQ(t.scalar(Sql(u"select id_chovatel from pristup where id_uzivatel = ") << id),
              u"-1"_s);
    t.exec(Sql(u"update pristup set id_chovatel = 99 where id_uzivatel = ") << id);
    EXPECT_EQ(user::load(t.c, id)->chovatel, 99);
}

TEST(UserSaveAndDelete, AreAuditedTogetherOrNotAtAll)
{
    Fixture t;
    const int id = addUser(t.db, {.meno = u"eva"_s, .nazov = u"Eva"_s});
    user::User u = *user::load(t.c, id);
    u.meno = QString(21, u'x'); // longer than the column takes
    EXPECT_THROW(user::zapis(t.session, u, id, true), DbError);
    EXPECT_TRUE(t.audit().isEmpty());

    EXPECT_EQ(user::remove(t.session, id, u"Eva"_s), user::Removed::Yes);
    EXPECT_EQ(t.audit(), QStringList{u"Vymazanie užívateľa Eva"_s});
    EXPECT_EQ(user::remove(t.session, id, u"Eva"_s), user::Removed::Gone);
    u.meno = u"eva"_s;
    EXPECT_EQ(user::zapis(t.session, u, id, true), user::Saved::Gone);
    EXPECT_FALSE(user::load(t.c, id));
    EXPECT_EQ(t.audit().size(), 1);
}

TEST(History, TheUsersRecordsInTheServersOrder)
{
    Fixture t;
    t.exec(Sql(u"insert into log(id_uzivatel,akcia,cas) Values(3,'b','2.1.2020 0:00:01'),"
               u"(4,'x','1.1.2020 0:00:00'),(3,'a|č','1.1.2020 0:00:00')"));
    const history::Records r = history::load(t.c, 3);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.cas(0), u"2.1.2020 0:00:01"_s);
    EXPECT_EQ(r.akcia(0), u"b"_s);
    EXPECT_EQ(r.cas(1), u"1.1.2020 0:00:00"_s);
    EXPECT_EQ(r.akcia(1), u"a|č"_s);
    EXPECT_EQ(r.akciaBytes(1), QByteArrayView("a|\xE8"));
    EXPECT_TRUE(history::load(t.c, 5).empty());
}
