// How the windows behave when the database lets them down: rows changed at
// another workstation, statements that fail, loads that fail.
#include "app/program.h"
#include "data/connection.h"
#include "register/jedinec.h"
#include "register/listmodel.h"
#include "register/main.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

TEST(DeletedElsewhere, OpeningOrDeletingARowThatIsGoneSaysSoAndReloads)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s});
    addIndividual(db, {u"2"_s, u"b"_s});
    addIndividual(db, {u"3"_s, u"c"_s});
    runLoggedIn(db, [&] {
        ASSERT_EQ(listNumbers(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        // "Upraviť" on a row another workstation deleted: no empty form opens.
        selectNumber(u"1"_s);
        db.admin().exec(Sql(u"delete from kalvenor where cislo = '1'"));
        ctl<QPushButton>(&mainWindow(), "Button2")->click();
        EXPECT_FALSE(program()->jedinec()->isVisible());
        ASSERT_EQ(ui::testing::messages().size(), 1);
        EXPECT_TRUE(ui::testing::messages()[0].startsWith(u"Jedinec 1 už v databáze neexistuje"_s));
        EXPECT_EQ(listNumbers(), (QStringList{u"2"_s, u"3"_s}));

        // "Zmazať" on such a row deletes nothing and records nothing.
        ui::testing::messages().clear();
        selectNumber(u"2"_s);
        db.admin().exec(Sql(u"delete from kalvenor where cislo = '2'"));
        ui::testing::answer(true);
        ctl<QPushButton>(&mainWindow(), "Button4")->click();
        EXPECT_EQ(ui::testing::messages().size(), 1);
        EXPECT_EQ(listNumbers(), QStringList{u"3"_s});

        // Deleted while the editor is open: "Použiť" writes nothing, says so, reloads.
        ui::testing::messages().clear();
        selectNumber(u"3"_s);
        QTimer::singleShot(0, [&] {
            Tjedinec* ed = program()->jedinec();
            db.admin().exec(Sql(u"delete from kalvenor where cislo = '3'"));
            ctl<QLineEdit>(ed, "meno")->setText(u"nové"_s);
            ctl<QComboBox>(ed, "chovatel")->setCurrentIndex(-1);
            ui::testing::answer(true); // go on without a breeder
            ctl<QPushButton>(ed, "BitBtn1")->click();
            if (ed->isVisible())
                ed->reject();
        });
        ctl<QPushButton>(&mainWindow(), "Button2")->click();
        EXPECT_EQ(ui::testing::messages().size(), 1);
        EXPECT_TRUE(listNumbers().isEmpty());
    });
    EXPECT_EQ(auditTexts(db), QString());
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"0"_s);
}

TEST(FailedLoad, AnEditorWhoseListsCannotBeLoadedDoesNotOpen)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s});
    runLoggedIn(db, [&] {
        db.admin().exec(Sql(u"RENAME TABLE chovatelia TO chovatelia_away"));
        ctl<QPushButton>(&mainWindow(), "Button1")->click();
        EXPECT_FALSE(program()->jedinec()->isVisible());
        ASSERT_EQ(ui::testing::messages().size(), 1);
        EXPECT_TRUE(ui::testing::messages()[0].startsWith(u"Databáza nemá tabuľku"_s))
            << ui::testing::messages()[0].toStdString();
        db.admin().exec(Sql(u"RENAME TABLE chovatelia_away TO chovatelia"));
        EXPECT_EQ(listNumbers(), QStringList{u"1"_s}); // no reload, nothing lost
    });
}

TEST(FailedLoad, AReloadThatFailsKeepsTheRowsAndTheirFilters)
{
    TestDatabase db;
    const int alfa = addBreeder(db, u"Alfa"_s);
    addIndividual(db, {u"A1"_s, u"a"_s, alfa, 1});
    addIndividual(db, {u"A2"_s, u"b"_s, alfa, 0});
    addIndividual(db, {u"N1"_s, u"c"_s, -1, 1});
    runLoggedIn(db, [&] {
        TMain& m = mainWindow();
        ASSERT_EQ(listNumbers(), (QStringList{u"A1"_s, u"N1"_s}));
        db.admin().exec(Sql(u"RENAME TABLE kalvenor TO kalvenor_away"));

        QTest::mouseClick(ctl<QRadioButton>(&m, "RadioButton3"), Qt::LeftButton);
        EXPECT_EQ(ui::testing::messages().size(), 1);
        EXPECT_EQ(listNumbers(), (QStringList{u"A1"_s, u"N1"_s}));
        EXPECT_TRUE(ctl<QRadioButton>(&m, "RadioButton1")->isChecked());
        EXPECT_FALSE(ctl<QRadioButton>(&m, "RadioButton3")->isChecked());

        QComboBox* c = ctl<QComboBox>(&m, "chovatel");
        const QString before = c->currentText();
        const int alfaEntry = c->findText(u"Alfa, Nitra"_s);
        c->setCurrentIndex(alfaEntry);
        Q_EMIT c->activated(alfaEntry);
        EXPECT_EQ(ui::testing::messages().size(), 2);
        EXPECT_EQ(c->currentText(), before);
        EXPECT_EQ(listNumbers(), (QStringList{u"A1"_s, u"N1"_s}));

        // Once the server answers again, the filters work from where they stood.
        db.admin().exec(Sql(u"RENAME TABLE kalvenor_away TO kalvenor"));
        QTest::mouseClick(ctl<QRadioButton>(&m, "RadioButton3"), Qt::LeftButton);
        EXPECT_EQ(listNumbers(), (QStringList{u"A1"_s, u"A2"_s, u"N1"_s}));
    });
}

TEST(ServerFaults, AServerKilledDuringASaveAndStartedAgainLosesNothing)
{
    PrivateServer server;
    TestDatabase db(server.info());
    // The test's own checks look at the server again once it is back.
    db.admin().setIdleCheckAfter(std::chrono::milliseconds(0));
    runLoggedIn(db, [&] {
        QTimer::singleShot(0, [&] {
            QWidget* ed = program()->jedinec();
            QTest::keyClicks(ctl<QLineEdit>(ed, "cislo"), u"K1"_s);
            typeText(ctl<QLineEdit>(ed, "meno"), u"Kráľ"_s);
            server.kill();
            ui::testing::answer(true); // no breeder
            ctl<QPushButton>(ed, "BitBtn1")->click();
            ASSERT_EQ(ui::testing::messages().size(), 1);
            EXPECT_TRUE(ui::testing::messages()[0].startsWith(u"Spojenie s databázovým"_s))
                << ui::testing::messages()[0].toStdString();
            // The editor stays open with what was typed.
            EXPECT_TRUE(ed->isVisible());
            EXPECT_EQ(ctl<QLineEdit>(ed, "meno")->text(), u"Kráľ"_s);
            // Still down: the next try says so again and keeps everything.
            ui::testing::answer(true);
            ctl<QPushButton>(ed, "BitBtn1")->click();
            EXPECT_EQ(ui::testing::messages().size(), 2);
            server.start();
            ui::testing::answer(true);
            ctl<QPushButton>(ed, "BitBtn1")->click();
            EXPECT_EQ(ui::testing::messages().size(), 2);
            EXPECT_FALSE(ed->isVisible());
        });
        ctl<QPushButton>(&mainWindow(), "Button1")->click();
        EXPECT_EQ(listNumbers(), QStringList{u"K1"_s});
    });
    EXPECT_EQ(db.scalar(Sql(u"select concat(count(*),':',group_concat(meno)) from kalvenor")),
              u"1:Kráľ"_s);
    EXPECT_EQ(auditTexts(db), u"Vloženie jedinca K1"_s);
}

TEST(ServerFaults, TheFirstActionAfterANightIdleWorks)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s});
    runLoggedIn(db, [&] {
        // The server closes a session idle past its wait_timeout.
        Connection& c = session().connection();
        c.exec(Sql(u"SET SESSION wait_timeout = 1"));
        c.setIdleCheckAfter(std::chrono::milliseconds(500));
        QTest::qWait(2500);
        db.admin().exec(Sql(u"insert into kalvenor(cislo,akt) Values('2',1)"));
        QTest::mouseClick(ctl<QRadioButton>(&mainWindow(), "RadioButton1"), Qt::LeftButton);
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'|').toStdString();
        EXPECT_EQ(listNumbers(), (QStringList{u"1"_s, u"2"_s}));
    });
}

// Shared hosting closes idle sessions after seconds: a user who takes his time
// between two actions still succeeds at the first try, at the login, at a
// reload and at a save.
TEST(ServerFaults, AShortIdleTimeoutCostsNoAction)
{
    PrivateServer server;
    TestDatabase db(server.info());
    addIndividual(db, {u"1"_s, u"a"_s});
    addUser(db, {.meno = u"u"_s, .breeder = -2, .data = true});
    // New sessions from now on; the test's own connection keeps its timeout.
    db.admin().exec(Sql(u"SET GLOBAL wait_timeout = 2"));
    useSettings(db);
    ModalScript script;
    loginAndRun(
        script, u"u"_s, u"heslo"_s,
        [&] {
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << ui::testing::messages().join(u'|').toStdString();
            EXPECT_EQ(session().connection().idleCheckAfter(), std::chrono::milliseconds(1000));
            QTest::qWait(3000);
            db.admin().exec(Sql(u"insert into kalvenor(cislo,akt) Values('2',1)"));
            QTest::mouseClick(ctl<QRadioButton>(&mainWindow(), "RadioButton1"), Qt::LeftButton);
            EXPECT_EQ(listNumbers(), (QStringList{u"1"_s, u"2"_s}));
            QTimer::singleShot(0, [&] {
                QWidget* ed = program()->jedinec();
                ctl<QLineEdit>(ed, "meno")->setText(u"Pomaly"_s);
                QTest::qWait(3000);
                ui::testing::answer(true); // no breeder
                ctl<QPushButton>(ed, "BitBtn1")->click();
                EXPECT_FALSE(ed->isVisible());
            });
            selectNumber(u"1"_s);
            ctl<QPushButton>(&mainWindow(), "Button2")->click();
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << ui::testing::messages().join(u'|').toStdString();
        },
        3000);
    runProgramFor(script);
    EXPECT_EQ(db.scalar(Sql(u"select meno from kalvenor where cislo = '1'")), u"Pomaly"_s);
}
