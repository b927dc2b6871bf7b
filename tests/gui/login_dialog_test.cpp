#include "app/databaza.h"
#include "app/prihlasenie.h"
#include "app/program.h"
#include "register/main.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Types a login into the dialog the way a user does: Enter in the name, Enter in the password.
void attempt(QWidget* dialog, const QString& meno, const QString& heslo)
{
    auto* d = static_cast<Tprihlasenie*>(dialog);
    typeAndEnter(ctl<QLineEdit>(d, "Edit1"), meno);
    EXPECT_TRUE(ctl<QLineEdit>(d, "Edit2")->hasFocus() || !d->isActiveWindow());
    typeAndEnter(ctl<QLineEdit>(d, "Edit2"), heslo);
}

// Ends a program that got past the login.
void quitWhenShown()
{
    QTimer::singleShot(200, [] {
        if (program()->main())
            ctl<QAction>(program()->main(), "Koniec1")->trigger();
    });
}

} // namespace

TEST(LoginDialog, ThreeFailuresCloseItAndTheProgramEnds)
{
    TestDatabase db;
    addUser(
        db,
        {.meno = u"janko"_s, .heslo = u"Tajne123"_s, .breeder = 3, .sprava = true, .data = true});
    useSettings(db);
    int failedAfter[3] = {};
    ModalScript script;
    script.then([&](QWidget* w) {
        auto* d = static_cast<Tprihlasenie*>(w);
        EXPECT_EQ(nextTabStop(ctl<QLineEdit>(d, "Edit1")), ctl<QLineEdit>(d, "Edit2"));
        EXPECT_EQ(nextTabStop(ctl<QLineEdit>(d, "Edit2")), ctl<QPushButton>(d, "Button1"));
        // Enter in the name field only moves on.
        typeAndEnter(ctl<QLineEdit>(d, "Edit1"), u"janko"_s);
        EXPECT_TRUE(ui::testing::messages().isEmpty());
        EXPECT_EQ(session().CurrentUser.failedLogins, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(d->isVisible());
            attempt(d, u"janko"_s, u"zle"_s);
            failedAfter[i] = session().CurrentUser.failedLogins;
            if (i < 2) { // texts stay as typed after a failure below the limit
                EXPECT_EQ(ctl<QLineEdit>(d, "Edit2")->text(), u"zle"_s);
            }
        }
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(runProgramFor(script), 0);
    EXPECT_EQ(failedAfter[0], 1);
    EXPECT_EQ(failedAfter[2], 3);
    EXPECT_EQ(ui::testing::messages(), QStringList(3, u"Nesprávne prihlásenie !"_s));
    EXPECT_EQ(script.seen(), QStringList{u"prihlasenie"_s}); // connected: no settings dialog
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from log")), u"0"_s);
}

TEST(LoginDialog, TwoFailuresThenSuccessLogsIn)
{
    TestDatabase db;
    addUser(db, {.meno = u"janko"_s,
                 .heslo = u"Tajne123"_s,
                 .breeder = 7,
                 .sprava = true,
                 .data = true,
                 .tlac = true});
    useSettings(db);
    CurrentUserRecord during;
    QString label;
    int breeder = 0;
    ModalScript script;
    script.then([&](QWidget* w) {
        attempt(w, u"janko"_s, u"TAJNE123"_s);
        attempt(w, u"nikto"_s, u"Tajne123"_s);
        EXPECT_EQ(session().CurrentUser.failedLogins, 2);
        EXPECT_EQ(session().CurrentUser.userId, -1);
        attempt(w, u"janko"_s, u"Tajne123"_s);
        EXPECT_FALSE(w->isVisible());
        during = session().CurrentUser;
        label = ctl<QLabel>(program()->main(), "Label10")->text();
        breeder = program()->main()->breederFilter();
        quitWhenShown();
    });
    runProgramFor(script);
    EXPECT_TRUE(during.loggedIn);
    EXPECT_EQ(during.failedLogins, 0);
    EXPECT_EQ(during.userName, u"Užívateľ janko"_s);
    EXPECT_EQ(QString::number(during.userId), db.scalar(Sql(u"select id_uzivatel from pristup")));
    EXPECT_TRUE(during.canPrint);
    EXPECT_TRUE(during.canEditData);
    EXPECT_FALSE(during.canManageUsers);
    EXPECT_EQ(breeder, 7);
    EXPECT_EQ(label, u"prihlásený  :  Užívateľ janko   "_s);
    EXPECT_EQ(ui::testing::messages().size(), 2);
    const QString akcia = db.scalar(Sql(u"select akcia from log"));
    EXPECT_TRUE(akcia.startsWith(u"Prihlásenie užívateľa z počítača "_s)) << akcia.toStdString();
    EXPECT_TRUE(akcia.contains(u" s IP adresou "_s));
    EXPECT_TRUE(akcia.contains(u" lokálnym účtom "_s));
}

TEST(LoginDialog, RightsDecideTheMenus)
{
    struct Case {
        bool sprava, data, admin;
        bool settingsMenu, autoSex;
    };
    const Case cases[] = {
        {true, true, false, true, true},   {true, false, false, true, false},
        {false, true, false, false, true}, {false, false, true, false, false},
        {true, true, true, true, true},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        addUser(db, {.meno = u"u"_s,
                     .heslo = u"p"_s,
                     .breeder = 3,
                     .sprava = c.sprava,
                     .data = c.data,
                     .admin = c.admin});
        useSettings(db);
        bool settingsMenu = false, autoSex = false;
        ModalScript script;
        script.then([&](QWidget* w) {
            attempt(w, u"u"_s, u"p"_s);
            settingsMenu = ctl<QMenu>(program()->main(), "Nastavenia1")->menuAction()->isEnabled();
            autoSex = ctl<QAction>(program()->main(), "Automatickprideleniepohlav1")->isEnabled();
            quitWhenShown();
        });
        runProgramFor(script);
        EXPECT_EQ(settingsMenu, c.settingsMenu) << c.sprava << c.data << c.admin;
        EXPECT_EQ(autoSex, c.autoSex) << c.sprava << c.data << c.admin;
    }
}

TEST(LoginDialog, LostServerFailsOneAttemptAndTheNextWorks)
{
    PrivateServer server;
    TestDatabase db(server.info());
    addUser(
        db,
        {.meno = u"janko"_s, .heslo = u"Tajne123"_s, .breeder = 3, .sprava = true, .data = true});
    useSettings(db);
    bool loggedIn = false;
    ModalScript script;
    script.then([&](QWidget* w) {
        server.stop();
        server.start();
        attempt(w, u"janko"_s, u"Tajne123"_s); // the connection was lost: an error
        EXPECT_EQ(ui::testing::messages().size(), 1);
        EXPECT_NE(ui::testing::messages().value(0), u"Nesprávne prihlásenie !"_s);
        EXPECT_EQ(session().CurrentUser.failedLogins, 0);
        EXPECT_TRUE(w->isVisible());
        attempt(w, u"janko"_s, u"Tajne123"_s);
        loggedIn = session().CurrentUser.loggedIn;
        quitWhenShown();
    });
    runProgramFor(script);
    EXPECT_TRUE(loggedIn);
}
