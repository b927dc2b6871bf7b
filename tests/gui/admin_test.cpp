// Breeders, users and history in their real windows, opened from the main
// menu, against the real server.
#include "admin/chovatel.h"
#include "admin/chovatelia.h"
#include "admin/historia.h"
#include "admin/users.h"
#include "admin/uzivatel.h"
#include "app/program.h"
#include "data/cp1250.h"
#include "data/query.h"
#include "register/main.h"
#include "session/password.h"
#include "session/session.h"
#include "ui/listview.h"
#include "ui/recordeditor.h"
#include "ui/textfield.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

const QColor kYellow(255, 255, 128);

// Logs in as this user (password "heslo") and runs the body on the loaded main window.
void runAs(TestDatabase& db, const UserSpec& who, std::function<void()> body)
{
    addUser(db, who);
    useSettings(db);
    ModalScript script;
    bool ran = false;
    loginAndRun(script, who.meno, u"heslo"_s, [&] {
        ran = true;
        body();
    });
    runProgramFor(script);
    EXPECT_TRUE(ran);
}

// The next window shown through ui::exec runs `act`; it is closed afterwards
// if the act left it open. Then `open` shows it.
void whileShown(std::function<void(QDialog*)> act, std::function<void()> open)
{
    bool shown = false;
    ui::testing::dialog([&shown, act](QDialog* d) {
        shown = d->isVisible();
        QApplication::setActiveWindow(d);
        // Closed also when the act fails, so a failure ends the test instead of hanging it.
        struct Close {
            QDialog* d;
            ~Close()
            {
                if (d->isVisible())
                    d->reject();
            }
        } close{d};
        try {
            act(d);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception: " << e.what();
        }
    });
    open();
    EXPECT_TRUE(shown) << "the window did not open";
}

void fromMenu(const char* entry, std::function<void(QDialog*)> act)
{
    whileShown(std::move(act), [entry] { ctl<QAction>(&mainWindow(), entry)->trigger(); });
}

void clickWhileShown(QWidget* window, const char* button, std::function<void(QDialog*)> act)
{
    whileShown(std::move(act), [window, button] { ctl<QPushButton>(window, button)->click(); });
}

QTableView* list(QWidget* w, const char* name = "ListView1")
{
    return ctl<QTableView>(w, name);
}

QStringList column(QTableView* v, int c)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->index(r, c).data().toString();
    return out;
}

void select(QTableView* v, const QString& caption)
{
    const int row = int(column(v, 0).indexOf(caption));
    ASSERT_GE(row, 0) << caption.toStdString();
    v->selectRow(row);
}

bool enabled(QWidget* w, const char* button)
{
    return ctl<QPushButton>(w, button)->isEnabled();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void breeders(TestDatabase& db)
{
    db.admin().exec(Sql(u"insert into chovatelia(id_chovatel,nazov,adresa,adresa1,popis) Values"
                        u"(-1,'Nikto','Nikde','',''),(2,'Alfa','','',''),(3,'Beta',NULL,'r2',"
                        u"'prvý\r\ndruhý'),(4,'Gama','Senec','','')"));
    addIndividual(db, {.cislo = u"1"_s, .breeder = 4, .akt = 0});
}

const UserSpec kAdmin{.meno = u"admin"_s, .uziv = true, .nazov = u"Správca"_s};
const UserSpec kPlain{.meno = u"eva"_s, .data = true, .nazov = u"Eva"_s};

} // namespace

TEST(Breeders, ListCountsEveryIndividualAndEnablesChangesByRightAndId)
{
    TestDatabase db;
    breeders(db);
    runAs(db, kAdmin, [&] {
        fromMenu("Chovatelia1", [&](QDialog* w) {
            EXPECT_EQ(w->windowTitle(), u"Chovatelia"_s);
            QTableView* v = list(w);
            EXPECT_EQ(column(v, 0),
                      (QStringList{u""_s, u"Alfa, "_s, u"Gama, Senec"_s, u"Nikto, Nikde"_s}));
            EXPECT_EQ(column(v, 1), (QStringList{u"0"_s, u"0"_s, u"1"_s, u"0"_s}));
            EXPECT_EQ(v->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                      Qt::AlignRight | Qt::AlignVCenter);
            // The name column takes what the count leaves.
            EXPECT_EQ(v->horizontalHeader()->sectionSize(0) + v->horizontalHeader()->sectionSize(1),
                      v->viewport()->width());
            EXPECT_TRUE(enabled(w, "BitBtn1"));
            EXPECT_FALSE(enabled(w, "BitBtn2"));
            EXPECT_FALSE(enabled(w, "BitBtn3"));
            select(v, u"Nikto, Nikde"_s); // id -1
            EXPECT_FALSE(enabled(w, "BitBtn2"));
            EXPECT_FALSE(enabled(w, "BitBtn3"));
            select(v, u"Alfa, "_s);
            EXPECT_TRUE(enabled(w, "BitBtn2"));
            EXPECT_TRUE(enabled(w, "BitBtn3"));

            // A breeder with an (inactive) individual: refused before any question.
            select(v, u"Gama, Senec"_s);
            ctl<QPushButton>(w, "BitBtn3")->click();
            EXPECT_EQ(ui::testing::messages(),
                      QStringList{u"Chovateľ má zadaných jedincov. Nemožno vymazať !"_s});
            EXPECT_TRUE(ui::testing::questions().isEmpty());

            // No deletes nothing; Yes deletes with its audit record and reloads.
            select(v, u"Alfa, "_s);
            ui::testing::answer(false);
            ctl<QPushButton>(w, "BitBtn3")->click();
            ASSERT_EQ(ui::testing::questions().size(), 1);
            EXPECT_EQ(ui::testing::questions()[0].title, u"Otázka"_s);
            EXPECT_EQ(ui::testing::questions()[0].text, u"Chcete vymazať chovateľa Alfa,  ?"_s);
            EXPECT_EQ(column(v, 0).size(), 4);
            EXPECT_TRUE(auditRecords(db).isEmpty());
            ui::testing::answer(true);
            ctl<QPushButton>(w, "BitBtn3")->click();
            EXPECT_EQ(column(v, 0), (QStringList{u""_s, u"Gama, Senec"_s, u"Nikto, Nikde"_s}));
            EXPECT_FALSE(enabled(w, "BitBtn2")); // no selection after a reload
            EXPECT_EQ(auditRecords(db), QStringList{u"Vymazanie chovateľa Alfa, "_s});

            // Escape closes the list ("close").
            QTest::keyClick(v, Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
        });
    });
}

TEST(Breeders, WithoutTheRightOnlyNewIsOpen)
{
    TestDatabase db;
    breeders(db);
    runAs(db, kPlain, [&] {
        fromMenu("Chovatelia1", [&](QDialog* w) {
            for (const QString& row : column(list(w), 0)) {
                select(list(w), row);
                EXPECT_FALSE(enabled(w, "BitBtn2")) << row.toStdString();
                EXPECT_FALSE(enabled(w, "BitBtn3")) << row.toStdString();
            }
            clickWhileShown(w, "BitBtn1", [](QDialog* ed) {
                typeText(ctl<QLineEdit>(ed, "nazov"), u"Delta"_s);
                ctl<QPushButton>(ed, "BitBtn1")->click();
            });
            EXPECT_TRUE(column(list(w), 0).contains(u"Delta, "_s));
        });
    });
    EXPECT_EQ(auditRecords(db), QStringList{u"Pridanie chovateľa Delta"_s});
}

TEST(BreederEditor, ChecksTheNameStoresAsTypedAndKeepsTheFormOnARefusal)
{
    TestDatabase db;
    breeders(db);
    runAs(db, kAdmin, [&] {
        auto* ed = program()->chovatel();
        fromMenu("Chovatelia1", [&](QDialog* w) {
            clickWhileShown(w, "BitBtn1", [&](QDialog* d) {
                EXPECT_EQ(d->windowTitle(), u"Chovateľ"_s);
                EXPECT_TRUE(ed->newBreeder);
                auto* nazov = ctl<QLineEdit>(d, "nazov");
                EXPECT_EQ(QApplication::focusWidget(), nazov);
                EXPECT_EQ(nazov->palette().color(QPalette::Base), kYellow);
                ctl<QLineEdit>(d, "adresa")->setFocus();
                EXPECT_NE(nazov->palette().color(QPalette::Base), kYellow);
                EXPECT_EQ(ctl<QLineEdit>(d, "adresa")->palette().color(QPalette::Base), kYellow);

                typeText(nazov, u"   "_s);
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_EQ(ui::testing::messages(), QStringList{u"Názov musí byť zadaný !!!"_s});
                EXPECT_TRUE(d->isVisible());
                EXPECT_FALSE(ed->breederSaved);

                // A taken name: refused, the form stays, the list will reload.
                nazov->setText(u"Gama"_s);
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_EQ(ui::testing::messages().last(),
                          u"Zadajte iný názov, tento už existuje !"_s);
                EXPECT_TRUE(d->isVisible());
                EXPECT_TRUE(ed->breederSaved);

                nazov->setText(u" Delta "_s);
                ctl<QLineEdit>(d, "adresa")->setText(u"Nitra"_s);
                ctl<QLineEdit>(d, "adresa1")->setText(u"Hlavná 1"_s);
                textfield::setMemoText(ctl<QPlainTextEdit>(d, "popis"), u"a\r\nb"_s);
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_FALSE(d->isVisible());
            });
            EXPECT_FALSE(ed->newBreeder);
            EXPECT_TRUE(column(list(w), 0).contains(u" Delta , Nitra"_s));

            // A change: the form is loaded; an existing name is accepted.
            select(list(w), u""_s); // Beta, whose address is NULL
            clickWhileShown(w, "BitBtn2", [&](QDialog* d) {
                EXPECT_FALSE(ed->newBreeder);
                EXPECT_EQ(ctl<QLineEdit>(d, "nazov")->text(), u"Beta"_s);
                EXPECT_EQ(ctl<QLineEdit>(d, "adresa")->text(), u""_s);
                EXPECT_EQ(ctl<QLineEdit>(d, "adresa1")->text(), u"r2"_s);
                EXPECT_EQ(textfield::memoText(ctl<QPlainTextEdit>(d, "popis")), u"prvý\r\ndruhý"_s);
                ctl<QLineEdit>(d, "nazov")->setText(u"Gama"_s);
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_FALSE(d->isVisible());
            });
            // Escape closes the editor without saving.
            select(list(w), u"Gama, Senec"_s);
            clickWhileShown(w, "BitBtn2", [&](QDialog* d) {
                ctl<QLineEdit>(d, "nazov")->setText(u"Zmenené"_s);
                QTest::keyClick(ctl<QLineEdit>(d, "nazov"), Qt::Key_Escape);
                EXPECT_FALSE(d->isVisible());
            });
        });
    });
    EXPECT_EQ(db.scalar(Sql(u"select concat(nazov,'|',adresa,'|',adresa1,'|',popis) from "
                            u"chovatelia where nazov = ' Delta '")),
              u" Delta |Nitra|Hlavná 1|a\r\nb"_s);
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from chovatelia where nazov = 'Gama'")), u"2"_s);
    EXPECT_EQ(auditRecords(db),
              (QStringList{u"Pridanie chovateľa  Delta "_s, u"Zmena chovateľa Gama"_s}));
}

TEST(Breeders, ARowDeletedElsewhereIsReportedAndLeavesNoAuditRecord)
{
    TestDatabase db;
    breeders(db);
    runAs(db, kAdmin, [&] {
        fromMenu("Chovatelia1", [&](QDialog* w) {
            auto gone = [&](int id) {
                db.admin().exec(Sql(u"delete from chovatelia where id_chovatel = ") << id);
            };
            // Opening it: no editor, a message, a reload.
            select(list(w), u"Alfa, "_s);
            gone(2);
            ctl<QPushButton>(w, "BitBtn2")->click();
            EXPECT_FALSE(program()->chovatel()->isVisible());
            ASSERT_EQ(ui::testing::messages().size(), 1);
            EXPECT_TRUE(ui::testing::messages()[0].startsWith(
                u"Chovateľ Alfa,  už v databáze neexistuje"_s));
            EXPECT_FALSE(column(list(w), 0).contains(u"Alfa, "_s));

            // Saving it.
            select(list(w), u"Nikto, Nikde"_s);
            select(list(w), u"Gama, Senec"_s);
            db.admin().exec(Sql(u"delete from kalvenor"));
            clickWhileShown(w, "BitBtn2", [&](QDialog* d) {
                gone(4);
                ctl<QPushButton>(d, "BitBtn1")->click();
            });
            EXPECT_EQ(ui::testing::messages().size(), 2);
            EXPECT_FALSE(column(list(w), 0).contains(u"Gama, Senec"_s));

            // Deleting it.
            select(list(w), u""_s);
            gone(3);
            ui::testing::answer(true);
            ctl<QPushButton>(w, "BitBtn3")->click();
            EXPECT_EQ(ui::testing::messages().size(), 3);
            EXPECT_EQ(column(list(w), 0), QStringList{u"Nikto, Nikde"_s});
        });
    });
    EXPECT_TRUE(auditRecords(db).isEmpty());
}

TEST(Users, WithoutTheRightOnlyTheOwnRowAndItsRightsStayAsStored)
{
    TestDatabase db;
    addUser(db, {.meno = u"adam"_s, .nazov = u"Adam"_s});
    const int breeder = addBreeder(db, u"Alfa"_s);
    runAs(db, {.meno = u"eva"_s, .breeder = breeder, .data = true, .tlac = true, .nazov = u"Eva"_s},
          [&] {
              const int me = session().CurrentUser.userId;
              fromMenu("Uzivatelia1", [&](QDialog* w) {
                  EXPECT_EQ(w->windowTitle(), u"Užívatelia"_s);
                  EXPECT_EQ(column(list(w), 0), (QStringList{u"Adam"_s, u"Eva"_s}));
                  EXPECT_EQ(column(list(w), 1), (QStringList{u"Áno"_s, u"Áno"_s}));
                  EXPECT_FALSE(enabled(w, "BitBtn1"));
                  select(list(w), u"Adam"_s);
                  for (const char* b : {"BitBtn2", "BitBtn3", "BitBtn4"})
                      EXPECT_FALSE(enabled(w, b)) << b;
                  select(list(w), u"Eva"_s);
                  for (const char* b : {"BitBtn2", "BitBtn3", "BitBtn4"})
                      EXPECT_TRUE(enabled(w, b)) << b;

                  clickWhileShown(w, "BitBtn2", [&](QDialog* d) {
                      EXPECT_EQ(ctl<QLineEdit>(d, "Edit3")->text(), u"Eva"_s);
                      EXPECT_EQ(ctl<QLineEdit>(d, "Edit1")->text(), u"eva"_s);
                      EXPECT_EQ(ctl<QLineEdit>(d, "Edit2")->text(), u""_s); // never the hash
                      EXPECT_EQ(ctl<QComboBox>(d, "chovatel")->currentText(), u"Alfa, Nitra"_s);
                      for (const char* box : {"aktivny", "uziv", "data", "tlac", "sprava", "admin"})
                          EXPECT_FALSE(ctl<QCheckBox>(d, box)->isEnabled()) << box;
                      EXPECT_TRUE(ctl<QCheckBox>(d, "data")->isChecked());
                      EXPECT_TRUE(ctl<QCheckBox>(d, "tlac")->isChecked());
                      EXPECT_FALSE(ctl<QCheckBox>(d, "uziv")->isChecked());
                      // Meanwhile an administrator changes his rights.
                      db.admin().exec(Sql(u"update pristup set data = 0, sprava = 1 where "
                                          u"id_uzivatel = ")
                                      << me);
                      ctl<QCheckBox>(d, "uziv")->setChecked(true); // cannot be clicked; even so
                      ctl<QLineEdit>(d, "Edit3")->setText(u"Eva K."_s);
                      ctl<QPushButton>(d, "BitBtn1")->click();
                      EXPECT_FALSE(d->isVisible());
                      EXPECT_TRUE(program()->uzivatel()->userSaved);
                  });
                  EXPECT_EQ(column(list(w), 0), (QStringList{u"Adam"_s, u"Eva K."_s}));
              });
              EXPECT_EQ(db.scalar(Sql(u"select concat(aktivny,uziv,data,tlac,sprava,admin,'|',"
                                      u"heslo like '$argon2%') from pristup where id_uzivatel = ")
                                  << me),
                        u"100110|1"_s);
              EXPECT_TRUE(password::verify(
                  db.scalar(Sql(u"select heslo from pristup where id_uzivatel = ") << me),
                  u"heslo"_s));
          });
    EXPECT_EQ(auditRecords(db), QStringList{u"Zmena užívateľa Eva K."_s});
}

TEST(Users, AnAdministratorAddsChangesAndDeletesUsers)
{
    TestDatabase db;
    addUser(db, {.meno = u"janko"_s, .nazov = u"Janko"_s});
    const int alfa = addBreeder(db, u"Alfa"_s);
    runAs(db, kAdmin, [&] {
        fromMenu("Uzivatelia1", [&](QDialog* w) {
            EXPECT_TRUE(enabled(w, "BitBtn1"));
            EXPECT_FALSE(enabled(w, "BitBtn2")); // nothing selected yet
            // Keys and checks of a new user: display name first, then login name.
            clickWhileShown(w, "BitBtn1", [&](QDialog* d) {
                EXPECT_TRUE(program()->uzivatel()->newUser);
                auto* e3 = ctl<QLineEdit>(d, "Edit3");
                EXPECT_EQ(QApplication::focusWidget(), e3);
                EXPECT_EQ(e3->palette().color(QPalette::Base), kYellow);
                EXPECT_TRUE(ctl<QCheckBox>(d, "uziv")->isEnabled());
                EXPECT_EQ(ctl<QComboBox>(d, "chovatel")->currentIndex(), -1);
                typeAndEnter(e3, u"Janko"_s);
                EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(d, "Edit1"));
                typeAndEnter(ctl<QLineEdit>(d, "Edit1"), u"janko"_s);
                EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(d, "Edit2"));
                typeAndEnter(ctl<QLineEdit>(d, "Edit2"), u"tajné"_s);
                EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(d, "Edit2"));
                EXPECT_TRUE(d->isVisible());
                ctl<QPushButton>(d, "BitBtn1")->click();
                e3->setText(u"Peter"_s);
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_EQ(ui::testing::messages(),
                          (QStringList{u"Zadajte iný názov, tento už existuje !"_s,
                                       u"Zadajte iné meno, toto už existuje !"_s}));
                EXPECT_TRUE(d->isVisible());
                ctl<QLineEdit>(d, "Edit1")->setText(u"peter"_s);
                ctl<QCheckBox>(d, "aktivny")->setChecked(true);
                ctl<QCheckBox>(d, "tlac")->setChecked(true);
                QComboBox* c = ctl<QComboBox>(d, "chovatel");
                c->setCurrentIndex(c->findData(alfa));
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_FALSE(d->isVisible());
            });
            EXPECT_EQ(column(list(w), 0), (QStringList{u"Janko"_s, u"Peter"_s, u"Správca"_s}));
            EXPECT_EQ(column(list(w), 1), (QStringList{u"Áno"_s, u"Áno"_s, u"Áno"_s}));

            // Another user's record, whose breeder no longer exists: no breeder, saved as -1.
            db.admin().exec(Sql(u"update pristup set id_chovatel = 99, aktivny = 2 where meno = "
                                u"'janko'"));
            addUser(db, {.meno = u"iny"_s, .nazov = u"Iný"_s}); // shown after the next reload
            select(list(w), u"Janko"_s);
            EXPECT_TRUE(enabled(w, "BitBtn2"));
            clickWhileShown(w, "BitBtn2", [&](QDialog* d) {
                EXPECT_FALSE(program()->uzivatel()->newUser);
                EXPECT_EQ(ctl<QComboBox>(d, "chovatel")->currentIndex(), -1);
                EXPECT_FALSE(ctl<QCheckBox>(d, "aktivny")->isChecked());
                EXPECT_TRUE(ctl<QCheckBox>(d, "uziv")->isEnabled());
                ctl<QCheckBox>(d, "uziv")->setChecked(true);
                ctl<QPushButton>(d, "BitBtn1")->click();
            });
            // A user deleted at another workstation: no editor, a message, a reload.
            select(list(w), u"Iný"_s);
            db.admin().exec(Sql(u"delete from pristup where meno = 'iny'"));
            ctl<QPushButton>(w, "BitBtn2")->click();
            EXPECT_FALSE(program()->uzivatel()->isVisible());
            ASSERT_EQ(ui::testing::messages().size(), 3);
            EXPECT_TRUE(ui::testing::messages()[2].startsWith(u"Užívateľ Iný už v databáze"_s));
            EXPECT_FALSE(column(list(w), 0).contains(u"Iný"_s));

            // "História" is skipped by the Tab key.
            EXPECT_EQ(nextTabStop(ctl<QPushButton>(w, "BitBtn3")), ctl<QPushButton>(w, "Button1"));

            // Delete: No writes nothing, Yes deletes with its audit record.
            select(list(w), u"Peter"_s);
            ui::testing::answer(false);
            ctl<QPushButton>(w, "BitBtn3")->click();
            EXPECT_EQ(ui::testing::questions().last().text, u"Chcete vymazať užívateľa Peter ?"_s);
            EXPECT_EQ(column(list(w), 0).size(), 3);
            ui::testing::answer(true);
            ctl<QPushButton>(w, "BitBtn3")->click();
            EXPECT_EQ(column(list(w), 0), (QStringList{u"Janko"_s, u"Správca"_s}));
            // Not the last active user who manages users: nobody could manage them after.
            select(list(w), u"Správca"_s);
            ui::testing::answer(true);
            ctl<QPushButton>(w, "BitBtn3")->click();
            EXPECT_EQ(ui::testing::messages().last(), user::lastManagerMessage());
            EXPECT_EQ(column(list(w), 0), (QStringList{u"Janko"_s, u"Správca"_s}));
            select(list(w), u"Janko"_s);
            EXPECT_TRUE(enabled(w, "BitBtn2"));
        });
        EXPECT_TRUE(session().CurrentUser.loggedIn);
    });
    EXPECT_EQ(db.scalar(Sql(u"select concat(id_chovatel,'|',aktivny,uziv,data,tlac,sprava,admin)"
                            u" from pristup where meno = 'janko'")),
              u"-1|010000"_s);
    EXPECT_EQ(auditRecords(db),
              (QStringList{u"Vloženie užívateľa Peter"_s, u"Zmena užívateľa Janko"_s,
                           u"Vymazanie užívateľa Peter"_s}));
}

TEST(History, ShowsTheUsersRecordsAndSavesThemAsCodePage1250Lines)
{
    TestDatabase db;
    const int janko = addUser(db, {.meno = u"janko"_s, .nazov = u"Janko: 1/2"_s});
    db.admin().exec(Sql(u"insert into log(id_uzivatel,akcia,cas) Values")
                    << u"(" << janko << u",'Zmena jedinca č|ž','5.3.2009 7:04:09')," << u"("
                    << janko << u",'Vymazanie chovateľa A, B','31.12.2009 23:59:59')");
    const QString dir = scratchDir(u"files"_s);
    auto scratchFile = [&](const QString& name) -> QString { return dir + u'/' + name; };
    const QByteArray expected("5.3.2009 7:04:09    |Zmena jedinca \xE8|\x9E\r\n"
                              "31.12.2009 23:59:59 |Vymazanie chovate\xBE"
                              "a A, B\r\n");
    runAs(db, kAdmin, [&] {
        fromMenu("Uzivatelia1", [&](QDialog* w) {
            select(list(w), u"Janko: 1/2"_s);
            clickWhileShown(w, "BitBtn4", [&](QDialog* h) {
                EXPECT_EQ(h->windowTitle(), u"Janko: 1/2"_s);
                QTableView* akcie = list(h, "akcie");
                EXPECT_EQ(column(akcie, 0),
                          (QStringList{u"5.3.2009 7:04:09"_s, u"31.12.2009 23:59:59"_s}));
                EXPECT_EQ(column(akcie, 1),
                          (QStringList{u"Zmena jedinca č|ž"_s, u"Vymazanie chovateľa A, B"_s}));
                // 120 pixels at least, and the longest time text fits.
                EXPECT_GE(akcie->horizontalHeader()->sectionSize(0), 120);
                EXPECT_GT(akcie->horizontalHeader()->sectionSize(0),
                          akcie->fontMetrics().horizontalAdvance(u"31.12.2009 23:59:59"_s));
                EXPECT_EQ(akcie->horizontalHeader()->sectionSize(0) +
                              akcie->horizontalHeader()->sectionSize(1),
                          akcie->viewport()->width());
                QAction* save = ctl<QAction>(h, "Uloithistriudosboru1");

                // Without ".txt" it is appended; ".TXT" stays; an appended name that
                // exists is asked about, and No leaves it alone.
                ui::testing::fileName(scratchFile(u"x.doc"_s));
                save->trigger();
                ASSERT_EQ(ui::testing::savePickers().size(), 1);
                EXPECT_EQ(ui::testing::savePickers()[0].filter, u"TextFile (*.txt)"_s);
                EXPECT_EQ(ui::testing::savePickers()[0].proposed, u"Janko_ 1_2.txt"_s);
                EXPECT_TRUE(ui::testing::savePickers()[0].confirmOverwrite);
                EXPECT_EQ(fileBytes(scratchFile(u"x.doc.txt"_s)), expected);
                EXPECT_FALSE(QFile::exists(scratchFile(u"x.doc"_s)));
                ui::testing::fileName(scratchFile(u"y.TXT"_s));
                save->trigger();
                EXPECT_EQ(fileBytes(scratchFile(u"y.TXT"_s)), expected);
                EXPECT_TRUE(ui::testing::questions().isEmpty());

                QFile old(scratchFile(u"x.doc.txt"_s));
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
                old.close();
                ui::testing::fileName(scratchFile(u"x.doc"_s));
                ui::testing::answer(false);
                save->trigger();
                ASSERT_EQ(ui::testing::questions().size(), 1);
                EXPECT_TRUE(ui::testing::questions()[0].text.endsWith(u"Chcete ho nahradiť ?"_s));
                EXPECT_EQ(fileBytes(scratchFile(u"x.doc.txt"_s)), QByteArray("old"));
                ui::testing::fileName(scratchFile(u"x.doc"_s));
                ui::testing::answer(true);
                save->trigger();
                EXPECT_EQ(fileBytes(scratchFile(u"x.doc.txt"_s)), expected);

                // A cancelled dialog writes nothing.
                save->trigger();
                EXPECT_EQ(ui::testing::savePickers().size(), 5);

                // Escape in the list closes the window.
                QTest::keyClick(akcie, Qt::Key_Escape);
                EXPECT_FALSE(h->isVisible());
            });
            // A user without records: an empty window and a zero-byte file.
            select(list(w), u"Správca"_s);
            db.admin().exec(Sql(u"delete from log"));
            clickWhileShown(w, "BitBtn4", [&](QDialog* h) {
                EXPECT_EQ(h->windowTitle(), u"Správca"_s);
                EXPECT_EQ(list(h, "akcie")->model()->rowCount(), 0);
                ui::testing::fileName(scratchFile(u"empty"_s));
                ctl<QAction>(h, "Uloithistriudosboru1")->trigger();
                EXPECT_EQ(fileBytes(scratchFile(u"empty.txt"_s)), QByteArray());
            });
        });
    });
}

TEST(FailedStatements, AWindowThatCannotLoadStaysShutAndARefusedSaveKeepsTheForm)
{
    TestDatabase db;
    breeders(db);
    runAs(db, kAdmin, [&] {
        db.admin().exec(Sql(u"RENAME TABLE chovatelia TO chovatelia_away"));
        ctl<QAction>(&mainWindow(), "Chovatelia1")->trigger();
        EXPECT_FALSE(program()->chovatelia()->isVisible());
        ASSERT_EQ(ui::testing::messages().size(), 1);
        EXPECT_TRUE(ui::testing::messages()[0].startsWith(u"Databáza nemá tabuľku"_s))
            << ui::testing::messages()[0].toStdString();
        db.admin().exec(Sql(u"RENAME TABLE chovatelia_away TO chovatelia"));
        ui::testing::messages().clear();

        fromMenu("Chovatelia1", [&](QDialog* w) {
            clickWhileShown(w, "BitBtn1", [&](QDialog* d) {
                ctl<QLineEdit>(d, "nazov")->setText(u"Delta"_s);
                // A description longer than its column holds (65,535 bytes as stored).
                ctl<QPlainTextEdit>(d, "popis")->setPlainText(QString(40000, u'č'));
                ctl<QPushButton>(d, "BitBtn1")->click();
                ASSERT_EQ(ui::testing::messages().size(), 1);
                EXPECT_TRUE(ui::testing::messages()[0].startsWith(u"Popis je príliš dlhý"_s));
                EXPECT_TRUE(d->isVisible());

                // The statements fail: the error is shown, the form stays as typed.
                ctl<QPlainTextEdit>(d, "popis")->setPlainText(u"krátky"_s);
                ctl<QLineEdit>(d, "adresa")->setText(u"BA"_s);
                db.admin().exec(Sql(u"RENAME TABLE chovatelia TO chovatelia_away"));
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_EQ(ui::testing::messages().size(), 2);
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(ctl<QLineEdit>(d, "nazov")->text(), u"Delta"_s);
                db.admin().exec(Sql(u"RENAME TABLE chovatelia_away TO chovatelia"));
                ctl<QPushButton>(d, "BitBtn1")->click();
                EXPECT_FALSE(d->isVisible());
            });
        });
    });
    EXPECT_EQ(auditRecords(db), QStringList{u"Pridanie chovateľa Delta"_s});
    EXPECT_EQ(db.scalar(Sql(u"select concat(adresa,'|',popis) from chovatelia where nazov = "
                            u"'Delta'")),
              u"BA|krátky"_s);
}

// Another workstation changes the row while the editor is open: the save
// asks; "Načítať aktuálne údaje" shows the stored values and keeps the
// editor open, "Prepísať" stores the form, "Zrušiť" goes back to it as typed.
TEST(ChangedElsewhere, EveryEditorAsksWhatToDoAndDoesIt)
{
    TestDatabase db;
    const int breeder = addBreeder(db, u"Alfa"_s);
    const int eva = addUser(db, {.meno = u"eva"_s, .nazov = u"Eva"_s});
    const int ind = addIndividual(db, {.cislo = u"A1"_s, .meno = u"Ábel"_s, .breeder = breeder});
    const auto asked = [] {
        EXPECT_EQ(ui::testing::questions().size(), 1);
        if (!ui::testing::questions().isEmpty()) {
            EXPECT_EQ(ui::testing::questions().last().text, RecordEditor::changedMessage());
        }
        ui::testing::questions().clear();
    };
    const auto stored = [&](const Sql& sql) { return db.scalar(sql); };

    runLoggedIn(db, {.meno = u"spravca"_s, .breeder = -2, .data = true, .uziv = true}, [&] {
        // The individual editor, from the main list.
        QTableView* main = list(&mainWindow());
        const auto openIndividual = [&](std::function<void(QDialog*)> act) {
            selectNumber(u"A1"_s);
            clickWhileShown(&mainWindow(), "Button2", std::move(act));
        };
        openIndividual([&](QDialog* ed) {
            // Only the case of a letter changes elsewhere: the reload shows it.
            db.admin().exec(Sql(u"update kalvenor set meno = 'ÁBEL' where id_jedinec = ") << ind);
            typeText(ctl<QLineEdit>(ed, "rasa"), u"Kuvasz"_s);
            ui::testing::choice(0);
            ctl<QPushButton>(ed, "BitBtn1")->click();
            asked();
            EXPECT_TRUE(ed->isVisible());
            EXPECT_EQ(ctl<QLineEdit>(ed, "meno")->text(), u"ÁBEL"_s);
            EXPECT_EQ(ctl<QLineEdit>(ed, "rasa")->text(), u""_s);
            // Saved again on the values just loaded: stored.
            typeText(ctl<QLineEdit>(ed, "rasa"), u"Puli"_s);
            ctl<QPushButton>(ed, "BitBtn1")->click();
            EXPECT_FALSE(ed->isVisible());
        });
        EXPECT_EQ(listview::selectedCaption(main), u"A1"_s); // the list keeps the row selected
        openIndividual([&](QDialog* ed) {
            db.admin().exec(Sql(u"update kalvenor set meno = 'Iný' where id_jedinec = ") << ind);
            ctl<QLineEdit>(ed, "meno")->setText(u"Môj"_s);
            ui::testing::choice(2); // back to the form as typed
            ctl<QPushButton>(ed, "BitBtn1")->click();
            asked();
            EXPECT_TRUE(ed->isVisible());
            EXPECT_EQ(ctl<QLineEdit>(ed, "meno")->text(), u"Môj"_s);
            EXPECT_EQ(stored(Sql(u"select meno from kalvenor where id_jedinec = ") << ind),
                      u"Iný"_s);
            ui::testing::choice(1); // store mine anyway
            ctl<QPushButton>(ed, "BitBtn1")->click();
            asked();
            EXPECT_FALSE(ed->isVisible());
        });
        EXPECT_EQ(
            stored(Sql(u"select concat(meno,'|',rasa) from kalvenor where id_jedinec = ") << ind),
            u"Môj|Puli"_s);

        // The breeder editor.
        fromMenu("Chovatelia1", [&](QDialog* w) {
            select(list(w), u"Alfa, Nitra"_s);
            clickWhileShown(w, "BitBtn2", [&](QDialog* ed) {
                db.admin().exec(Sql(u"update chovatelia set adresa = 'Nitra ' where "
                                    u"id_chovatel = ")
                                << breeder);
                ctl<QLineEdit>(ed, "adresa1")->setText(u"Dolná 1"_s);
                ui::testing::choice(1);
                ctl<QPushButton>(ed, "BitBtn1")->click();
                asked();
                EXPECT_FALSE(ed->isVisible());
            });
            EXPECT_EQ(listview::selectedCaption(list(w)), u"Alfa, Nitra"_s);
        });
        EXPECT_EQ(stored(Sql(u"select concat(adresa,'|',adresa1) from chovatelia where "
                             u"id_chovatel = ")
                         << breeder),
                  u"Nitra|Dolná 1"_s);

        // The user editor.
        fromMenu("Uzivatelia1", [&](QDialog* w) {
            select(list(w), u"Eva"_s);
            clickWhileShown(w, "BitBtn2", [&](QDialog* ed) {
                db.admin().exec(Sql(u"update pristup set nazov = 'EVA' where id_uzivatel = ")
                                << eva);
                ctl<QCheckBox>(ed, "tlac")->setChecked(true);
                ui::testing::choice(0);
                ctl<QPushButton>(ed, "BitBtn1")->click();
                asked();
                EXPECT_EQ(ctl<QLineEdit>(ed, "Edit3")->text(), u"EVA"_s);
                EXPECT_FALSE(ctl<QCheckBox>(ed, "tlac")->isChecked());
            });
            // The reload counts as a change: the list shows the stored name.
            EXPECT_TRUE(column(list(w), 0).contains(u"EVA"_s));
        });
    });
    EXPECT_EQ(auditRecords(db), (QStringList{u"Zmena jedinca A1"_s, u"Zmena jedinca A1"_s,
                                             u"Zmena chovateľa Alfa"_s}));
}

// The last active user who manages users cannot take the right from himself,
// deactivate himself or delete himself.
TEST(LastUserManager, TheUserEditorRefusesAndStoresNothing)
{
    TestDatabase db;
    runLoggedIn(db, {.meno = u"spravca"_s, .uziv = true, .nazov = u"Správca"_s}, [&] {
        fromMenu("Uzivatelia1", [&](QDialog* w) {
            for (const char* box : {"uziv", "aktivny"}) {
                select(list(w), u"Správca"_s);
                clickWhileShown(w, "BitBtn2", [&](QDialog* ed) {
                    ctl<QCheckBox>(ed, box)->setChecked(false);
                    ctl<QPushButton>(ed, "BitBtn1")->click();
                    EXPECT_EQ(ui::testing::messages(), QStringList{user::lastManagerMessage()});
                    EXPECT_TRUE(ed->isVisible());
                    ui::testing::messages().clear();
                });
            }
        });
    });
    EXPECT_EQ(db.scalar(Sql(u"select concat(aktivny,uziv) from pristup where meno = 'spravca'")),
              u"11"_s);
    EXPECT_TRUE(auditRecords(db).isEmpty());
}

// "História" is out of the Tab order, so its mnemonic is the keyboard's way in.
TEST(History, AltHOpensItFromTheUsersList)
{
    TestDatabase db;
    addUser(db, {.meno = u"janko"_s, .nazov = u"Janko"_s});
    runAs(db, kAdmin, [&] {
        fromMenu("Uzivatelia1", [&](QDialog* w) {
            select(list(w), u"Janko"_s);
            list(w)->setFocus();
            // Shortcuts go to the window that has the keyboard.
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            whileShown([](QDialog* h) { EXPECT_EQ(h->windowTitle(), u"Janko"_s); },
                       [w] {
                           QTest::keyClick(w, Qt::Key_H, Qt::AltModifier);
                           // A mnemonic clicks the button a moment later, as a click looks.
                           QTest::qWait(300);
                       });
        });
    });
}
