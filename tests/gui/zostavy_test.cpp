// The report settings screen: loading, the insert that gives a user without
// a row his row, the defaults for a row that cannot be used, database errors
// that keep the screen closed, storing with "Použiť", leaving with "Zrušiť".
#include "app/program.h"
#include "data/query.h"
#include "register/main.h"
#include "reports/reportsettings.h"
#include "reports/zostavy.h"
#include "session/session.h"
#include "ui/colorbox.h"
#include "ui/radiogroup.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// A user who may open the settings menu and print; logs in and runs the body.
void asPrinter(TestDatabase& db, std::function<void(int user)> body)
{
    runLoggedIn(db, {.meno = u"t"_s, .breeder = -2, .sprava = true, .data = true, .tlac = true},
                [&] { body(session().CurrentUser.userId); });
}

// What the screen shows, in one line.
QString shownText(const TZostavy* z)
{
    const reportsettings::Shown s = z->shown();
    QStringList colours;
    for (colortext::WinColor c : s.colours)
        colours << colortext::write(c);
    return u"%1 %2 %3 %4"_s.arg(s.rasa)
        .arg(int(s.pchovatel))
        .arg(int(s.pjedincov))
        .arg(colours.join(u','));
}

// Opens "Nastavenia > Zostavy", runs `step` on the open screen (which closes it).
void openSettings(std::function<void(TZostavy*)> step)
{
    bool ran = false;
    ui::testing::dialog([&](QDialog* d) {
        ran = true;
        step(static_cast<TZostavy*>(d));
        if (d->isVisible())
            d->reject();
    });
    ctl<QAction>(&mainWindow(), "Zostavy1")->trigger();
    EXPECT_TRUE(ran) << "the settings screen did not open";
}

QString rows(TestDatabase& db, int user)
{
    return db.scalar(Sql(u"select ifnull(group_concat(concat_ws(' ',rasa,pchovatel,pjedincov,"
                         u"c_cislo,c_meno,c_rasa,c_farba,c_popis) order by id_zostavy "
                         u"separator '|'),'') from zostavy where id_uzivatel = ")
                     << user);
}

void setRow(TestDatabase& db, int user, const Sql& values)
{
    db.admin().exec(Sql(u"delete from zostavy where id_uzivatel = ") << user);
    db.admin().exec(Sql(u"insert into zostavy (id_uzivatel,rasa,pchovatel,pjedincov,c_cislo,"
                        u"c_meno,c_rasa,c_farba,c_popis) Values(")
                    << user << u"," << values << u")");
}

} // namespace

TEST(ReportSettings, TheUpdateStatementAsItIsSent)
{
    reportsettings::Shown s;
    s.rasa = 2;
    s.pchovatel = true;
    s.colours = {0x000000FF, 0x0080FF80, 0xFF00000F, 0x00FF0000, 0x00000000};
    EXPECT_EQ(reportsettings::update(s, 7).text(),
              u" update zostavy set  rasa = 2,pchovatel = 1,pjedincov = 0,c_cislo = \"clRed\","
              u"c_meno = \"$0080FF80\",c_rasa = \"clBtnFace\",c_farba = \"clBlue\",c_popis = "
              u"\"clBlack\" where id_uzivatel = 7"_s);
    s.rasa = -1;
    EXPECT_TRUE(
        reportsettings::update(s, 7).text().startsWith(u" update zostavy set  rasa = -1,"_s));
}

TEST(ReportSettings, AUserWithoutARowGetsOneAndSeesTheDefaults)
{
    TestDatabase db;
    asPrinter(db, [&](int user) {
        ASSERT_EQ(rows(db, user), QString());
        openSettings([&](TZostavy* z) {
            EXPECT_EQ(z->windowTitle(), u"Zostavy"_s);
            EXPECT_EQ(shownText(z), u"0 0 0 clBlack,clBlue,clPurple,clBlue,clBlack"_s);
            EXPECT_TRUE(ctl<QRadioButton>(z, "RadioGroup1_0")->isChecked());
            // Inserted with only the user: every other column has the table's default.
            EXPECT_EQ(rows(db, user), u"0 0 0 clBlack clBlue clPurple clBlue clBlack"_s);
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn2"), Qt::LeftButton); // "Zrušiť"
            EXPECT_FALSE(z->isVisible());
        });
        // The defaults are valid colours: the next opening inserts nothing.
        openSettings([](TZostavy*) {});
        EXPECT_EQ(rows(db, user), u"0 0 0 clBlack clBlue clPurple clBlue clBlack"_s);
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'\n').toStdString();
    });
}

TEST(ReportSettings, ValuesAreReadInAnyFormAndWrittenBackInTheirOwn)
{
    TestDatabase db;
    asPrinter(db, [&](int user) {
        // pchovatel 2 is not set; a name in another case is that colour; a
        // decimal and a "$" value too; rasa above 3 selects the last item.
        setRow(db, user, Sql(u"9,2,1,'clred','255','$0080ff80','CLBTNFACE','8388608'"));
        openSettings([&](TZostavy* z) {
            EXPECT_EQ(shownText(z), u"3 0 1 clRed,clRed,$0080FF80,clBtnFace,clNavy"_s);
            EXPECT_FALSE(ctl<QCheckBox>(z, "pchovatel")->isChecked());
            EXPECT_TRUE(ctl<QCheckBox>(z, "pjedincov")->isChecked());
            EXPECT_EQ(ctl<ColorBox>(z, "ColorBox3")->currentIndex(), 0);       // the custom entry
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn1"), Qt::LeftButton); // "Použiť"
            EXPECT_FALSE(z->isVisible());
        });
        EXPECT_EQ(rows(db, user), u"3 0 1 clRed clRed $0080FF80 clBtnFace clNavy"_s);

        // A value below 0 selects no item, stored back as -1.
        setRow(db, user, Sql(u"-5,1,0,'clBlack','clBlack','clBlack','clBlack','clBlack'"));
        openSettings([&](TZostavy* z) {
            EXPECT_EQ(z->shown().rasa, -1);
            for (int i = 0; i < 4; ++i) {
                EXPECT_FALSE(ctl<QRadioButton>(z, ("RadioGroup1_" + std::to_string(i)).c_str())
                                 ->isChecked());
            }
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn1"), Qt::LeftButton);
        });
        EXPECT_EQ(rows(db, user), u"-1 1 0 clBlack clBlack clBlack clBlack clBlack"_s);
        EXPECT_TRUE(ui::testing::messages().isEmpty());
    });
}

TEST(ReportSettings, ARowWithAColourThatIsNoneShowsTheDefaultsAndInsertsNothing)
{
    TestDatabase db;
    asPrinter(db, [&](int user) {
        const Sql unreadable[] = {
            Sql(u"2,1,1,'clRed','modrá','clGreen','clGreen','clGreen'"),
            Sql(u"3,1,0,'','clRed','clRed','clRed','clRed'"),
            Sql(u"1,0,1,'clRed','clRed','clRed','clRed','#FF0000'"),
        };
        for (const Sql& values : unreadable) {
            SCOPED_TRACE(values.text().toStdString());
            // The screen shows something else first, so the defaults are not left over.
            setRow(db, user, Sql(u"3,1,1,'clRed','clRed','clRed','clRed','clRed'"));
            openSettings([&](TZostavy* z) {
                EXPECT_EQ(shownText(z), u"3 1 1 clRed,clRed,clRed,clRed,clRed"_s);
            });
            setRow(db, user, values);
            const QString stored = rows(db, user);
            openSettings([&](TZostavy* z) {
                EXPECT_EQ(shownText(z), u"0 0 0 clBlack,clBlue,clPurple,clBlue,clBlack"_s);
                QTest::keyClick(z, Qt::Key_Escape); // "Zrušiť"
                EXPECT_FALSE(z->isVisible());
            });
            EXPECT_EQ(rows(db, user), stored);
        }
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'\n').toStdString();

        // "Použiť" stores what is shown in every row of the user.
        db.admin().exec(Sql(u"insert into zostavy (id_uzivatel) Values(") << user << u")");
        openSettings([&](TZostavy* z) {
            z->findChild<ui::RadioGroup*>(u"RadioGroup1"_s)->item(1)->click();
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn1"), Qt::LeftButton);
        });
        EXPECT_EQ(rows(db, user),
                  QStringList(2, u"1 0 0 clBlack clBlue clPurple clBlue clBlack"_s).join(u'|'));
    });
}

TEST(ReportSettings, ACustomColourIsStoredAsHexAndShownAgain)
{
    TestDatabase db;
    asPrinter(db, [&](int user) {
        openSettings([&](TZostavy* z) {
            ColorBox* box = ctl<ColorBox>(z, "ColorBox2");
            // The custom entry opens the colour dialog; cancelling keeps the colour.
            ui::testing::color(QColor());
            box->setCurrentIndex(0);
            Q_EMIT box->activated(0);
            EXPECT_EQ(box->color(), colortext::kBlue);
            ui::testing::color(QColor(0x80, 0xFF, 0x80));
            box->setCurrentIndex(0);
            Q_EMIT box->activated(0);
            EXPECT_EQ(box->color(), 0x0080FF80u);
            // A listed colour chosen in the list.
            ColorBox* other = ctl<ColorBox>(z, "ColorBox5");
            const int red = other->findText(u"Červená"_s);
            other->setCurrentIndex(red);
            Q_EMIT other->activated(red);
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn1"), Qt::LeftButton);
        });
        EXPECT_EQ(rows(db, user), u"0 0 0 clBlack $0080FF80 clPurple clBlue clRed"_s);
        // Another program run would show it the same way: reset the pickers first.
        setRow(db, user, Sql(u"0,0,0,'clBlack','$0080FF80','clPurple','clBlue','clRed'"));
        openSettings([&](TZostavy* z) {
            ColorBox* box = ctl<ColorBox>(z, "ColorBox2");
            EXPECT_EQ(box->currentIndex(), 0);
            EXPECT_EQ(box->color(), 0x0080FF80u);
        });
    });
}

TEST(ReportSettings, AFailingUpdateIsShownAndTheScreenStays)
{
    TestDatabase db;
    asPrinter(db, [&](int user) {
        setRow(db, user, Sql(u"2,1,0,'clRed','clBlue','clPurple','clBlue','clBlack'"));
        openSettings([&](TZostavy* z) {
            db.admin().exec(Sql(u"RENAME TABLE zostavy TO zostavy_away"));
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn1"), Qt::LeftButton);
            ASSERT_EQ(ui::testing::messages().size(), 1);
            EXPECT_TRUE(ui::testing::messages()[0].contains(u"zostavy"_s))
                << ui::testing::messages()[0].toStdString();
            EXPECT_TRUE(z->isVisible());
            db.admin().exec(Sql(u"RENAME TABLE zostavy_away TO zostavy"));
        });
        EXPECT_EQ(rows(db, user), u"2 1 0 clRed clBlue clPurple clBlue clBlack"_s);
    });
}

namespace {

// Triggers "Nastavenia > Zostavy" where the screen must not open; returns the
// messages shown instead.
QStringList refusedToOpen()
{
    bool opened = false;
    ui::testing::dialog([&](QDialog* d) {
        opened = true;
        d->reject();
    });
    ctl<QAction>(&mainWindow(), "Zostavy1")->trigger();
    EXPECT_FALSE(opened) << "the settings screen opened";
    const QStringList shown = ui::testing::messages();
    EXPECT_EQ(ui::testing::unused(), QStringList{u"dialog step"_s});
    ui::testing::reset(); // the step no screen took
    return shown;
}

void killSessionConnection(TestDatabase& db)
{
    Query q(session().connection());
    q.add(Sql(u"select connection_id()"));
    q.open();
    db.admin().exec(Sql(u"kill connection ") << q.integer(0));
}

} // namespace

// Settings that could not be read must not be overwritten with what the
// screen happens to show, nor duplicated by a second row.
TEST(ReportSettings, ADatabaseErrorIsShownAndTheScreenDoesNotOpen)
{
    const QString stored = u"2 1 0 clRed $0080FF80 clPurple clBlue clGreen"_s;
    struct Case {
        const char* name;
        bool withRow;
        std::function<void(TestDatabase&)> fault, repair;
        QString sentence; // how the message begins
        QString detail;   // what the server's part of it names
    };
    const Case cases[] = {
        {"connection killed", true, killSessionConnection, [](TestDatabase&) {},
         u"Spojenie s databázovým serverom sa prerušilo."_s, QString()},
        {"table renamed", true,
         [](TestDatabase& db) { db.admin().exec(Sql(u"RENAME TABLE zostavy TO zostavy_away")); },
         [](TestDatabase& db) { db.admin().exec(Sql(u"RENAME TABLE zostavy_away TO zostavy")); },
         u"Databáza nemá tabuľku alebo stĺpec, ktorý program potrebuje."_s, u"zostavy"_s},
        {"insert of a new row refused", false,
         [](TestDatabase& db) {
             db.admin().exec(Sql(u"ALTER TABLE zostavy ALTER COLUMN c_cislo DROP DEFAULT"));
         },
         [](TestDatabase& db) {
             db.admin().exec(
                 Sql(u"ALTER TABLE zostavy ALTER COLUMN c_cislo SET DEFAULT 'clBlack'"));
         },
         u"Chyba databázy:"_s, u"c_cislo"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        asPrinter(db, [&](int user) {
            if (c.withRow)
                setRow(db, user, Sql(u"2,1,0,'clRed','$0080FF80','clPurple','clBlue','clGreen'"));
            const QString before = rows(db, user);
            c.fault(db);
            const QStringList shown = refusedToOpen();
            ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
            EXPECT_TRUE(shown[0].startsWith(c.sentence)) << shown[0].toStdString();
            EXPECT_TRUE(shown[0].contains(c.detail)) << shown[0].toStdString();
            EXPECT_FALSE(program()->zostavy()->isVisible());
            c.repair(db);
            EXPECT_EQ(rows(db, user), before);

            // Once the database answers again the screen shows what is stored.
            openSettings([&](TZostavy* z) {
                EXPECT_EQ(shownText(z), c.withRow
                                            ? u"2 1 0 clRed,$0080FF80,clPurple,clBlue,clGreen"_s
                                            : u"0 0 0 clBlack,clBlue,clPurple,clBlue,clBlack"_s);
            });
            EXPECT_EQ(rows(db, user),
                      c.withRow ? stored : u"0 0 0 clBlack clBlue clPurple clBlue clBlack"_s);
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << ui::testing::messages().join(u'\n').toStdString();
        });
    }
}
