#include "app/databaza.h"
#include "app/prihlasenie.h"
#include "app/program.h"
#include "data/sql.h"
#include "register/main.h"
#include "session/scramble.h"
#include "session/session.h"
#include "session/settings.h"
#include "ui/ui.h"

#include "support/gui.h"
#include "support/printing.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

void expectLogin(QWidget* w)
{
    EXPECT_EQ(w->objectName(), u"prihlasenie"_s);
}

} // namespace

TEST(Startup, UnreachableServerShowsTheSettingsOnceAndEnds)
{
    useSettings(u"127.0.0.1:1"_s, u"kalvenor"_s, u"nikto"_s, u"x"_s);
    ModalScript script;
    script
        .then([](QWidget* w) {
            expectLogin(w);
            EXPECT_TRUE(session().connectFailed);
            w->close(); // the close box: nobody logged in
        })
        .then([](QWidget* w) {
            ASSERT_EQ(w->objectName(), u"databaza"_s);
            auto* d = static_cast<Tdatabaza*>(w);
            EXPECT_EQ(ctl<QLineEdit>(d, "Edit1")->text(), u"127.0.0.1:1"_s);
            EXPECT_EQ(ctl<QLineEdit>(d, "Edit3")->text(), u"nikto"_s);
            EXPECT_FALSE(session().connection().isConnected());
            QTest::keyClick(d, Qt::Key_Escape);
        });
    EXPECT_EQ(runProgramFor(script), 0);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.seen(), (QStringList{u"prihlasenie"_s, u"databaza"_s}));
}

TEST(Startup, ReachableServerWithoutLoginEndsWithoutTheSettings)
{
    TestDatabase db;
    useSettings(db);
    ModalScript script;
    script.then([](QWidget* w) {
        expectLogin(w);
        EXPECT_FALSE(session().connectFailed);
        EXPECT_TRUE(session().connection().isConnected());
        // Only the main window and the database screen exist during the login.
        EXPECT_TRUE(program()->main());
        EXPECT_FALSE(program()->main()->isVisible());
        w->close();
    });
    EXPECT_EQ(runProgramFor(script), 0);
    EXPECT_EQ(script.seen(), QStringList{u"prihlasenie"_s});
}

TEST(Startup, FirstStartCreatesEmptySettingsAndTriesEmptyValues)
{
    noSettings();
    bool failed = false;
    ModalScript script;
    script
        .then([&](QWidget* w) {
            failed = session().connectFailed;
            w->close();
        })
        .then([](QWidget* w) {
            auto* d = static_cast<Tdatabaza*>(w);
            for (QLineEdit* e : {ctl<QLineEdit>(d, "Edit1"), ctl<QLineEdit>(d, "Edit2"),
                                 ctl<QLineEdit>(d, "Edit3"), ctl<QLineEdit>(d, "Edit4")})
                EXPECT_TRUE(e->text().isEmpty());
            EXPECT_FALSE(ctl<QCheckBox>(d, "CheckBox2")->isChecked());
            ctl<QPushButton>(d, "BitBtn2")->click();
        });
    runProgramFor(script);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(QFile::exists(settings::location()));
    EXPECT_EQ(script.seen(), (QStringList{u"prihlasenie"_s, u"databaza"_s}));
}

TEST(DatabaseDialog, StoresOnUseReReadsOnShowAndIgnoresEnter)
{
    useSettings(u"127.0.0.1:1"_s, u"chov"_s, u"meno"_s, u"heslo"_s);
    ModalScript script;
    script.then([](QWidget* w) { w->close(); }).then([](QWidget* w) {
        auto* d = static_cast<Tdatabaza*>(w);
        // Tab order: the four edits, "Šifrované spojenie (TLS)", "Použiť",
        // "Zrušiť", the code-page check box; the authority file and its button
        // only with TLS on.
        QWidget* order[] = {ctl<QLineEdit>(d, "Edit1"),     ctl<QLineEdit>(d, "Edit2"),
                            ctl<QLineEdit>(d, "Edit3"),     ctl<QLineEdit>(d, "Edit4"),
                            ctl<QCheckBox>(d, "CheckBox3"), ctl<QPushButton>(d, "BitBtn1"),
                            ctl<QPushButton>(d, "BitBtn2"), ctl<QCheckBox>(d, "CheckBox2")};
        for (std::size_t i = 0; i + 1 < std::size(order); ++i)
            EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << i;
        EXPECT_FALSE(ctl<QLineEdit>(d, "Edit5")->isEnabled());
        ctl<QCheckBox>(d, "CheckBox3")->setChecked(true);
        QWidget* withTls[] = {ctl<QCheckBox>(d, "CheckBox3"), ctl<QLineEdit>(d, "Edit5"),
                              ctl<QPushButton>(d, "BitBtn3"), ctl<QPushButton>(d, "BitBtn1")};
        for (std::size_t i = 0; i + 1 < std::size(withTls); ++i)
            EXPECT_EQ(nextTabStop(withTls[i]), withTls[i + 1]) << i;
        ctl<QCheckBox>(d, "CheckBox3")->setChecked(false);
        // Typed and not stored: gone the next time the dialog is shown.
        ctl<QLineEdit>(d, "Edit2")->setText(u"zmena"_s);
        QTest::keyClick(ctl<QLineEdit>(d, "Edit2"), Qt::Key_Return); // Enter presses nothing
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(ui::testing::messages().isEmpty());
        d->hide();
        d->show();
        EXPECT_EQ(ctl<QLineEdit>(d, "Edit2")->text(), u"chov"_s);
        // "Použiť" stores every value and says they count from the next start.
        ctl<QLineEdit>(d, "Edit1")->setText(u"db.example.sk:3307"_s);
        ctl<QLineEdit>(d, "Edit3")->setText(u"užívateľ"_s);
        ctl<QLineEdit>(d, "Edit4")->setText(u"heslo"_s);
        ctl<QCheckBox>(d, "CheckBox2")->setChecked(true);
        ctl<QCheckBox>(d, "CheckBox3")->setChecked(true);
        ctl<QLineEdit>(d, "Edit5")->setText(u"/etc/kalvenor/klub-ca.pem"_s);
        ctl<QPushButton>(d, "BitBtn1")->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(ui::testing::messages(),
                  QStringList{u"Pre uplatnenie zmien musíte program znova spustiť."_s});
    });
    runProgramFor(script);
    ASSERT_TRUE(script.done());
    const StoredSettings s = settings::read();
    EXPECT_EQ(s.server, u"db.example.sk:3307"_s);
    EXPECT_EQ(Tdatabaza::Decrypt(s.meno, scramble::kUserKey), u"užívateľ"_s);
    EXPECT_EQ(s.heslo, scramble::encrypt("heslo", scramble::kPasswordKey));
    EXPECT_EQ(s.cp, std::optional<bool>(true));
    EXPECT_TRUE(s.tls);
    EXPECT_EQ(s.tlsCa, u"/etc/kalvenor/klub-ca.pem"_s);
}

namespace {

// The settings of the database, with TLS on and this authority file.
void useTlsSettings(const TestDatabase& db, const QString& server, const QString& ca)
{
    useSettings(server, db.name(), db.account(), db.password());
    StoredSettings s = settings::read();
    s.tls = true;
    s.tlsCa = ca;
    settings::write(s);
}

} // namespace

// A refused encrypted connection says why at the login and in the settings
// dialog that follows; nothing connects unencrypted meanwhile.
TEST(Startup, RefusedTlsConnectionSaysWhyAtTheLoginAndInTheSettings)
{
    TestDatabase db;
    ASSERT_FALSE(db.server().tlsCa.isEmpty()) << "the run's server takes no TLS";
    db.admin().exec(Sql(u"ALTER USER ") << sq(db.account()) << u"@'127.0.0.1' REQUIRE SSL");
    useTlsSettings(db, db.server().serverText(),
                   QFileInfo(db.server().tlsCa).absolutePath() + u"/other-ca.pem"_s);
    const QString why = u"Server sa nepodarilo overiť: jeho certifikát nevydala dôveryhodná "
                        u"autorita alebo nepatrí tomuto menu."_s;
    ModalScript script;
    script
        .then([&](QWidget* w) {
            expectLogin(w);
            EXPECT_TRUE(session().connectFailed);
            EXPECT_TRUE(session().connectError.startsWith(why))
                << session().connectError.toStdString();
            attemptLogin(w, u"janko"_s, u"heslo"_s);
            ASSERT_EQ(ui::testing::messages().size(), 1);
            const QString said = ui::testing::messages().first();
            EXPECT_TRUE(said.startsWith(why)) << said.toStdString();
            // The library's own text below the sentence.
            EXPECT_GT(said.size(), why.size() + 2) << said.toStdString();
            w->close();
        })
        .then([&](QWidget* w) {
            ASSERT_EQ(w->objectName(), u"databaza"_s);
            auto* error = ctl<QLabel>(w, "Chyba");
            EXPECT_TRUE(error->isVisible());
            EXPECT_TRUE(error->text().startsWith(why)) << error->text().toStdString();
            EXPECT_TRUE(ctl<QCheckBox>(w, "CheckBox3")->isChecked());
            QTest::keyClick(w, Qt::Key_Escape);
        });
    EXPECT_EQ(runProgramFor(script), 0);
    EXPECT_TRUE(script.done());
}

TEST(Startup, VerifiedTlsConnectionLogsIn)
{
    TestDatabase db;
    ASSERT_FALSE(db.server().tlsCa.isEmpty()) << "the run's server takes no TLS";
    db.admin().exec(Sql(u"ALTER USER ") << sq(db.account()) << u"@'127.0.0.1' REQUIRE SSL");
    addUser(db, {.meno = u"u"_s, .breeder = -2});
    useTlsSettings(db, db.server().serverText(), db.server().tlsCa);
    ModalScript script;
    QString cipher;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] { cipher = session().connection().tlsCipher(); });
    EXPECT_EQ(runProgramFor(script), 0);
    EXPECT_FALSE(cipher.isEmpty());
}
