// Two workstations on one register: a save never overwrites unseen what
// another stored since the form was loaded, a breeder cannot be deleted under
// a save that names it, and nobody locks the users out of user management.
#include "admin/breeders.h"
#include "admin/users.h"
#include "data/chosenbreeder.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/transaction.h"
#include "register/individual.h"
#include "session/session.h"

#include "support/fixtures.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Two programs logged in on one register, and the register's own view.
struct Workstations {
    // Each Workstations builds its own TestDatabase, so a loop that constructs one per case starts
    // every case with no rows and no audit records.
    TestDatabase db;
    // Both sessions connect with the same parameters but on separate connections, so a lock or
    // open transaction on one is met by the other as another client would meet it.
    Session mine, other;
    Workstations()
    {
        for (Session* s : {&mine, &other}) {
            s->connection().connect(db.params());
            // Both sessions act as user id 1; tests that edit users set canManageUsers themselves.
            s->CurrentUser.userId = 1;
        }
    }
    // exec goes through db.admin(), a connection apart from both sessions, so its updates play a
    // third program changing rows behind the loaded forms.
    void exec(const Sql& sql) { db.admin().exec(sql); }
    QString scalar(const Sql& sql) { return db.scalar(sql); }
    // Several audit records come back joined by '|', as the expected values show, so an empty
    // string means no record was written.
    QString audit() { return auditTexts(db); }
};

// A change another workstation makes to a stored row, and whether a save
// that loaded the row before it must notice.
struct Elsewhere {
    // Label printed by SCOPED_TRACE when an expectation in that case fails.
    const char* what;
    // A set-clause fragment spliced into "update ... set <set> where ...", so it may assign one
    // column or several.
    Sql set;
    // True when a save loaded before the change must answer Changed and write nothing; false when
    // it must save normally.
    bool noticed;
};

} // namespace

TEST(ChangedElsewhere, TheIndividualEditorsSaveNoticesEveryChangeOfWhatItShows)
{
    // The noticed cases are differences a comparison ignoring letter case, accents or trailing
    // blanks, or treating NULL as empty, would let through. "nothing" assigns a column to itself,
    // and the photo columns are not on the form, so neither may block the save.
    const Elsewhere cases[] = {
        {"nothing", Sql(u"meno = meno"), false},
        {"name", Sql(u"meno = 'Adam'"), true},
        {"case of a letter only", Sql(u"meno = 'ábel'"), true},
        {"a trailing blank", Sql(u"cislo = '12 '"), true},
        {"an accent only", Sql(u"rasa = 'Áb'"), true},
        {"NULL to empty", Sql(u"farba = ''"), true},
        {"father", Sql(u"otec = '4'"), true},
        {"description", Sql(u"popis = 'x'"), true},
        {"breeder", Sql(u"id_chovatel = -1"), true},
        {"sex", Sql(u"pohlavie = 1"), true},
        {"living", Sql(u"zivy = 0"), true},
        {"web", Sql(u"web = 0"), true},
        {"active", Sql(u"akt = 0"), true},
        {"the photo only (not on the form)", Sql(u"fotka = 1, foto_mini = 'x'"), false},
    };
    for (const Elsewhere& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh database per case keeps one case's row and audit record out of the next case's
        // checks.
        Workstations w;
        const int breeder = addBreeder(w.db, u"Alfa"_s);
        // farba and popis get no value here; the "NULL to empty" case changes farba from whatever
        // this insert leaves there to ''.
        w.exec(Sql(u"insert into kalvenor(cislo,meno,rasa,otec,matka,id_chovatel,pohlavie,zivy,"
                   u"web,akt) Values('12','Ábel','Ab','3','5',")
               << breeder << u",0,1,1,1)");
        // The database is fresh, so max(id_jedinec) is the row just inserted.
        const int id = w.scalar(Sql(u"select max(id_jedinec) from kalvenor")).toInt();

        Query q(w.mine.connection());
        // The form is loaded before the outside update, so it holds the row as it was.
        individual::Individual form = *individual::load(q, id);
        // The other program's change lands between load and save, the window the save has to
        // detect.
        w.exec(Sql(u"update kalvenor set ") << c.set << u" where id_jedinec = " << id);
        // Snapshot after the outside change. concat_ws skips NULL arguments but keeps empty
        // strings, so a NULL farba and an empty one give strings of different length and the later
        // comparison tells them apart.
        const QString stored = w.scalar(Sql(u"select concat_ws('|',cislo,meno,rasa,farba,otec,"
                                            u"popis,id_chovatel,pohlavie,zivy,web,akt) from "
                                            u"kalvenor where id_jedinec = ")
                                        << id);
        // An edit of its own gives the save something to write.
        form.meno = u"Bohuš"_s;
        individual::Save save{form, id};
        if (!c.noticed) {
            // Unnoticed cases write the form and leave exactly one audit record.
            EXPECT_EQ(individual::zapis(w.mine, save), individual::Saved::Yes);
            EXPECT_EQ(w.scalar(Sql(u"select meno from kalvenor where id_jedinec = ") << id),
                      u"Bohuš"_s);
            EXPECT_EQ(w.audit(), u"Zmena jedinca 12"_s);
            continue;
        }
        // A noticed change leaves the row equal to the snapshot and writes no audit record.
        EXPECT_EQ(individual::zapis(w.mine, save), individual::Saved::Changed);
        EXPECT_EQ(w.scalar(Sql(u"select concat_ws('|',cislo,meno,rasa,farba,otec,popis,"
                               u"id_chovatel,pohlavie,zivy,web,akt) from kalvenor where "
                               u"id_jedinec = ")
                           << id),
                  stored);
        EXPECT_EQ(w.audit(), u""_s);

        // "Prepísať": the form as it stands, with its audit record.
        save.overwrite = true;
        // With overwrite set the same save writes the whole form: even in the "active" case, where
        // the other program set akt to 0, the stored akt is the form's 1 again, next to the
        // unchanged cislo '12' and the new meno.
        EXPECT_EQ(individual::zapis(w.mine, save), individual::Saved::Yes);
        EXPECT_EQ(w.scalar(Sql(u"select concat_ws('|',cislo,meno,akt) from kalvenor where "
                               u"id_jedinec = ")
                           << id),
                  u"12|Bohuš|1"_s);
        EXPECT_EQ(w.audit(), u"Zmena jedinca 12"_s);
    }
}

TEST(ChangedElsewhere, AnotherProgramsSaveIsNoticedAndADeletedRowStaysGone)
{
    Workstations w;
    const int id = addIndividual(w.db, {.cislo = u"7"_s, .meno = u"Ábel"_s});
    Query mine(w.mine.connection()), other(w.other.connection());
    individual::Individual a = *individual::load(mine, id);
    individual::Individual b = *individual::load(other, id);
    // Both opened it; the other stores first, then the first save must not win silently.
    b.meno = u"ÁBEL"_s;
    // ASSERT, because everything below assumes the other workstation's save is stored.
    ASSERT_EQ(individual::zapis(w.other, {b, id}), individual::Saved::Yes);
    a.rasa = u"Kuvasz"_s;
    // a was loaded before b's save; the stored meno differs only in letter case, yet the unrelated
    // rasa edit is refused.
    EXPECT_EQ(individual::zapis(w.mine, {a, id}), individual::Saved::Changed);
    // Reloaded, the same edit goes through.
    a = *individual::load(mine, id);
    EXPECT_EQ(a.meno, u"ÁBEL"_s);
    a.rasa = u"Kuvasz"_s;
    // After reloading, a carries the other program's meno, so writing it back loses nothing.
    EXPECT_EQ(individual::zapis(w.mine, {a, id}), individual::Saved::Yes);
    EXPECT_EQ(
        w.scalar(Sql(u"select concat(meno,'|',rasa) from kalvenor where id_jedinec = ") << id),
        u"ÁBEL|Kuvasz"_s);

    // Deleted at the other workstation: gone, whether checked or overwriting.
    ASSERT_TRUE(individual::remove(w.other, id, u"7"_s));
    // Once the row is deleted, the save answers Gone with overwrite and without it, so overwriting
    // never brings a deleted row back.
    EXPECT_EQ(individual::zapis(w.mine, {a, id}), individual::Saved::Gone);
    individual::Save overwrite{a, id};
    overwrite.overwrite = true;
    EXPECT_EQ(individual::zapis(w.mine, overwrite), individual::Saved::Gone);
    // The other's save, this save after the reload and the delete each leave a record; the refused
    // saves (Changed and both Gone) add none.
    EXPECT_EQ(w.audit(), u"Zmena jedinca 7|Zmena jedinca 7|Vymazanie jedinca 7"_s);
}

TEST(ChangedElsewhere, TheBreederEditorsSaveNoticesCaseBlanksAndEmptyLines)
{
    // Same idea as the individual cases, for the columns of chovatelia: case, a trailing blank and
    // NULL against empty must each be noticed.
    const Elsewhere cases[] = {
        {"nothing", Sql(u"nazov = nazov"), false},
        {"case of a letter only", Sql(u"nazov = 'ALFA'"), true},
        {"a trailing blank", Sql(u"adresa = 'Nitra '"), true},
        {"NULL to empty", Sql(u"adresa1 = ''"), true},
        {"description", Sql(u"popis = 'nový'"), true},
    };
    for (const Elsewhere& c : cases) {
        SCOPED_TRACE(c.what);
        Workstations w;
        const int id = addBreeder(w.db, u"Alfa"_s);
        breeder::Breeder form = *breeder::load(w.mine.connection(), id);
        w.exec(Sql(u"update chovatelia set ") << c.set << u" where id_chovatel = " << id);
        // The edit the save tries to store over the outside change.
        form.popis = u"môj popis"_s;
        if (!c.noticed) {
            EXPECT_EQ(breeder::zapis(w.mine, form, id), breeder::Saved::Yes);
            continue;
        }
        EXPECT_EQ(breeder::zapis(w.mine, form, id), breeder::Saved::Changed);
        // The refused save left popis as the other program set it, or as it was.
        EXPECT_NE(w.scalar(Sql(u"select popis from chovatelia where id_chovatel = ") << id),
                  u"môj popis"_s);
        EXPECT_EQ(w.audit(), u""_s);
        // The fourth argument true writes over the change: the result is Yes, and even in the
        // case-change case nazov is 'Alfa' again, the form's value.
        EXPECT_EQ(breeder::zapis(w.mine, form, id, true), breeder::Saved::Yes);
        EXPECT_EQ(w.scalar(Sql(u"select concat(nazov,'|',popis) from chovatelia where "
                               u"id_chovatel = ")
                           << id),
                  u"Alfa|môj popis"_s);
        EXPECT_EQ(w.audit(), u"Zmena chovateľa Alfa"_s);
    }
    Workstations w;
    const int id = addBreeder(w.db, u"Beta"_s);
    const breeder::Breeder form = *breeder::load(w.mine.connection(), id);
    // The breeder is deleted on the other session after the form was loaded.
    ASSERT_EQ(breeder::remove(w.other, id, u"Beta"_s), breeder::Removed::Yes);
    EXPECT_EQ(breeder::zapis(w.mine, form, id), breeder::Saved::Gone);
}

TEST(ChangedElsewhere, TheUserEditorsSaveComparesThePasswordAndRightsOnlyWhenItWritesThem)
{
    Workstations w;
    w.mine.CurrentUser.canManageUsers = true;
    // A separate manager account, so the edits to eva below never change the last active manager.
    addUser(w.db, {.meno = u"spravca"_s, .uziv = true});
    const int id = addUser(w.db, {.meno = u"eva"_s, .nazov = u"Eva"_s});
    user::User form = *user::load(w.mine.connection(), id);

    // Only the case of the name changed elsewhere.
    w.exec(Sql(u"update pristup set nazov = 'EVA' where id_uzivatel = ") << id);
    form.tlac = true;
    // Only nazov changed elsewhere, and only in case, yet the save is refused: nazov stays 'EVA'
    // and tlac keeps 0 instead of the form's true.
    EXPECT_EQ(user::zapis(w.mine, form, id, true), user::Saved::Changed);
    EXPECT_EQ(w.scalar(Sql(u"select concat(nazov,tlac) from pristup where id_uzivatel = ") << id),
              u"EVA0"_s);
    EXPECT_EQ(w.audit(), u""_s);

    // A new password elsewhere: noticed by a save that writes one, not by one that keeps it.
    form = *user::load(w.mine.connection(), id);
    w.exec(Sql(u"update pristup set heslo = 'iné' where id_uzivatel = ") << id);
    // A non-empty heslo means the save writes a password, so it is compared with the stored one
    // and the outside change is caught.
    form.heslo = u"moje"_s;
    EXPECT_EQ(user::zapis(w.mine, form, id, true), user::Saved::Changed);
    // An empty heslo keeps the stored password, so the outside change no longer matters and the
    // same form saves as Yes.
    form.heslo.clear();
    form.tlac = true;
    EXPECT_EQ(user::zapis(w.mine, form, id, true), user::Saved::Yes);

    // Rights changed elsewhere: noticed when the save writes rights, not when it keeps them.
    form = *user::load(w.mine.connection(), id);
    w.exec(Sql(u"update pristup set data = 1 where id_uzivatel = ") << id);
    form.nazov = u"Eva K."_s;
    // true means the save writes rights, so data = 1 set elsewhere is compared and the save
    // refused; with false it keeps the stored rights.
    EXPECT_EQ(user::zapis(w.mine, form, id, true), user::Saved::Changed);
    EXPECT_EQ(user::zapis(w.mine, form, id, false), user::Saved::Yes);
    // Worked result: nazov from this save, data 1 from the other program, tlac 1 from the save at
    // the password step.
    EXPECT_EQ(
        w.scalar(Sql(u"select concat(nazov,data,tlac) from pristup where id_uzivatel = ") << id),
        u"Eva K.11"_s);
    // Two records: the save that kept the password, under the name 'EVA' it had then, and the save
    // that kept the rights.
    EXPECT_EQ(w.audit(), u"Zmena užívateľa EVA|Zmena užívateľa Eva K."_s);
}

TEST(BreederDeletedElsewhere, ASaveThatNamesTheBreederAndItsDeleteCannotBothWin)
{
    // The save holds the breeder first: the delete waits, then counts its individual.
    {
        Workstations w;
        const int breeder = addBreeder(w.db, u"Alfa"_s);
        // Starts as Yes, so the expected HasIndividuals proves the deleting thread ran and set it.
        breeder::Removed removed = breeder::Removed::Yes;
        {
            Connection& c = w.other.connection();
            Transaction t(c);
            // Inside the other session's transaction the breeder is held and an individual naming
            // it is inserted, neither committed yet.
            ASSERT_TRUE(chosenbreeder::hold(c, breeder));
            c.exec(Sql(u"insert into kalvenor(cislo,id_chovatel) Values('1',") << breeder << u")");
            // The delete on this session has to wait for the hold; the pause lets it reach that
            // wait before the commit, so the test covers waiting, not merely running afterwards.
            std::thread deleting([&] { removed = breeder::remove(w.mine, breeder, u"Alfa"_s); });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            t.commit();
            deleting.join();
        }
        // After the commit the delete sees the new individual and refuses: the breeder stays and
        // nothing is audited.
        EXPECT_EQ(removed, breeder::Removed::HasIndividuals);
        EXPECT_EQ(w.scalar(Sql(u"select count(*) from chovatelia")), u"1"_s);
        EXPECT_EQ(w.audit(), u""_s);
    }
    // The delete locks the breeder first: the save waits, then finds it gone.
    {
        Workstations w;
        const int breeder = addBreeder(w.db, u"Beta"_s);
        individual::Individual f;
        f.cislo = u"2"_s;
        f.chovatel = breeder;
        // Starts as Yes, so BreederGone below can only come from the saving thread.
        individual::Saved saved = individual::Saved::Yes;
        {
            Connection& c = w.other.connection();
            Transaction t(c);
            // The other session locks the breeder row, then deletes it, all uncommitted; the save
            // of a new individual (no id) naming it has to wait.
            c.exec(Sql(u"select id_chovatel from chovatelia where id_chovatel = ")
                   << breeder << u" for update");
            c.exec(Sql(u"delete from chovatelia where id_chovatel = ") << breeder);
            std::thread saving([&] { saved = individual::zapis(w.mine, {f, std::nullopt}); });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            t.commit();
            saving.join();
        }
        // After the commit the waiting save finds the breeder gone and inserts no row.
        EXPECT_EQ(saved, individual::Saved::BreederGone);
        EXPECT_EQ(w.scalar(Sql(u"select count(*) from kalvenor")), u"0"_s);
        EXPECT_EQ(w.audit(), u""_s);

        // The same for a user who names the breeder.
        w.mine.CurrentUser.canManageUsers = true;
        user::User u;
        u.nazov = u"Nový"_s;
        u.meno = u"novy"_s;
        u.heslo = u"x"_s;
        u.chovatel = breeder;
        // A new user (no id) naming the deleted breeder is refused the same way, and no pristup
        // row is created.
        EXPECT_EQ(user::zapis(w.mine, u, std::nullopt, true), user::Saved::BreederGone);
        EXPECT_EQ(w.scalar(Sql(u"select count(*) from pristup")), u"0"_s);
    }
}

TEST(LastUserManager, NobodyTakesTheRightFromTheLastActiveManager)
{
    Workstations w;
    w.mine.CurrentUser.canManageUsers = true;
    const int boss = addUser(w.db, {.meno = u"spravca"_s, .uziv = true, .nazov = u"Správca"_s});
    const int eva = addUser(w.db, {.meno = u"eva"_s, .nazov = u"Eva"_s});
    // Names of the active managers, sorted, as one string; the checks below read the outcome off
    // it.
    const auto managers = [&] {
        return w.scalar(Sql(u"select group_concat(meno order by meno) from pristup where "
                            u"aktivny = 1 and uziv = 1"));
    };

    // The right taken away, the user deactivated, the user deleted: each refused.
    for (auto change :
         {+[](user::User& u) { u.uziv = false; }, +[](user::User& u) { u.aktivny = false; }}) {
        user::User u = *user::load(w.mine.connection(), boss);
        change(u);
        // Taking the right away or deactivating the only active manager is refused.
        EXPECT_EQ(user::zapis(w.mine, u, boss, true), user::Saved::LastManager);
    }
    EXPECT_EQ(user::remove(w.mine, boss, u"Správca"_s), user::Removed::LastManager);
    EXPECT_EQ(managers(), u"spravca"_s);
    EXPECT_EQ(w.audit(), u""_s);

    // Other users are changed as before.
    user::User e = *user::load(w.mine.connection(), eva);
    e.tlac = true;
    // The rule binds only the last manager; eva's other changes are saved.
    EXPECT_EQ(user::zapis(w.mine, e, eva, true), user::Saved::Yes);

    // With a second manager the first may step down, and then the second may not.
    e = *user::load(w.mine.connection(), eva);
    e.uziv = true;
    ASSERT_EQ(user::zapis(w.mine, e, eva, true), user::Saved::Yes);
    user::User b = *user::load(w.mine.connection(), boss);
    b.uziv = false;
    // With eva promoted there are two managers, so the boss may step down.
    EXPECT_EQ(user::zapis(w.mine, b, boss, true), user::Saved::Yes);
    // eva is now the only active manager, so deleting her is refused.
    EXPECT_EQ(user::remove(w.mine, eva, u"Eva"_s), user::Removed::LastManager);
    EXPECT_EQ(managers(), u"eva"_s);
}

TEST(LastUserManager, TwoWorkstationsDemotingTheLastTwoAtOnceLeaveOne)
{
    Workstations w;
    const int a = addUser(w.db, {.meno = u"a"_s, .uziv = true});
    const int b = addUser(w.db, {.meno = u"b"_s, .uziv = true});
    user::User ua = *user::load(w.mine.connection(), a);
    user::User ub = *user::load(w.other.connection(), b);
    ua.uziv = ub.uziv = false;
    user::Saved first = user::Saved::Yes, second = user::Saved::Yes;
    // Both workstations demote a different manager at the same time; if each only checked that the
    // other was still a manager, both could pass.
    std::thread one([&] { first = user::zapis(w.mine, ua, a, true); });
    std::thread two([&] { second = user::zapis(w.other, ub, b, true); });
    one.join();
    two.join();
    // Exactly one save goes through and one active manager remains.
    EXPECT_EQ(int(first == user::Saved::Yes) + int(second == user::Saved::Yes), 1);
    EXPECT_EQ(w.scalar(Sql(u"select count(*) from pristup where aktivny = 1 and uziv = 1")),
              u"1"_s);
}

TEST(LastUserManager, ARegisterWithoutManagersKeepsWorking)
{
    Workstations w;
    // eva is the only user and no manager exists at all.
    const int eva = addUser(w.db, {.meno = u"eva"_s});
    user::User e = *user::load(w.mine.connection(), eva);
    e.nazov = u"Eva"_s;
    // With no manager to lose, edits and deletes are not refused.
    EXPECT_EQ(user::zapis(w.mine, e, eva, true), user::Saved::Yes);
    EXPECT_EQ(user::remove(w.mine, eva, u"Eva"_s), user::Removed::Yes);
}
