// The report settings screen: loading until the first failure, the insert
// that gives a user his row, storing with "Použiť", leaving with "Zrušiť".
#include "app/program.h"
#include "register/main.h"
#include "reports/settings.h"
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

TEST(ReportSettings, LoadingStopsAtTheFirstColourThatIsNone)
{
    TestDatabase db;
    asPrinter(db, [&](int user) {
        setRow(db, user, Sql(u"2,1,1,'clRed','modrá','clGreen','clGreen','clGreen'"));
        openSettings([&](TZostavy* z) {
            // Item and flags read, the first colour too; the rest keep what they showed.
            EXPECT_EQ(shownText(z), u"2 1 1 clRed,clBlue,clPurple,clBlue,clBlack"_s);
        });
        // ... and the screen inserted a second row with only the user.
        EXPECT_EQ(rows(db, user),
                  u"2 1 1 clRed modrá clGreen clGreen clGreen|0 0 0 clBlack clBlue clPurple "
                  u"clBlue clBlack"_s);
        // The first row is read again at every opening, and fails again.
        openSettings([&](TZostavy* z) {
            EXPECT_EQ(shownText(z), u"2 1 1 clRed,clBlue,clPurple,clBlue,clBlack"_s);
            QTest::keyClick(z, Qt::Key_Escape); // "Zrušiť"
            EXPECT_FALSE(z->isVisible());
        });
        EXPECT_EQ(db.scalar(Sql(u"select count(*) from zostavy where id_uzivatel = ") << user),
                  u"3"_s);
        // "Použiť" updates every row of the user.
        openSettings([&](TZostavy* z) {
            z->findChild<ui::RadioGroup*>(u"RadioGroup1"_s)->item(1)->click();
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn1"), Qt::LeftButton);
        });
        EXPECT_EQ(rows(db, user),
                  QStringList(4, u"1 1 1 clRed clBlue clPurple clBlue clBlack"_s).join(u'|'));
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

TEST(ReportSettings, FailuresOfTheInsertAndTheUpdateAreShownAndTheScreenStays)
{
    TestDatabase db;
    asPrinter(db, [&](int user) {
        db.admin().exec(Sql(u"RENAME TABLE zostavy TO zostavy_away"));
        openSettings([&](TZostavy* z) {
            // The read failed silently; the insert's failure is shown, the screen is up.
            ASSERT_EQ(ui::testing::messages().size(), 1);
            EXPECT_TRUE(ui::testing::messages()[0].contains(u"zostavy"_s))
                << ui::testing::messages()[0].toStdString();
            QTest::mouseClick(ctl<QPushButton>(z, "BitBtn1"), Qt::LeftButton);
            EXPECT_EQ(ui::testing::messages().size(), 2);
            EXPECT_TRUE(z->isVisible());
            db.admin().exec(Sql(u"RENAME TABLE zostavy_away TO zostavy"));
        });
        EXPECT_EQ(rows(db, user), QString());
    });
}
