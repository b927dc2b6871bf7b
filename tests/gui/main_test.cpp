#include "app/program.h"
#include "register/hladajlistview.h"
#include "register/listmodel.h"
#include "register/main.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

QSet<QString> numberSet()
{
    const QStringList n = listNumbers();
    return QSet<QString>(n.begin(), n.end());
}

void clickHeader(int column)
{
    QHeaderView* h = ctl<QTableView>(&mainWindow(), "ListView1")->horizontalHeader();
    const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

void selectRow(int row)
{
    QTableView* v = ctl<QTableView>(&mainWindow(), "ListView1");
    v->selectionModel()->setCurrentIndex(
        v->model()->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void chooseBreeder(const QString& caption)
{
    QComboBox* c = ctl<QComboBox>(&mainWindow(), "chovatel");
    const int i = c->findText(caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

QColor colourOf(int row, int column)
{
    return listModel()->data(listModel()->index(row, column), Qt::ForegroundRole).value<QColor>();
}

// Two breeders with active and inactive animals, animals without a breeder,
// and one whose breeder no longer exists.
void fillRegister(TestDatabase& db)
{
    const int alfa = addBreeder(db, u"Alfa"_s, u"Nitra"_s);
    const int beta = addBreeder(db, u"Beta O'Neill"_s, u"Žilina"_s);
    addIndividual(db, {u"A1"_s, u"Ab"_s, alfa, 1});
    addIndividual(db, {u"A2"_s, u"Ac"_s, alfa, 0});
    addIndividual(db, {u"B1"_s, u"Bb"_s, beta, 1});
    addIndividual(db, {u"N1"_s, u"Nb"_s, -1, 1});
    addIndividual(db, {u"N2"_s, u"Nc"_s, -1, 0});
    addIndividual(db, {u"X1"_s, u"Xb"_s, 99, 1});
}

} // namespace

TEST(MainList, FilterMatrix)
{
    TestDatabase db;
    fillRegister(db);
    addUser(db, {.meno = u"u"_s, .breeder = 0, .data = true});
    useSettings(db);
    struct Case {
        int radio; // 1 Aktívni, 2 Neaktívni, 3 Všetky
        QString breeder;
        QSet<QString> rows;
    };
    const Case cases[] = {
        {1, u"Alfa, Nitra"_s, {u"A1"_s}},
        {2, u"Alfa, Nitra"_s, {u"A2"_s}},
        {3, u"Alfa, Nitra"_s, {u"A1"_s, u"A2"_s}},
        {1, u"*** Bez rozdielu"_s, {u"A1"_s, u"B1"_s, u"N1"_s, u"X1"_s}},
        {2, u"*** Bez rozdielu"_s, {u"A2"_s, u"N2"_s}},
        {3, u"*** Bez rozdielu"_s, {u"A1"_s, u"A2"_s, u"B1"_s, u"N1"_s, u"N2"_s, u"X1"_s}},
        {1, u"*** Neudaný chovateľ"_s, {u"N1"_s}},
        {2, u"*** Neudaný chovateľ"_s, {u"N2"_s}},
        {3, u"*** Neudaný chovateľ"_s, {u"N1"_s, u"N2"_s}},
        {3, u"Beta O'Neill, Žilina"_s, {u"B1"_s}},
    };
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        TMain& m = mainWindow();
        // Breeder 0 matches no entry: nothing selected, every active animal shown.
        EXPECT_EQ(ctl<QComboBox>(&m, "chovatel")->currentIndex(), -1);
        EXPECT_TRUE(ctl<QComboBox>(&m, "chovatel")->currentText().isEmpty());
        EXPECT_EQ(ctl<QComboBox>(&m, "chovatel")->count(), 4);
        EXPECT_EQ(numberSet(), (QSet<QString>{u"A1"_s, u"B1"_s, u"N1"_s, u"X1"_s}));
        EXPECT_EQ(listNumbers(), (QStringList{u"A1"_s, u"B1"_s, u"N1"_s, u"X1"_s})); // by number
        for (const Case& c : cases) {
            chooseBreeder(c.breeder);
            QRadioButton* r = c.radio == 1   ? ctl<QRadioButton>(&m, "RadioButton1")
                              : c.radio == 2 ? ctl<QRadioButton>(&m, "RadioButton2")
                                             : ctl<QRadioButton>(&m, "RadioButton3");
            QTest::mouseClick(r, Qt::LeftButton);
            EXPECT_EQ(numberSet(), c.rows) << c.radio << " " << c.breeder.toStdString() << " "
                                           << ui::testing::messages().join(u'|').toStdString();
        }
        // A click on the checked button reloads too.
        addIndividual(db, {u"B2"_s, u"Bc"_s, 2, 1});
        QTest::mouseClick(ctl<QRadioButton>(&m, "RadioButton3"), Qt::LeftButton);
        EXPECT_TRUE(numberSet().contains(u"B2"_s));
    });
    runProgramFor(script);
}

TEST(MainList, UsersWithoutBreederStartOnTheirEntry)
{
    TestDatabase db;
    fillRegister(db);
    addUser(db, {.meno = u"u"_s, .breeder = -1, .data = true});
    useSettings(db);
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        EXPECT_EQ(ctl<QComboBox>(&mainWindow(), "chovatel")->currentText(),
                  u"*** Neudaný chovateľ"_s);
        EXPECT_EQ(listNumbers(), QStringList{u"N1"_s});
        EXPECT_EQ(ctl<QPushButton>(&mainWindow(), "BitBtn4")->text(), u"Hľadaj - Číslo"_s);
    });
    runProgramFor(script);
}

TEST(MainList, SortingByHeadingClicks)
{
    TestDatabase db;
    const QStringList order = {u"1"_s, u"2"_s, u"10"_s, u"9"_s};
    const QStringList names = {u"Čert"_s, u"alfa"_s, u"Alfa"_s, u"Beta"_s};
    for (int i = 0; i < order.size(); ++i)
        addIndividual(db, {order[i], names[i]});
    addUser(db, {.meno = u"u"_s, .data = true});
    useSettings(db);
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        TMain& m = mainWindow();
        chooseBreeder(u"*** Bez rozdielu"_s);
        EXPECT_EQ(listNumbers(), (QStringList{u"1"_s, u"10"_s, u"2"_s, u"9"_s})); // server order
        clickHeader(1);
        EXPECT_EQ(listNumbers(), (QStringList{u"1"_s, u"10"_s, u"2"_s, u"9"_s}));
        EXPECT_EQ(colourOf(0, 1), QColor(0, 0, 128));
        EXPECT_EQ(colourOf(0, 2), QColor(Qt::black));
        clickHeader(1);
        EXPECT_EQ(listNumbers(), (QStringList{u"9"_s, u"2"_s, u"10"_s, u"1"_s}));
        // "Meno" twice, then "Číslo": each column keeps its own direction.
        clickHeader(2);
        // alfa, Alfa, Beta, Čert: small before capital, Č after C.
        EXPECT_EQ(listNumbers(), (QStringList{u"2"_s, u"10"_s, u"9"_s, u"1"_s}));
        clickHeader(2);
        clickHeader(1);
        EXPECT_EQ(listNumbers(), (QStringList{u"1"_s, u"10"_s, u"2"_s, u"9"_s}));
        EXPECT_EQ(m.searchColumn(), 1);
        EXPECT_EQ(ctl<QPushButton>(&m, "BitBtn4")->text(), u"Hľadaj - Číslo"_s);
        clickHeader(2);
        EXPECT_EQ(ctl<QPushButton>(&m, "BitBtn4")->text(), u"Hľadaj - Meno"_s);
        EXPECT_EQ(colourOf(0, 2), QColor(0, 0, 128));
        // A reload restores the query's order and black text; directions are kept.
        QTest::mouseClick(ctl<QRadioButton>(&m, "RadioButton1"), Qt::LeftButton);
        EXPECT_EQ(m.sortColumn(), 0);
        EXPECT_EQ(colourOf(0, 2), QColor(Qt::black));
        EXPECT_EQ(listNumbers(), (QStringList{u"1"_s, u"10"_s, u"2"_s, u"9"_s}));
        clickHeader(0);
        EXPECT_EQ(ctl<QPushButton>(&m, "BitBtn4")->text(), u"Hľadaj - "_s);
    });
    runProgramFor(script);
}

TEST(MainList, HeadingClicksWithAndWithoutRanksKeepTheSelection)
{
    // Equal names, case variants, diacritics, the Slovak "ch" and an empty name.
    TestDatabase db;
    const QStringList names = {u"chrt"_s, u"hus"_s,  u"Chrt"_s, u""_s,   u"čap"_s,
                               u"cap"_s,  u"Alfa"_s, u"alfa"_s, u"hus"_s};
    for (int i = 0; i < names.size(); ++i)
        addIndividual(db, {QString::number(i + 1), names[i]});
    addUser(db, {.meno = u"u"_s, .data = true});
    useSettings(db);
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        TMain& m = mainWindow();
        // Twice: at once after the load (ranks possibly not there yet) and
        // after a reload with the ranks built.
        for (const bool ranked : {false, true}) {
            chooseBreeder(u"*** Bez rozdielu"_s);
            if (ranked) {
                ASSERT_TRUE(QTest::qWaitFor([] { return listModel()->ranksReady(); }, 20000));
            }
            const QString why = ranked ? u"ranked"_s : u"after the load"_s;
            const QStringList numbers = listNumbers();
            ASSERT_EQ(numbers.size(), names.size());
            selectRow(int(numbers.indexOf(u"5"_s)));
            // Every column's direction is the window's: a reload keeps them,
            // so the second round starts descending where the first ended up.
            struct Click {
                int column;
                QStringList order;
            };
            const QList<Click> up = {
                {2, {u"4"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"2"_s, u"9"_s, u"1"_s, u"3"_s}},
                {2, {u"3"_s, u"1"_s, u"2"_s, u"9"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"4"_s}},
                {1, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}},
                {1, {u"9"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s}},
                // Equal names keep the current order: hus 9 before hus 2 now.
                {2, {u"4"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"9"_s, u"2"_s, u"1"_s, u"3"_s}},
            };
            const QList<Click> down = {
                {2, {u"3"_s, u"1"_s, u"2"_s, u"9"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"4"_s}},
                {2, {u"4"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"2"_s, u"9"_s, u"1"_s, u"3"_s}},
                {1, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}},
                {1, {u"9"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s}},
                {2, {u"3"_s, u"1"_s, u"9"_s, u"2"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"4"_s}},
            };
            for (const Click& c : ranked ? down : up) {
                clickHeader(c.column);
                EXPECT_EQ(listNumbers(), c.order) << why.toStdString() << " " << c.column;
                EXPECT_EQ(m.selectedNumber(), u"5"_s) << why.toStdString();
            }
        }
    });
    runProgramFor(script);
}

TEST(MainList, CommandsFollowRightsAndSelection)
{
    struct Case {
        bool data, tlac;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        TestDatabase db;
        addIndividual(db, {u"1"_s, u"a"_s});
        addUser(db, {.meno = u"u"_s, .data = c.data, .tlac = c.tlac});
        useSettings(db);
        ModalScript script;
        loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
            TMain& m = mainWindow();
            chooseBreeder(u"*** Bez rozdielu"_s);
            EXPECT_EQ(ctl<QPushButton>(&m, "Button1")->isEnabled(), c.data);
            EXPECT_FALSE(ctl<QPushButton>(&m, "Button2")->isEnabled());
            EXPECT_FALSE(ctl<QPushButton>(&m, "BitBtn1")->isEnabled());
            EXPECT_TRUE(ctl<QPushButton>(&m, "Button5")->isEnabled());
            EXPECT_TRUE(ctl<QPushButton>(&m, "BitBtn4")->isEnabled());
            selectRow(0);
            for (QPushButton* b : {ctl<QPushButton>(&m, "Button1"), ctl<QPushButton>(&m, "Button2"),
                                   ctl<QPushButton>(&m, "foto1"), ctl<QPushButton>(&m, "Button4")})
                EXPECT_EQ(b->isEnabled(), c.data) << b->objectName().toStdString();
            for (QPushButton* b :
                 {ctl<QPushButton>(&m, "BitBtn1"), ctl<QPushButton>(&m, "BitBtn3"),
                  ctl<QPushButton>(&m, "Button3"), ctl<QPushButton>(&m, "BitBtn2")})
                EXPECT_EQ(b->isEnabled(), c.tlac) << b->objectName().toStdString();
            if (!c.data) {
                // Neither a double click nor Enter opens the editor.
                const QRect cell =
                    ctl<QTableView>(&m, "ListView1")->visualRect(listModel()->index(0, 1));
                QTest::mouseDClick(ctl<QTableView>(&m, "ListView1")->viewport(), Qt::LeftButton, {},
                                   cell.center());
                QTest::keyClick(ctl<QTableView>(&m, "ListView1"), Qt::Key_Return);
            }
        });
        runProgramFor(script);
        EXPECT_EQ(script.seen(), QStringList{u"prihlasenie"_s}) << c.data;
    }
}

TEST(MainList, DeleteAsksAndAudits)
{
    TestDatabase db;
    addIndividual(db, {u"SK-7"_s, u"a"_s});
    addIndividual(db, {u"SK-8"_s, u"b"_s});
    addUser(db, {.meno = u"u"_s, .data = true});
    useSettings(db);
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        TMain& m = mainWindow();
        chooseBreeder(u"*** Bez rozdielu"_s);
        selectRow(0);
        ui::testing::answer(false);
        ctl<QPushButton>(&m, "Button4")->click();
        ASSERT_EQ(ui::testing::questions().size(), 1);
        EXPECT_EQ(ui::testing::questions()[0].title, u"potvrdenie"_s);
        EXPECT_EQ(ui::testing::questions()[0].text,
                  u"Chcete odstrániť jedinca SK-7 z databázy ?"_s);
        EXPECT_FALSE(ui::testing::questions()[0].withIcon);
        EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"2"_s);
        EXPECT_EQ(db.scalar(Sql(u"select count(*) from log where akcia like 'Vymazanie%'")),
                  u"0"_s);

        ui::testing::answer(true);
        ctl<QPushButton>(&m, "Button4")->click();
        EXPECT_EQ(db.scalar(Sql(u"select group_concat(cislo) from kalvenor")), u"SK-8"_s);
        EXPECT_EQ(db.scalar(Sql(u"select akcia from log where akcia like 'Vymazanie%'")),
                  u"Vymazanie jedinca SK-7"_s);
        EXPECT_EQ(listNumbers(), QStringList{u"SK-8"_s});
        EXPECT_FALSE(m.selectedId().has_value());
    });
    runProgramFor(script);
}

TEST(MainList, QuickSearchPopup)
{
    TestDatabase db;
    for (const QString& n : {u"101"_s, u"1020"_s, u"205"_s})
        addIndividual(db, {n, u"x"_s});
    addUser(db, {.meno = u"u"_s, .data = false});
    useSettings(db);
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        TMain& m = mainWindow();
        chooseBreeder(u"*** Bez rozdielu"_s);
        THladaj_listview* h = program()->hladajListview();
        ctl<QPushButton>(&m, "BitBtn4")->click();
        EXPECT_TRUE(h->isVisible());
        EXPECT_EQ(h->windowTitle(), u"Číslo"_s);
        struct Step {
            QString typed;
            QString selected;
        };
        const Step steps[] = {{u"1"_s, u"101"_s}, {u"0"_s, u"101"_s}, {u"2"_s, u"1020"_s}};
        for (const Step& s : steps) {
            QTest::keyClicks(ctl<QLineEdit>(h, "Edit1"), s.typed);
            EXPECT_EQ(m.selectedNumber(), s.selected)
                << ctl<QLineEdit>(h, "Edit1")->text().toStdString();
        }
        ctl<QLineEdit>(h, "Edit1")->setText(u"2"_s);
        EXPECT_EQ(m.selectedNumber(), u"205"_s);
        ctl<QLineEdit>(h, "Edit1")->setText(u"3"_s);
        EXPECT_EQ(m.selectedNumber(), u"205"_s); // no match: selection stays
        ctl<QLineEdit>(h, "Edit1")->clear();
        EXPECT_EQ(m.selectedNumber(), u"101"_s); // empty text: the first row
        QTest::keyClick(ctl<QLineEdit>(h, "Edit1"), Qt::Key_Escape);
        EXPECT_FALSE(h->isVisible());
        // Opening again empties the field; Enter hides it and (without the right) opens nothing.
        ctl<QPushButton>(&m, "BitBtn4")->click();
        EXPECT_TRUE(ctl<QLineEdit>(h, "Edit1")->text().isEmpty());
        QTest::keyClick(ctl<QLineEdit>(h, "Edit1"), Qt::Key_Return);
        EXPECT_FALSE(h->isVisible());
    });
    runProgramFor(script);
    EXPECT_EQ(script.seen(), QStringList{u"prihlasenie"_s});
}

TEST(MainList, FailedFirstLoadIsRetriedAfterAnotherWindowOnly)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s});
    addUser(db, {.meno = u"u"_s, .sprava = true, .data = true});
    useSettings(db);
    db.admin().exec(Sql(u"RENAME TABLE kalvenor TO kalvenor_away"));
    int messagesAfterFailure = -1;
    bool loadedAfterDialog = false;
    ModalScript script;
    script.then([&](QWidget* w) {
        attemptLogin(w, u"u"_s, u"heslo"_s);
        QTimer::singleShot(300, [&] {
            // The load failed once and was not repeated after its own message.
            messagesAfterFailure = int(ui::testing::messages().size());
            EXPECT_FALSE(mainWindow().listLoaded());
            db.admin().exec(Sql(u"RENAME TABLE kalvenor_away TO kalvenor"));
            ctl<QAction>(&mainWindow(), "Databaza1")->trigger(); // another window of the program
        });
    });
    script.then([&](QWidget* w) {
        w->close();
        // The window system gives the main window the activation back.
        mainWindow().activateWindow();
        QTimer::singleShot(300, [&] {
            loadedAfterDialog = mainWindow().listLoaded();
            mainWindow().close();
        });
    });
    runProgramFor(script);
    EXPECT_EQ(messagesAfterFailure, 1);
    EXPECT_TRUE(loadedAfterDialog);
}
