// Each window's controls right after opening, compared with tests/golden/*.txt.
// A change of a caption, limit or state shows as a diff of the golden file.

#include "app/program.h"
#include "data/query.h"
#include "picture/jpeg.h"
#include "register/foto.h"
#include "register/hladajlistview.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "reports/tlac.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"
#include "support/widgettree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

void exec(TestDatabase& db, const Sql& sql)
{
    Query q(db.admin());
    q.add(sql);
    q.exec();
}

// Fixed data only, so the dumps hold no names or numbers that change between runs.
void smallRegister(TestDatabase& db)
{
    exec(db, Sql(u"insert into chovatelia(id_chovatel,nazov,adresa) Values"
                 u"(3,'Ján Ďurčo','Nitra'),(5,'Mária Šťastná','Hlavná 5, Žilina')"));
    exec(db, Sql(u"insert into kalvenor(cislo,meno,rasa,farba,otec,matka,popis,pohlavie,akt,zivy,"
                 u"web,id_chovatel) Values"
                 u"('M1','Arno','Merino','hnedá',NULL,NULL,NULL,0,1,1,1,3),"
                 u"('F1','Bela','Merino','biela',NULL,NULL,NULL,1,1,1,1,3),"
                 u"('C1','Cyril','Merino','plavá','M1','F1','prvý\r\ndruhý',1,1,0,1,5),"
                 u"('I1','Eso',NULL,'čierna',NULL,NULL,NULL,0,0,1,0,3)"));
    Query q(db.admin());
    q.add(Sql(u"select id_jedinec,foto from kalvenor where cislo = 'C1'"));
    q.open();
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    q.setBlob(u"foto", jpeg::encode(img));
    q.post();
    addUser(db, {.meno = u"janko"_s,
                 .breeder = -2,
                 .sprava = true,
                 .data = true,
                 .tlac = true,
                 .nazov = u"Janko Hraško"_s});
    useSettings(db);
}

// Opens the editor from the main window ("Nový", or "Upraviť" on the row of
// that number), dumps it once it is up and closes it.
void dumpEditor(const QString& row, const QString& golden)
{
    TMain* m = &mainWindow();
    if (!row.isEmpty()) {
        QTableView* list = ctl<QTableView>(m, "ListView1");
        const QModelIndexList hits = list->model()->match(
            list->model()->index(0, 1), Qt::DisplayRole, row, 1, Qt::MatchExactly);
        ASSERT_FALSE(hits.isEmpty()) << row.toStdString();
        list->selectRow(hits.first().row());
    }
    Tjedinec* ed = program()->jedinec();
    bool dumped = false;
    QTimer::singleShot(0, ed, [&] {
        dumped = ed->isVisible();
        expectTree(ed, golden);
        ed->reject();
    });
    ctl<QPushButton>(m, row.isEmpty() ? "Button1" : "Button2")->click();
    EXPECT_TRUE(dumped) << golden.toStdString();
}

// Dumps the next window shown through ui::exec once it is up, then `next`
// (which may open another window from it) runs and the window is closed.
void dumpNext(const QString& golden, std::function<void(QDialog*)> next = {})
{
    ui::testing::dialog([golden, next](QDialog* d) {
        expectTree(d, golden);
        if (next)
            next(d);
        d->reject();
    });
}

void selectCaption(QWidget* window, const QString& caption)
{
    QTableView* v = ctl<QTableView>(window, "ListView1");
    const QModelIndexList hits =
        v->model()->match(v->model()->index(0, 0), Qt::DisplayRole, caption, 1, Qt::MatchExactly);
    ASSERT_FALSE(hits.isEmpty()) << caption.toStdString();
    v->selectRow(hits.first().row());
}

} // namespace

TEST(Layout, LoginAndDatabaseDialogs)
{
    useSettings(u"127.0.0.1:1"_s, u"kalvenor"_s, u"nikto"_s, u"x"_s);
    ModalScript script;
    script
        .then([](QWidget* w) {
            expectTree(w, u"prihlasenie"_s);
            w->close();
        })
        .then([](QWidget* w) {
            expectTree(w, u"databaza"_s);
            QTest::keyClick(w, Qt::Key_Escape);
        });
    runProgramFor(script);
    EXPECT_EQ(script.seen(), (QStringList{u"prihlasenie"_s, u"databaza"_s}));
}

TEST(Layout, MainWindowAfterLogin)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ran = true;
        expectTree(&mainWindow(), u"main"_s);
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, IndividualEditorNewAndChange)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ran = true;
        dumpEditor({}, u"jedinec-new"_s);
        waitForPedigree();
        dumpEditor(u"C1"_s, u"jedinec-change"_s);
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, QuickSearchPopup)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ran = true;
        ctl<QPushButton>(&mainWindow(), "BitBtn4")->click();
        THladaj_listview* h = program()->hladajListview();
        ASSERT_TRUE(h->isVisible());
        expectTree(h, u"hladaj"_s);
        QTest::keyClick(ctl<QLineEdit>(h, "Edit1"), Qt::Key_Escape);
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, PhotoWindow)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool dumped = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        QTableView* list = ctl<QTableView>(&mainWindow(), "ListView1");
        const QModelIndexList hits = list->model()->match(
            list->model()->index(0, 1), Qt::DisplayRole, u"C1"_s, 1, Qt::MatchExactly);
        ASSERT_FALSE(hits.isEmpty());
        list->selectRow(hits.first().row());
        ui::testing::dialog([&](QDialog* d) {
            dumped = d == program()->foto() && d->isVisible();
            expectTree(d, u"foto"_s);
            d->reject();
        });
        ctl<QPushButton>(&mainWindow(), "foto1")->click();
    });
    runProgramFor(script);
    EXPECT_TRUE(dumped);
}

TEST(Layout, ReportSettings)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ui::testing::dialog([&](QDialog* d) {
            ran = true;
            expectTree(d, u"zostavy"_s);
            d->reject();
        });
        ctl<QAction>(&mainWindow(), "Zostavy1")->trigger();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, OutputDialog)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ui::testing::dialog([&](QDialog* d) {
            ran = true;
            expectTree(d, u"tlac"_s);
            d->reject();
        });
        program()->tlac()->choose();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, AdministrationWindows)
{
    TestDatabase db;
    smallRegister(db);
    addUser(db, {.meno = u"spravca"_s, .uziv = true, .nazov = u"Správca"_s});
    exec(db, Sql(u"insert into log(id_uzivatel,akcia,cas) select id_uzivatel,'Zmena jedinca C1',"
                 u"'5.3.2009 7:04:09' from pristup where meno = 'janko'"));
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"spravca"_s, u"heslo"_s, [&] {
        ran = true;
        dumpNext(u"chovatelia"_s, [](QDialog* list) {
            selectCaption(list, u"Ján Ďurčo, Nitra"_s);
            dumpNext(u"chovatel"_s);
            ctl<QPushButton>(list, "BitBtn2")->click();
        });
        ctl<QAction>(&mainWindow(), "Chovatelia1")->trigger();
        dumpNext(u"uzivatelia"_s, [](QDialog* list) {
            selectCaption(list, u"Janko Hraško"_s);
            dumpNext(u"uzivatel"_s);
            ctl<QPushButton>(list, "BitBtn2")->click();
            dumpNext(u"historia"_s);
            ctl<QPushButton>(list, "BitBtn4")->click();
        });
        ctl<QAction>(&mainWindow(), "Uzivatelia1")->trigger();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, PedigreeCheckWindow)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ui::testing::dialog([&](QDialog* d) {
            ran = true;
            // Once the pedigree, read on its worker, is there.
            const QTableView* coefficients = ctl<QTableView>(d, "ListView2");
            EXPECT_TRUE(
                QTest::qWaitFor([coefficients] { return coefficients->model()->rowCount() == 4; }));
            expectTree(d, u"kontrola"_s);
            d->reject();
        });
        ctl<QAction>(&mainWindow(), "Kontrolarodokmena1")->trigger();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, TrialMatingWindow)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ui::testing::dialog([&](QDialog* d) {
            ran = true;
            // A father and his daughter, once the pedigree is there.
            auto* otec = ctl<QComboBox>(d, "otec");
            auto* matka = ctl<QComboBox>(d, "matka");
            EXPECT_TRUE(QTest::qWaitFor([otec] { return otec->count() > 0; }));
            otec->setCurrentIndex(otec->findText(u"M1  Arno"_s));
            matka->setCurrentIndex(matka->findText(u"C1  Cyril"_s));
            expectTree(d, u"skusobneparenie"_s);
            d->reject();
        });
        ctl<QAction>(&mainWindow(), "Skusobneparenie1")->trigger();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, RelativesWindow)
{
    TestDatabase db;
    smallRegister(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ui::testing::dialog([&](QDialog* d) {
            ran = true;
            // Once the pedigree, read on its worker, is there.
            const QTableView* offspring = ctl<QTableView>(d, "ListView1");
            EXPECT_TRUE(
                QTest::qWaitFor([offspring] { return offspring->model()->rowCount() == 1; }));
            expectTree(d, u"potomkovia"_s);
            d->reject();
        });
        selectNumber(u"M1"_s);
        ctl<QAction>(&mainWindow(), "Potomkoviaasurodenci1")->trigger();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

TEST(Layout, ImportWindow)
{
    TestDatabase db;
    smallRegister(db);
    const QString file = scratchDir(u"layout-import"_s) + u"/jedinci.csv"_s;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(u"Číslo;Meno;Chovateľ;Pohlavie;Popis\r\nN1;Rex;Ján Ďurčo;pes;\"a\r\nb\"\r\n"
                u"M1;Dupla;;suka;\r\nN2;Lord;Novák;;\r\n"_s.toUtf8());
    }
    ModalScript script;
    bool ran = false;
    loginAndRun(script, u"janko"_s, u"heslo"_s, [&] {
        ui::testing::fileName(file);
        ui::testing::dialog([&](QDialog* d) {
            ran = true;
            expectTree(d, u"importcsv"_s);
            d->reject();
        });
        ctl<QAction>(&mainWindow(), "ImportCSV1")->trigger();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}
