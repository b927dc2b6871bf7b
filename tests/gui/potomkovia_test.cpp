// "Chov > Potomkovia a súrodenci" through the real menu on the selected row:
// the four lists with the keyboard alone, the editor from them, the lists
// read again after a save, and a user who may not change data.
#include "app/program.h"
#include "breeding/potomkovia.h"
#include "data/query.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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

// K names its parents in another case and with a trailing blank.
void family(TestDatabase& db)
{
    Query q(db.admin());
    q.add(Sql(u"insert into kalvenor(cislo,meno,otec,matka,pohlavie,akt) Values"
              u"('M','Arno',NULL,NULL,0,1),('F','Bela',NULL,NULL,1,1),"
              u"('S1','Cyril','M','F',0,1),('S2','Dora','M','F',1,1),"
              u"('I','Eso','S1','S2',0,1),('H','Hana','M',NULL,1,1),"
              u"('K','Fero','m ','f',0,1)"));
    q.exec();
}

QStringList column(const QTableView* v, int c)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->index(r, c).data().toString();
    return out;
}

bool filled(const QTableView* v)
{
    return QTest::qWaitFor([v] { return v->model()->rowCount() > 0; }, 10000);
}

// Opens the window through the menu on the row of that number, runs `act`
// on it once it is up and closes it with Escape.
void fromMenu(const QString& cislo, std::function<void(QDialog*)> act)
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
    selectNumber(cislo);
    QAction* menu = ctl<QAction>(&mainWindow(), "Potomkoviaasurodenci1");
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->text(), u"&Potomkovia a súrodenci"_s);
    menu->trigger();
    EXPECT_TRUE(shown) << "the window did not open";
}

} // namespace

TEST(Potomkovia, FourListsByKeyboardAndTheEditorFromThem)
{
    TestDatabase db;
    family(db);
    int edited = 0;
    runLoggedIn(db, [&] {
        fromMenu(u"S1"_s, [&](QDialog* d) {
            auto* offspring = ctl<QTableView>(d, "ListView1");
            ASSERT_TRUE(filled(offspring));
            EXPECT_EQ(d->windowTitle(), u"Potomkovia a súrodenci — S1 Cyril"_s);
            EXPECT_EQ(ctl<QLabel>(d, "Label1")->text(), u"Otec: M Arno   ·   matka: F Bela"_s);
            EXPECT_EQ(QApplication::focusWidget(), offspring);
            EXPECT_EQ(column(offspring, 0), QStringList{u"I"_s});
            EXPECT_EQ(column(offspring, 2), QStringList{u"Samec"_s});
            EXPECT_EQ(column(offspring, 3), QStringList{u"25,00 %"_s});

            // Each list by its tab's accelerator, the list focused at once.
            auto* tabs = ctl<QTabWidget>(d, "PageControl1");
            struct Page {
                Qt::Key key;
                const char* list;
                QString tab;
                QStringList numbers;
            };
            const QList<Page> pages{
                {Qt::Key_S, "ListView2", u"Úplní &súrodenci (2)"_s, {u"S2"_s, u"K"_s}},
                {Qt::Key_O, "ListView3", u"Polosúrodenci po &otcovi (1)"_s, {u"H"_s}},
                {Qt::Key_M, "ListView4", u"Polosúrodenci po &matke (0)"_s, {}},
                {Qt::Key_P, "ListView1", u"&Potomkovia (1)"_s, {u"I"_s}},
            };
            for (const Page& page : pages) {
                QTest::keyClick(d, page.key, Qt::AltModifier);
                auto* v = ctl<QTableView>(d, page.list);
                EXPECT_EQ(QApplication::focusWidget(), v) << page.list;
                EXPECT_EQ(tabs->tabText(tabs->currentIndex()), page.tab);
                EXPECT_EQ(column(v, 0), page.numbers) << page.list;
            }
            EXPECT_EQ(nextTabStop(offspring), ctl<QPushButton>(d, "BitBtn2"));
            EXPECT_EQ(nextTabStop(ctl<QPushButton>(d, "BitBtn2")), ctl<QPushButton>(d, "Button1"));

            // Enter on a full sibling opens the editor; the saved name shows
            // once the pedigree was read again.
            QTest::keyClick(d, Qt::Key_S, Qt::AltModifier);
            auto* full = ctl<QTableView>(d, "ListView2");
            Tjedinec* ed = program()->jedinec();
            QTimer::singleShot(0, ed, [&] {
                ++edited;
                QApplication::setActiveWindow(ed);
                EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"S2"_s);
                auto* meno = ctl<QLineEdit>(ed, "meno");
                meno->clear();
                typeText(meno, u"Dorka"_s);
                ui::testing::answer(true); // without a breeder
                ctl<QPushButton>(ed, "BitBtn1")->click();
                if (ed->isVisible())
                    ed->reject();
            });
            QTest::keyClick(full, Qt::Key_Return);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return column(full, 1).contains(u"Dorka"_s); }, 10000));
        });
    });
    EXPECT_EQ(edited, 1);
}

TEST(Potomkovia, OnlyReadsForAUserWhoMayNotChangeData)
{
    TestDatabase db;
    family(db);
    bool opened = false;
    runLoggedIn(db, {.meno = u"citatel"_s, .breeder = -2}, [&] {
        fromMenu(u"M"_s, [&](QDialog* d) {
            auto* offspring = ctl<QTableView>(d, "ListView1");
            ASSERT_TRUE(filled(offspring));
            EXPECT_EQ(column(offspring, 0), (QStringList{u"S1"_s, u"S2"_s, u"H"_s, u"K"_s}));
            EXPECT_FALSE(ctl<QPushButton>(d, "BitBtn2")->isEnabled());
            Tjedinec* ed = program()->jedinec();
            QTimer::singleShot(0, ed, [&] {
                opened = ed->isVisible();
                if (opened)
                    ed->reject();
            });
            QTest::keyClick(offspring, Qt::Key_Return);
            QApplication::processEvents();
        });
    });
    EXPECT_FALSE(opened);
}
