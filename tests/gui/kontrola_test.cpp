// "Chov > Kontrola rodokmeňa" on a small register through the real menu: both
// lists, the editor from them with the keyboard and the mouse, the lists read
// again after a save, and a user who may not change data.
#include "app/program.h"
#include "breeding/kontrola.h"
#include "data/query.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "ui/records.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

void smallRegister(TestDatabase& db)
{
    Query q(db.admin());
    q.add(Sql(u"insert into kalvenor(cislo,meno,otec,matka,pohlavie,akt) Values"
              u"('M','Arno',NULL,NULL,0,1),('F','Bela',NULL,NULL,1,1),"
              u"('S1','Cyril','M','F',0,1),('S2','Dora','M','F',1,1),"
              u"('I','Eso','S1','S2',0,1),('K','Fero','F','X9',0,1)"));
    q.exec();
}

QStringList column(const QTableView* v, int c)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->index(r, c).data().toString();
    return out;
}

// Waits for the pedigree read on its worker: the list has rows.
bool filled(const QTableView* v)
{
    return QTest::qWaitFor([v] { return v->model()->rowCount() > 0; }, 10000);
}

void doubleClick(QTableView* v, int row)
{
    const QPoint at = v->visualRect(v->model()->index(row, 1)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
}

// Opens the window through the menu, runs `act` on it once it is up and closes it.
void fromMenu(std::function<void(QDialog*)> act)
{
    bool shown = false;
    ui::testing::dialog([&shown, act](QDialog* d) {
        shown = d->isVisible();
        QApplication::setActiveWindow(d);
        act(d);
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible()) << "Escape closes it";
    });
    QAction* menu = ctl<QAction>(&mainWindow(), "Kontrolarodokmena1");
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(ctl<QMenu>(&mainWindow(), "Chov1")->title(), u"C&hov"_s);
    menu->trigger();
    EXPECT_TRUE(shown) << "the window did not open";
}

} // namespace

TEST(Kontrola, ListsOpenTheEditorAndAreReadAgainAfterASave)
{
    TestDatabase db;
    smallRegister(db);
    int edited = 0;
    runLoggedIn(db, [&] {
        fromMenu([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), u"Kontrola rodokmeňa"_s);
            auto* problems = ctl<QTableView>(d, "ListView1");
            auto* coefficients = ctl<QTableView>(d, "ListView2");
            EXPECT_EQ(problems->accessibleName(), u"Problémy"_s);
            EXPECT_EQ(coefficients->accessibleName(), u"Koeficienty inbrídingu"_s);
            ASSERT_TRUE(filled(problems));
            EXPECT_EQ(column(problems, 0), (QStringList{u"K"_s, u"K"_s}));
            EXPECT_EQ(column(problems, 2), (QStringList{u"Otec „F“ má zapísané pohlavie samica"_s,
                                                        u"Matka „X9“ nie je v registri"_s}));
            EXPECT_EQ(ctl<QLabel>(d, "Label1")->text(),
                      u"Jedincov v registri: 6   ·   problémov: 2"_s);

            // With the keyboard: Alt+K shows the coefficients, the heading
            // twice puts the most inbred first.
            QTest::keyClick(d, Qt::Key_K, Qt::AltModifier);
            EXPECT_EQ(ctl<QTabWidget>(d, "PageControl1")->currentIndex(), 1);
            EXPECT_EQ(QApplication::focusWidget(), coefficients);
            EXPECT_EQ(nextTabStop(coefficients), ctl<QPushButton>(d, "BitBtn2"));
            EXPECT_EQ(nextTabStop(ctl<QPushButton>(d, "BitBtn2")), ctl<QPushButton>(d, "Button1"));
            ASSERT_TRUE(filled(coefficients));
            QHeaderView* heading = coefficients->horizontalHeader();
            for (int click = 0; click < 2; ++click)
                QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                                  QPoint(heading->sectionViewportPosition(2) + 5, 5));
            EXPECT_EQ(column(coefficients, 0).first(), u"I"_s);
            EXPECT_EQ(column(coefficients, 2).first(), u"25,00 %"_s);

            // A double click opens the editor on the row; the saved name shows
            // once the pedigree was read again, on the same row.
            Tjedinec* ed = program()->jedinec();
            QTimer::singleShot(0, ed, [&] {
                ++edited;
                QApplication::setActiveWindow(ed);
                EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"I"_s);
                auto* meno = ctl<QLineEdit>(ed, "meno");
                meno->clear();
                typeText(meno, u"Esko"_s);
                ui::testing::answer(true); // without a breeder
                ctl<QPushButton>(ed, "BitBtn1")->click();
                if (ed->isVisible())
                    ed->reject();
            });
            doubleClick(coefficients, 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return column(coefficients, 1).contains(u"Esko"_s); },
                                        10000));
            const QModelIndexList selected = coefficients->selectionModel()->selectedRows();
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().data().toString(), u"I"_s);

            // Enter on a problem row opens the editor on its individual.
            QApplication::setActiveWindow(d);
            QTest::keyClick(d, Qt::Key_P, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), problems);
            problems->selectRow(1);
            QTimer::singleShot(0, ed, [&] {
                ++edited;
                EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"K"_s);
                ed->reject();
            });
            QTest::keyClick(problems, Qt::Key_Return);
        });
        EXPECT_TRUE(listNumbers().contains(u"I"_s));
    });
    EXPECT_EQ(edited, 2);
    Query q(db.admin());
    q.add(Sql(u"select meno from kalvenor where cislo = 'I'"));
    q.open();
    EXPECT_EQ(q.text(u"meno"), u"Esko"_s);
}

TEST(Kontrola, OnlyReadsForAUserWhoMayNotChangeData)
{
    TestDatabase db;
    smallRegister(db);
    bool opened = false;
    runLoggedIn(db, {.meno = u"citatel"_s, .breeder = -2}, [&] {
        fromMenu([&](QDialog* d) {
            auto* problems = ctl<QTableView>(d, "ListView1");
            ASSERT_TRUE(filled(problems));
            problems->selectRow(0);
            EXPECT_FALSE(ctl<QPushButton>(d, "BitBtn2")->isEnabled());
            Tjedinec* ed = program()->jedinec();
            QTimer::singleShot(0, ed, [&] {
                opened = ed->isVisible();
                if (opened)
                    ed->reject();
            });
            doubleClick(problems, 0);
            QTest::keyClick(problems, Qt::Key_Return);
            QApplication::processEvents();
        });
    });
    EXPECT_FALSE(opened);
}
