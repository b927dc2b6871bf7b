// The menu "Údaje" on the main window: the list as shown to a CSV file, and
// individuals from a CSV file through the import window, by keyboard.
#include "app/program.h"
#include "exchange/csv.h"
#include "exchange/importwindow.h"
#include "register/main.h"
#include "ui/ui.h"

#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

QStringList numbersIn(const QString& path)
{
    QStringList out;
    for (const csv::Record& r : csv::readFile(path).records)
        out << r.fields.value(0);
    return out;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(CsvMenu, UdajeComesAfterChovAndItsEntriesFollowTheRights)
{
    struct Case {
        bool tlac, data;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.tlac ? "print right" : "data right");
        TestDatabase db;
        runLoggedIn(db, {.meno = u"u"_s, .breeder = -2, .data = c.data, .tlac = c.tlac}, [&] {
            QStringList menus;
            for (const QAction* a : mainWindow().menuBar()->actions())
                menus << a->text();
            EXPECT_EQ(menus, (QStringList{u"Čí&selníky"_s, u"C&hov"_s, u"Ú&daje"_s,
                                          u"&Nastavenia"_s, u"&O programe"_s, u"&Koniec"_s}));
            EXPECT_EQ(ctl<QAction>(&mainWindow(), "ExportCSV1")->isEnabled(), c.tlac);
            EXPECT_EQ(ctl<QAction>(&mainWindow(), "ImportCSV1")->isEnabled(), c.data);
        });
    }
}

TEST(CsvMenu, ExportWritesTheListAsShownAndAsksBeforeReplacing)
{
    TestDatabase db;
    addIndividual(db, {.cislo = u"30"_s, .meno = u"Bobo"_s});
    addIndividual(db, {.cislo = u"10"_s, .meno = u"Cézar"_s});
    addIndividual(db, {.cislo = u"20"_s, .meno = u"Asta"_s});
    addIndividual(db, {.cislo = u"40"_s, .meno = u"Dina"_s, .akt = 0}); // not shown
    const QString dir = scratchDir(u"export"_s);
    runLoggedIn(db, {.meno = u"u"_s, .breeder = -2, .tlac = true}, [&] {
        // Sorted by name, as the user clicked.
        auto* list = ctl<QTableView>(&mainWindow(), "ListView1");
        Q_EMIT list->horizontalHeader()->sectionClicked(2);
        ASSERT_EQ(listNumbers(), (QStringList{u"20"_s, u"30"_s, u"10"_s}));

        ui::testing::fileName(dir + u"/zoznam"_s); // ".csv" is added
        ctl<QAction>(&mainWindow(), "ExportCSV1")->trigger();
        EXPECT_EQ(numbersIn(dir + u"/zoznam.csv"_s), listNumbers());
        EXPECT_EQ(ui::testing::messages(), QStringList());

        // The file exists now: the user is asked, and "Nie" keeps it.
        Q_EMIT list->horizontalHeader()->sectionClicked(1);
        ui::testing::fileName(dir + u"/zoznam.csv"_s);
        ui::testing::answer(false);
        ctl<QAction>(&mainWindow(), "ExportCSV1")->trigger();
        ASSERT_EQ(ui::testing::questions().size(), 1);
        EXPECT_EQ(numbersIn(dir + u"/zoznam.csv"_s), (QStringList{u"20"_s, u"30"_s, u"10"_s}));
        ui::testing::fileName(dir + u"/zoznam.csv"_s);
        ui::testing::answer(true);
        ctl<QAction>(&mainWindow(), "ExportCSV1")->trigger();
        EXPECT_EQ(numbersIn(dir + u"/zoznam.csv"_s), listNumbers());
        EXPECT_EQ(listNumbers(), (QStringList{u"10"_s, u"20"_s, u"30"_s}));
    });
}

TEST(CsvMenu, ImportShowsProblemsAndStoresWhatTheUserAcceptsByKeyboard)
{
    TestDatabase db;
    const int novak = addBreeder(db, u"Novák"_s);
    addIndividual(db, {.cislo = u"A1"_s});
    const QString dir = scratchDir(u"import"_s);
    writeBytes(dir + u"/jedinci.csv"_s, u"Číslo;Meno;Chovateľ;Pohlavie;Farba srsti\r\n"
                                        u"B1;Rex;Novák;pes;biela\r\n"
                                        u"a1;Dupla;;suka;\r\n"
                                        u"B2;Lord;Novak st.;M;\r\n"_s.toUtf8());
    runLoggedIn(db, [&] {
        bool shown = false;
        ui::testing::fileName(dir + u"/jedinci.csv"_s);
        ui::testing::dialog([&](QDialog* d) {
            shown = true;
            EXPECT_EQ(d->objectName(), u"ImportCSV"_s);
            EXPECT_TRUE(ctl<QLabel>(d, "Info")->text().contains(u"Farba srsti"_s));
            auto* rows = ctl<QTableView>(d, "Rows");
            EXPECT_EQ(rows->model()->rowCount(), 3);
            auto* problems = ctl<QListWidget>(d, "Problems");
            QStringList lines;
            for (int i = 0; i < problems->count(); ++i)
                lines << problems->item(i)->text();
            EXPECT_EQ(lines, (QStringList{u"Riadok 3: Číslo „a1“ už v registri je."_s,
                                          u"Riadok 4: Chovateľ „Novak st.“ v registri nie je."_s}));
            auto* importovat = ctl<QPushButton>(d, "Importovat");
            EXPECT_FALSE(importovat->isEnabled());
            // Enter on a problem shows its row.
            problems->setFocus();
            problems->setCurrentRow(1);
            QTest::keyClick(problems, Qt::Key_Return);
            EXPECT_EQ(rows->currentIndex().row(), 2);

            // The unknown breeder: "Bez chovateľa", chosen with the arrow key.
            auto* choice = ctl<QComboBox>(d, "Choice");
            choice->setFocus();
            QTest::keyClick(choice, Qt::Key_Down);
            EXPECT_EQ(choice->currentText(), u"Bez chovateľa"_s);
            EXPECT_EQ(problems->count(), 1);
            EXPECT_FALSE(importovat->isEnabled());
            // Skip the row that is in the register already, then Enter on "Importovať".
            auto* skip = ctl<QCheckBox>(d, "Skip");
            skip->setFocus();
            QTest::keyClick(skip, Qt::Key_Space);
            EXPECT_TRUE(skip->isChecked());
            ASSERT_TRUE(importovat->isEnabled());
            EXPECT_EQ(ctl<QLabel>(d, "Summary")->text(),
                      u"Uloží sa jedincov: 2, vynechá sa riadkov s problémom: 1."_s);
            importovat->setFocus();
            QTest::keyClick(importovat, Qt::Key_Return);
            if (d->isVisible())
                d->reject();
        });
        ctl<QAction>(&mainWindow(), "ImportCSV1")->trigger();
        EXPECT_TRUE(shown);
        EXPECT_EQ(ui::testing::messages(), QStringList{u"Uložených jedincov: 2."_s});
        // The list was loaded again.
        EXPECT_EQ(listNumbers(), (QStringList{u"A1"_s, u"B1"_s, u"B2"_s}));
    });
    EXPECT_EQ(db.scalar(Sql(u"select concat(id_chovatel,' ',pohlavie) from kalvenor "
                            u"where cislo = 'B1'")),
              u"%1 0"_s.arg(novak));
    EXPECT_EQ(db.scalar(Sql(u"select concat(id_chovatel,' ',pohlavie) from kalvenor "
                            u"where cislo = 'B2'")),
              u"-1 0"_s);
    EXPECT_EQ(auditTexts(db), u"Vloženie jedinca B1|Vloženie jedinca B2"_s);
}

TEST(CsvMenu, AHostileFileIsRefusedWithAMessageAndNoWindow)
{
    TestDatabase db;
    const QString dir = scratchDir(u"hostile"_s);
    writeBytes(dir + u"/zle.csv"_s, "\xC4\x8C\xC3\xADslo;Meno\r\n1;\"Rex\r\n2;Ann\r\n");
    runLoggedIn(db, [&] {
        ui::testing::fileName(dir + u"/zle.csv"_s);
        ctl<QAction>(&mainWindow(), "ImportCSV1")->trigger();
        EXPECT_EQ(ui::testing::messages(),
                  QStringList{u"Úvodzovky otvorené na riadku 2 sa do konca súboru nezatvorili."_s});
        EXPECT_EQ(listNumbers(), QStringList());
    });
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"0"_s);
}
