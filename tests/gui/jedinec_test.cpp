/*
 * GUI tests that drive the individual editor, Tjedinec, through the program's main window and
 * check the form, its messages and what it writes to the database. Each test fills a TestDatabase
 * and then calls runEditor. runEditor logs in with a scripted login dialog and waits on a polling
 * timer until the main list is loaded. It then opens the editor once per Opening, with Button1
 * when the row is empty or with Button2 on a matched row. Each action runs inside the editor's
 * modal loop, and the individualSaved value read after each close is returned. The tests then
 * compare widgets, ui::testing messages and questions, and kalvenor and log rows.
 */
#include "app/prihlasenie.h"
#include "app/program.h"
#include "data/query.h"
#include "picture/jpeg.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "session/password.h"
#include "session/session.h"
#include "ui/textfield.h"
#include "ui/ui.h"

#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// The exact colour a focused edit field must show. It is compared both with grabbed pixels and
// with palette colours, so it must match the editor's focus colour exactly.
const QColor kYellow(255, 255, 128);

// One opening of the editor through the main window: "Nový" when `row` is
// empty, otherwise "Upraviť" on the list row of that number.
struct Opening {
    // Matched exactly against the display text of column 1 of the main list, searching from row 0.
    // An empty value opens the editor with Button1 instead.
    QString row;
    // Runs while the editor is shown and modal. It may close the editor itself, by saving or
    // escaping; if the editor is still visible afterwards, the runner rejects it.
    std::function<void(Tjedinec*)> act;
};

// Runs a statement on the admin connection and reads no result, so it is only for inserts and
// updates.
void exec(TestDatabase& db, const Sql& sql)
{
    Query q(db.admin());
    q.add(sql);
    q.exec();
}

// Returns the first value of the result as a QString. Callers either convert it with toInt or
// compare it with text such as u"0"_s.
QString scalar(TestDatabase& db, const Sql& sql)
{
    return db.scalar(sql);
}

// Returns the row's id_jedinec. This lets a test find a row again after the editor has changed its
// cislo.
int idOf(TestDatabase& db, const QString& cislo)
{
    return scalar(db, Sql(u"select id_jedinec from kalvenor where cislo = ") << sq(cislo)).toInt();
}

// The condition is appended unquoted after "where", so callers pass whole SQL conditions, such as
// Sql(u"1") to count every row.
int count(TestDatabase& db, const Sql& where)
{
    return scalar(db, Sql(u"select count(*) from kalvenor where ") << where).toInt();
}

// Counts log rows whose akcia equals the text exactly. Tests build that text as a prefix plus
// cislo, for example "Zmena jedinca F1".
int auditCount(TestDatabase& db, const QString& akcia)
{
    return scalar(db, Sql(u"select count(*) from log where akcia = ") << sq(akcia)).toInt();
}

// Logs in, opens the editor once per opening and runs its action while the
// editor is open (closing it afterwards if the action did not), then ends the
// program. Returns individualSaved as the main window reads it after each close.
std::vector<bool> runEditor(TestDatabase& db, std::vector<Opening> openings)
{
    // Holds one entry per opening that reached its close. It is shorter than openings when a row
    // is not found, which the check after runProgramFor reports.
    std::vector<bool> saved;
    // A user of every breeder: the main list shows the whole register.
    exec(db, Sql(u"insert into pristup(id_chovatel,nazov,meno,heslo,aktivny,data) Values(-2,")
                 << sq(u"Janko Hraško"_s) << u",'janko'," << sq(password::hash(u"heslo"_s))
                 << u",1,1)");
    useSettings(db);
    // The login dialog's step casts the widget to Tprihlasenie, then types the user and password
    // inserted above into Edit1 and Edit2, each followed by Enter.
    ModalScript script;
    script.then([](QWidget* w) {
        auto* d = static_cast<Tprihlasenie*>(w);
        typeAndEnter(ctl<QLineEdit>(d, "Edit1"), u"janko"_s);
        typeAndEnter(ctl<QLineEdit>(d, "Edit2"), u"heslo"_s);
    });
    // runProgramFor does not return while the program runs, so all work after login happens in
    // this timer's callback. The callback polls every 20 ms until the user is logged in, the main
    // window is visible with its list loaded, and no modal dialog remains.
    QTimer opener;
    QObject::connect(&opener, &QTimer::timeout, [&] {
        // After the main window's first activation has loaded its list.
        if (!session().CurrentUser.loggedIn || !program()->jedinec() ||
            !program()->main()->isVisible() || !program()->main()->listLoaded() ||
            QApplication::activeModalWidget())
            return;
        // Stopped before any button is clicked. Each click runs the editor's modal loop, where a
        // running timer would fire again and re-enter this callback.
        opener.stop();
        Tjedinec* ed = program()->jedinec();
        TMain* m = program()->main();
        // All openings share one program session, so each one sees what the previous ones left
        // behind, such as a changed cislo or a reloaded list.
        for (Opening& o : openings) {
            if (!o.row.isEmpty()) {
                const QAbstractItemModel* list = ctl<QTableView>(m, "ListView1")->model();
                // Asks for at most one hit with exact matching, so "M1" cannot select a row such
                // as "M10".
                const QModelIndexList hits =
                    list->match(list->index(0, 1), Qt::DisplayRole, o.row, 1, Qt::MatchExactly);
                // A missing row ends the loop early but still reaches Koniec1, so the program
                // exits and saved comes out short.
                if (hits.isEmpty()) {
                    ADD_FAILURE() << "no row " << o.row.toStdString() << " in the main list";
                    break;
                }
                ctl<QTableView>(m, "ListView1")->selectRow(hits.first().row());
            }
            // Queued before the click so that it fires inside the editor's modal loop, after the
            // editor is shown. Making the editor the active window lets focus and focus-colour
            // checks work. An editor still open after the action is rejected, which closes it
            // without saving.
            QTimer::singleShot(0, ed, [&o, ed] {
                QApplication::setActiveWindow(ed);
                o.act(ed);
                if (ed->isVisible())
                    ed->reject();
            });
            QPushButton* command =
                o.row.isEmpty() ? ctl<QPushButton>(m, "Button1") : ctl<QPushButton>(m, "Button2");
            ASSERT_TRUE(command->isEnabled());
            // This returns only after the editor has closed, so the flags read below describe the
            // session that just ended.
            command->click();
            EXPECT_FALSE(ed->newIndividual) << "closing clears the mode";
            saved.push_back(ed->individualSaved);
        }
        // Ends the program, which lets runProgramFor return.
        ctl<QAction>(m, "Koniec1")->trigger();
    });
    opener.start(20);
    runProgramFor(script);
    EXPECT_EQ(saved.size(), openings.size()) << "the editor did not open";
    return saved;
}

// Selects the item whose text matches exactly. A missing text fails the test and returns from
// choose without changing the combo.
void choose(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}

// Key presses carrying the characters, as a keyboard of any layout sends them.
// Replaces the field's text by typing.
void type(QWidget* field, const QString& text)
{
    // Clears the field first so typed text replaces the old value. Other widgets, such as
    // QPlainTextEdit, are not cleared, so typing into them appends.
    if (auto* c = qobject_cast<QComboBox*>(field))
        c->setEditText(QString());
    else if (auto* e = qobject_cast<QLineEdit*>(field))
        e->clear();
    typeText(field, text);
}

// A control's name in test output.
QString name(const QWidget* w)
{
    // Compares controls by name rather than by pointer, so a wrong tab stop prints readably. It
    // prefers objectName, then a button's text, then the class name.
    if (!w)
        return u"(none)"_s;
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// Where the Tab key moves the focus from this control.
QWidget* tabFrom(QWidget* from)
{
    // The Tab key goes to whatever holds the focus after setFocus, which can be a focus proxy
    // rather than `from`. This relies on the editor being the active window, which the runner
    // arranges before each action.
    from->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget();
}

// Returns the item texts in index order, so a test can compare a list's whole contents and order
// at once.
QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

QColor background(QWidget* field)
{
    QWidget* inner = field;
    // For an editable combo, the pixel is taken from its inner line edit, so the frame and arrow
    // are not sampled.
    if (auto* c = qobject_cast<QComboBox*>(field); c && c->lineEdit())
        inner = c->lineEdit();
    // Reads what is actually drawn, not the palette, so the check holds however the colour is
    // applied. The centre of `inner` is mapped into `field` coordinates because the grab is of
    // `field`.
    const QImage img = field->grab().toImage();
    return img.pixelColor(inner->mapTo(field, inner->rect().center()));
}

// A small register: breeders, parents of both sexes, an inactive one, one without a sex.
void smallRegister(TestDatabase& db)
{
    // Breeder -1 ('Nikto') is the one the parent and breeder lists must leave out. Breeders 3 and
    // 5 are the ones the tests choose by "name, address".
    exec(db, Sql(u"insert into chovatelia(id_chovatel,nazov,adresa) Values(-1,'Nikto','Nikde'),"
                 u"(3,'Ján Ďurčo','Nitra'),(5,'Mária Šťastná','Hlavná 5, Žilina')"));
    // The sexes are M1 0, F1 1, X1 -1 and N1 NULL, all active. I1 and I2 are inactive. The
    // ChangeMode test therefore expects otec to list M1 and N1 and matka to list only females such
    // as F1, while X1, I1 and I2 appear in neither.
    exec(db, Sql(u"insert into kalvenor(cislo,meno,pohlavie,akt,farba,id_chovatel) Values"
                 u"('M1','Arno',0,1,'hnedá',3),('F1','Bela',1,1,'biela',3),"
                 u"('X1','Cilka',-1,1,'sivá',5),('N1','Dora',NULL,1,NULL,5),"
                 u"('I1','Eso',0,0,'čierna',3),('I2','Fiona',1,0,NULL,-1)"));
}

} // namespace

TEST(Jedinec, NewIndividualOpensEmptyWithTheFormAsSpecified)
{
    TestDatabase db;
    smallRegister(db);
    runEditor(
        db,
        {{{},
          [](Tjedinec* ed) {
              // Leave traces that the next opening must clear.
              ctl<QLineEdit>(ed, "cislo")->setText(u"99"_s);
              ed->findChild<QRadioButton*>(u"pohlavie1"_s)->click();
              ctl<QCheckBox>(ed, "CheckBox1")->setChecked(false);
              ctl<QCheckBox>(ed, "CheckBox3")->setChecked(true);
              choose(ctl<QComboBox>(ed, "chovatel"), u"Ján Ďurčo, Nitra"_s);
              ctl<QTabWidget>(ed, "PageControl1")->setCurrentWidget(ctl<QWidget>(ed, "TabSheet2"));
          }},
         {{}, [](Tjedinec* ed) {
              // The first opening left TabSheet2 current, but a new opening must start on
              // TabSheet1.
              EXPECT_EQ(ctl<QTabWidget>(ed, "PageControl1")->currentWidget(),
                        ctl<QWidget>(ed, "TabSheet1"));
              for (QLineEdit* e : {ctl<QLineEdit>(ed, "cislo"), ctl<QLineEdit>(ed, "meno"),
                                   ctl<QLineEdit>(ed, "rasa")})
                  EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
              // An index of -1 with empty text means nothing is chosen, which is different from
              // choosing an empty item.
              for (QComboBox* c : {ctl<QComboBox>(ed, "farba"), ctl<QComboBox>(ed, "otec"),
                                   ctl<QComboBox>(ed, "matka")}) {
                  EXPECT_TRUE(c->currentText().isEmpty());
                  EXPECT_EQ(c->currentIndex(), -1);
              }
              EXPECT_TRUE(ctl<QPlainTextEdit>(ed, "popis")->toPlainText().isEmpty());
              // No sex is chosen, although the first opening clicked pohlavie1.
              EXPECT_EQ(ed->pohlavieIndex(), -1);
              EXPECT_EQ(ctl<QComboBox>(ed, "chovatel")->currentIndex(), -1);
              // The defaults return after the first opening changed them: CheckBox1, CheckBox2 and
              // CheckBox4 are checked, and CheckBox3 is visible but unchecked.
              EXPECT_TRUE(ctl<QCheckBox>(ed, "CheckBox1")->isChecked());
              EXPECT_TRUE(ctl<QCheckBox>(ed, "CheckBox2")->isChecked());
              EXPECT_TRUE(ctl<QCheckBox>(ed, "CheckBox4")->isChecked());
              EXPECT_TRUE(ctl<QCheckBox>(ed, "CheckBox3")->isVisible());
              EXPECT_FALSE(ctl<QCheckBox>(ed, "CheckBox3")->isChecked());
              // For a new individual, BitBtn3 and BitBtn4 are disabled. The change-mode test finds
              // both enabled when a photo is stored.
              EXPECT_FALSE(ctl<QPushButton>(ed, "BitBtn3")->isEnabled());
              EXPECT_FALSE(ctl<QPushButton>(ed, "BitBtn4")->isEnabled());
              EXPECT_TRUE(ctl<PictureView>(ed, "Image1")->image().isNull());
              EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(ed, "cislo"));
              // Nothing has been saved yet in this opening.
              EXPECT_FALSE(ed->individualSaved);
          }}});
}

TEST(Jedinec, PhotoButtonsTabOrderAndMinimumSize)
{
    TestDatabase db;
    runEditor(
        db,
        {{{}, [](Tjedinec* ed) {
              // The photo buttons are stacked top to bottom at the page's bottom.
              ctl<QTabWidget>(ed, "PageControl1")->setCurrentWidget(ctl<QWidget>(ed, "TabSheet2"));
              // In this order the three buttons stack downwards: BitBtn5, then BitBtn4, then
              // BitBtn3.
              EXPECT_LT(ctl<QPushButton>(ed, "BitBtn5")->y(), ctl<QPushButton>(ed, "BitBtn4")->y());
              EXPECT_LT(ctl<QPushButton>(ed, "BitBtn4")->y(), ctl<QPushButton>(ed, "BitBtn3")->y());
              EXPECT_GT(ctl<QPushButton>(ed, "BitBtn5")->x(),
                        ctl<PictureView>(ed, "Image1")->geometry().right());
              // The bottom of BitBtn3 lies less than one button height above the image's bottom
              // edge, or below it, so the stack ends level with the image.
              EXPECT_GT(ctl<QPushButton>(ed, "BitBtn3")->geometry().bottom(),
                        ctl<PictureView>(ed, "Image1")->geometry().bottom() -
                            ctl<QPushButton>(ed, "BitBtn3")->height());

              // Tab order of the data page, then the controls below it.
              ctl<QTabWidget>(ed, "PageControl1")->setCurrentWidget(ctl<QWidget>(ed, "TabSheet1"));
              // Only pohlavie0 is listed for the sex group because no sex is chosen, so Tab enters
              // the group at its first button.
              const QList<QWidget*> order = {
                  ctl<QLineEdit>(ed, "cislo"),      ed->findChild<QRadioButton*>(u"pohlavie0"_s),
                  ctl<QLineEdit>(ed, "meno"),       ctl<QLineEdit>(ed, "rasa"),
                  ctl<QComboBox>(ed, "farba"),      ctl<QComboBox>(ed, "otec"),
                  ctl<QComboBox>(ed, "matka"),      ctl<QComboBox>(ed, "chovatel"),
                  ctl<QPlainTextEdit>(ed, "popis"), ctl<QCheckBox>(ed, "CheckBox2"),
                  ctl<QCheckBox>(ed, "CheckBox1"),  ctl<QCheckBox>(ed, "CheckBox4"),
                  ctl<QCheckBox>(ed, "CheckBox3"),  ctl<QPushButton>(ed, "BitBtn1"),
                  ctl<QPushButton>(ed, "BitBtn2"),
              };
              // Each step starts from a fresh setFocus on the previous control, so a break reports
              // only the pair where it happens.
              for (qsizetype i = 1; i < order.size(); ++i)
                  EXPECT_EQ(name(tabFrom(order[i - 1])), name(order[i]));
              // A chosen sex is the group's one Tab stop.
              ed->findChild<QRadioButton*>(u"pohlavie1"_s)->click();
              // Once pohlavie1 is checked, Tab enters the group at pohlavie1 and leaves it
              // straight for meno.
              EXPECT_EQ(name(tabFrom(ctl<QLineEdit>(ed, "cislo"))), u"pohlavie1"_s);
              EXPECT_EQ(name(tabFrom(ed->findChild<QRadioButton*>(u"pohlavie1"_s))), u"meno"_s);

              // The initial client size is the minimum one.
              EXPECT_EQ(ed->size(), QSize(554, 384));
              // A smaller size is held at 554×384, while a larger size is accepted as given.
              ed->resize(500, 300);
              EXPECT_EQ(ed->size(), QSize(554, 384));
              ed->resize(800, 600);
              EXPECT_EQ(ed->size(), QSize(800, 600));
              // The memo grows with the window.
              EXPECT_GT(ctl<QPlainTextEdit>(ed, "popis")->width(), 330);
              ed->resize(554, 384);
          }}});
}

TEST(Jedinec, EnterMovesOnOnlyFromNumberNameBreedAndBreeder)
{
    TestDatabase db;
    smallRegister(db);
    runEditor(db,
              {{{}, [](Tjedinec* ed) {
                    // Return in cislo and meno, and keypad Enter in rasa, each move the focus to
                    // the next field.
                    QTest::keyClicks(ctl<QLineEdit>(ed, "cislo"), u"21"_s);
                    QTest::keyClick(ctl<QLineEdit>(ed, "cislo"), Qt::Key_Return);
                    EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(ed, "meno"));
                    QTest::keyClick(ctl<QLineEdit>(ed, "meno"), Qt::Key_Return);
                    EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(ed, "rasa"));
                    QTest::keyClick(ctl<QLineEdit>(ed, "rasa"), Qt::Key_Enter, Qt::KeypadModifier);
                    EXPECT_EQ(QApplication::focusWidget(), ctl<QComboBox>(ed, "farba"));

                    // Enter in the three editable lists stays and adds no entry.
                    for (QComboBox* c : {ctl<QComboBox>(ed, "farba"), ctl<QComboBox>(ed, "otec"),
                                         ctl<QComboBox>(ed, "matka")}) {
                        c->setFocus();
                        const int entriesBefore = c->count();
                        type(c, u"nové"_s);
                        QTest::keyClick(c, Qt::Key_Return);
                        EXPECT_EQ(QApplication::focusWidget(), c) << c->objectName().toStdString();
                        EXPECT_EQ(c->count(), entriesBefore);
                        EXPECT_EQ(c->currentText(), u"nové"_s);
                    }
                    ctl<QComboBox>(ed, "chovatel")->setFocus();
                    // The breeder list moves on to popis as the text fields do.
                    QTest::keyClick(ctl<QComboBox>(ed, "chovatel"), Qt::Key_Return);
                    EXPECT_EQ(QApplication::focusWidget(), ctl<QPlainTextEdit>(ed, "popis"));
                    QTest::keyClicks(ctl<QPlainTextEdit>(ed, "popis"), u"a"_s);
                    // In popis, Return inserts a line break, and memoText reports that break as CR
                    // LF.
                    QTest::keyClick(ctl<QPlainTextEdit>(ed, "popis"), Qt::Key_Return);
                    QTest::keyClicks(ctl<QPlainTextEdit>(ed, "popis"), u"b"_s);
                    EXPECT_EQ(QApplication::focusWidget(), ctl<QPlainTextEdit>(ed, "popis"));
                    EXPECT_EQ(textfield::memoText(ctl<QPlainTextEdit>(ed, "popis")), u"a\r\nb"_s);
                    // Enter on a check box does nothing; on a focused button it presses
                    // the button, as Space does ("Použiť" then runs its checks).
                    ctl<QCheckBox>(ed, "CheckBox1")->setFocus();
                    QTest::keyClick(ctl<QCheckBox>(ed, "CheckBox1"), Qt::Key_Return);
                    // This list must still be empty: Return on a check box raised no message.
                    EXPECT_TRUE(ui::testing::messages().isEmpty());
                    // Emptying cislo makes the first check fail, so the single message proves that
                    // Return actually pressed BitBtn1.
                    ctl<QLineEdit>(ed, "cislo")->clear();
                    ctl<QPushButton>(ed, "BitBtn1")->setFocus();
                    QTest::keyClick(ctl<QPushButton>(ed, "BitBtn1"), Qt::Key_Return);
                    EXPECT_EQ(ui::testing::messages(), QStringList{u"Číslo musí byť zadané !!!"_s});
                    EXPECT_TRUE(ui::testing::questions().isEmpty());
                    EXPECT_TRUE(ed->isVisible());
                    // Escape anywhere is "Zrušiť".
                    QTest::keyClick(ctl<QComboBox>(ed, "otec"), Qt::Key_Escape);
                    EXPECT_FALSE(ed->isVisible());
                }}});
    // Only smallRegister's six rows exist, so nothing was inserted.
    EXPECT_EQ(count(db, Sql(u"1")), 6);
}

TEST(Jedinec, EditFieldsTurnLightYellowWhileTheyHaveTheFocus)
{
    TestDatabase db;
    smallRegister(db);
    runEditor(
        db,
        {{{},
          [](Tjedinec* ed) {
              // Focus colouring follows focus events, which reach only the active window, so the
              // test waits for activation first.
              ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
              // Taken from otec before it has focus; this is the unfocused reference colour.
              const QColor white = ctl<QComboBox>(ed, "otec")->palette().color(QPalette::Base);
              ASSERT_NE(white, kYellow);
              EXPECT_EQ(background(ctl<QLineEdit>(ed, "cislo")), kYellow); // the first field has it
              ctl<QComboBox>(ed, "otec")->setFocus();
              EXPECT_EQ(background(ctl<QComboBox>(ed, "otec")), kYellow);
              EXPECT_EQ(background(ctl<QLineEdit>(ed, "cislo")), white);
              ctl<QComboBox>(ed, "chovatel")->setFocus();
              EXPECT_EQ(background(ctl<QComboBox>(ed, "otec")), white);
              // The chovatel list is left uncoloured: neither its Base colour nor its Button
              // colour turns yellow while it has the focus.
              EXPECT_NE(ctl<QComboBox>(ed, "chovatel")->palette().color(QPalette::Base), kYellow);
              EXPECT_NE(ctl<QComboBox>(ed, "chovatel")->palette().color(QPalette::Button), kYellow);
              ctl<QPlainTextEdit>(ed, "popis")->setFocus();
              EXPECT_EQ(ctl<QPlainTextEdit>(ed, "popis")->palette().color(QPalette::Base), kYellow);
              ctl<QCheckBox>(ed, "CheckBox1")->setFocus();
              // Moving the focus to a check box restores popis's Base colour.
              EXPECT_EQ(ctl<QPlainTextEdit>(ed, "popis")->palette().color(QPalette::Base), white);
              for (QWidget* w : {static_cast<QWidget*>(ctl<QLineEdit>(ed, "meno")),
                                 static_cast<QWidget*>(ctl<QLineEdit>(ed, "rasa")),
                                 static_cast<QWidget*>(ctl<QComboBox>(ed, "farba")),
                                 static_cast<QWidget*>(ctl<QComboBox>(ed, "matka"))}) {
                  w->setFocus();
                  EXPECT_EQ(w->palette().color(QPalette::Base), kYellow)
                      << w->objectName().toStdString();
              }
              ctl<QComboBox>(ed, "otec")->setFocus();
              // Closes with otec focused and coloured, to check that the colour does not carry
              // into the next opening.
              ed->close(); // the close box, with "Otec" coloured
          }},
         {{}, [](Tjedinec* ed) {
              ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
              EXPECT_EQ(background(ctl<QLineEdit>(ed, "cislo")), kYellow);
              // In the new session, otec is back to its plain colour and the yellow is on cislo,
              // which holds the focus.
              EXPECT_NE(background(ctl<QComboBox>(ed, "otec")), kYellow);
          }}});
}

TEST(Jedinec, TextFieldsRefuseCharactersOutsideTheCodePage)
{
    TestDatabase db;
    runEditor(
        db, {{{}, [](Tjedinec* ed) {
                  const QString typed = u"a\u4e2d\u0103b\u20ac"_s; // CJK refused, ă and € kept
                  // The same key presses go to a line edit, an editable combo and the memo, so all
                  // three filters are covered.
                  for (QWidget* w : {static_cast<QWidget*>(ctl<QLineEdit>(ed, "cislo")),
                                     static_cast<QWidget*>(ctl<QComboBox>(ed, "farba")),
                                     static_cast<QWidget*>(ctl<QPlainTextEdit>(ed, "popis"))}) {
                      w->setFocus();
                      typeText(w, typed);
                  }
                  EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"a\u0103b\u20ac"_s);
                  EXPECT_EQ(ctl<QComboBox>(ed, "farba")->currentText(), u"a\u0103b\u20ac"_s);
                  EXPECT_EQ(ctl<QPlainTextEdit>(ed, "popis")->toPlainText(), u"a\u0103b\u20ac"_s);
                  // Pasted text with a foreign character is refused whole.
                  QApplication::clipboard()->setText(u"x\u4e2dy"_s);
                  ctl<QPlainTextEdit>(ed, "popis")->paste();
                  ctl<QLineEdit>(ed, "cislo")->paste();
                  EXPECT_EQ(ctl<QPlainTextEdit>(ed, "popis")->toPlainText(), u"a\u0103b\u20ac"_s);
                  EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"a\u0103b\u20ac"_s);
                  QApplication::clipboard()->setText(u"-ľ"_s);
                  ctl<QPlainTextEdit>(ed, "popis")->paste();
                  // An accepted paste is added where the cursor is, here after the typed text.
                  EXPECT_EQ(ctl<QPlainTextEdit>(ed, "popis")->toPlainText(), u"a\u0103b\u20ac-ľ"_s);
              }}});
}

TEST(Jedinec, ChecksShowTheirMessagesInOrder)
{
    TestDatabase db;
    smallRegister(db);
    bool savedAfterNo = false;
    const auto saved = runEditor(
        db, {{{},
              [](Tjedinec* ed) {
                  // Empties otec so that only the missing cislo can fail the first check.
                  ctl<QComboBox>(ed, "otec")->setEditText(QString());
                  ctl<QPushButton>(ed, "BitBtn1")->click();
                  // The empty cislo stops the checks at one message, before any question is asked.
                  EXPECT_EQ(ui::testing::messages(), QStringList{u"Číslo musí byť zadané !!!"_s});
                  EXPECT_TRUE(ui::testing::questions().isEmpty());
                  EXPECT_FALSE(ed->individualSaved);

                  // Messages collect across clicks, so they are cleared here and the next
                  // expectation sees only the second click's messages.
                  ui::testing::messages().clear();
                  type(ctl<QLineEdit>(ed, "cislo"), u"7"_s);
                  type(ctl<QComboBox>(ed, "otec"), u"7"_s);
                  type(ctl<QComboBox>(ed, "matka"), u"7"_s);
                  ctl<QPushButton>(ed, "BitBtn1")->click();
                  // When cislo equals both otec and matka, one click gives both messages, otec's
                  // first.
                  EXPECT_EQ(ui::testing::messages(),
                            (QStringList{u"Nemôže byť sam sebe otcom !"_s,
                                         u"Nemôže byť sam sebe matkou !"_s}));
                  EXPECT_TRUE(ui::testing::questions().isEmpty());
                  EXPECT_FALSE(ed->individualSaved);
                  EXPECT_TRUE(ed->isVisible());
                  // After the refusal the editor stays open with the typed values. The opening
                  // then closes unsaved, which gives saved[0] false.
                  EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"7"_s);
              }},
             {{}, [&](Tjedinec* ed) {
                  // A father " 7" is not the individual 7 itself; no breeder, answer No.
                  ui::testing::reset();
                  type(ctl<QLineEdit>(ed, "cislo"), u"7"_s);
                  type(ctl<QComboBox>(ed, "otec"), u" 7"_s);
                  // Sets the reply to the question the next click asks.
                  ui::testing::answer(false);
                  ctl<QPushButton>(ed, "BitBtn1")->click();
                  EXPECT_TRUE(ui::testing::messages().isEmpty());
                  // Exactly one question is asked: the one about the missing breeder.
                  ASSERT_EQ(ui::testing::questions().size(), 1);
                  EXPECT_EQ(ui::testing::questions()[0].title, u"Otázka"_s);
                  EXPECT_EQ(ui::testing::questions()[0].text,
                            u"Chcete pokračovať bez zadania chovateľa ?"_s);
                  EXPECT_TRUE(ed->isVisible());
                  EXPECT_EQ(ctl<QComboBox>(ed, "otec")->currentText(), u" 7"_s);
                  // individualSaved is already true while the editor stays open after No. saved[1]
                  // shows it is still true when the editor closes.
                  savedAfterNo = ed->individualSaved;
              }}});
    EXPECT_TRUE(savedAfterNo);
    EXPECT_EQ(saved, (std::vector<bool>{false, true})) << "closing after No still reloads";
    EXPECT_EQ(count(db, Sql(u"cislo = '7'")), 0);
    // 'Vlo%' matches audit texts beginning "Vlo", such as "Vloženie jedinca …" in TypedValues. A
    // count of 0 means no insert was logged.
    EXPECT_EQ(scalar(db, Sql(u"select count(*) from log where akcia like 'Vlo%'")), u"0"_s);
}

TEST(Jedinec, TypedValuesAreStoredExactly)
{
    TestDatabase db;
    smallRegister(db);
    // A quote, a double quote and a backslash, so that a value stored any other way than exactly
    // as typed shows up in the compare below.
    const QString nasty = u"a'b\"c\\d"_s;
    bool closed = false;
    const auto saved = runEditor(
        db, {{{},
              [&](Tjedinec* ed) {
                  type(ctl<QLineEdit>(ed, "cislo"), u"1"_s + nasty);
                  type(ctl<QLineEdit>(ed, "meno"), u"2"_s + nasty);
                  type(ctl<QLineEdit>(ed, "rasa"), u"3"_s + nasty);
                  type(ctl<QComboBox>(ed, "farba"), u"4"_s + nasty);
                  type(ctl<QComboBox>(ed, "otec"), u"5"_s + nasty);
                  type(ctl<QComboBox>(ed, "matka"), u"6"_s + nasty);
                  ctl<QPlainTextEdit>(ed, "popis")->setFocus();
                  // popis is typed without clearing. Return, a space and a no-break space follow,
                  // so the line break and the trailing blanks must both survive storage.
                  typeText(ctl<QPlainTextEdit>(ed, "popis"), u"7"_s + nasty);
                  QTest::keyClick(ctl<QPlainTextEdit>(ed, "popis"), Qt::Key_Return);
                  typeText(ctl<QPlainTextEdit>(ed, "popis"), u" \u00a0"_s);
                  ed->findChild<QRadioButton*>(u"pohlavie1"_s)->click();
                  // Unchecks CheckBox2, which is checked by default. Below, this yields web 0
                  // while zivy and akt stay 1.
                  ctl<QCheckBox>(ed, "CheckBox2")->click();
                  choose(ctl<QComboBox>(ed, "chovatel"), u"Mária Šťastná, Hlavná 5, Žilina"_s);
                  ctl<QPushButton>(ed, "BitBtn1")->click();
                  EXPECT_TRUE(ui::testing::questions().isEmpty());
                  // With CheckBox3 off, a successful save of a new individual closes the editor.
                  closed = !ed->isVisible();
              }},
             {{}, [](Tjedinec* ed) {
                  // No breeder (Yes), no sex, an empty and a one-blank field.
                  type(ctl<QLineEdit>(ed, "cislo"), u"8"_s);
                  type(ctl<QLineEdit>(ed, "meno"), u" "_s);
                  ui::testing::answer(true);
                  ctl<QPushButton>(ed, "BitBtn1")->click();
              }}});
    EXPECT_TRUE(closed);
    EXPECT_EQ(saved, (std::vector<bool>{true, true}));
    {
        Query q(db.admin());
        q.add(Sql(u"select * from kalvenor where cislo = ") << sq(u"1"_s + nasty));
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.text(u"meno"), u"2"_s + nasty);
        EXPECT_EQ(q.text(u"rasa"), u"3"_s + nasty);
        EXPECT_EQ(q.text(u"farba"), u"4"_s + nasty);
        EXPECT_EQ(q.text(u"otec"), u"5"_s + nasty);
        EXPECT_EQ(q.text(u"matka"), u"6"_s + nasty);
        // The Return typed in popis is stored as "\r\n", and the space and no-break space after it
        // are kept.
        EXPECT_EQ(q.text(u"popis"), QString(u"7"_s + nasty + u"\r\n \u00a0"_s));
        EXPECT_EQ(q.integer(u"pohlavie"), 1);
        // Comes from the breeder chosen as "Mária Šťastná, …", whose id_chovatel is 5 in
        // smallRegister.
        EXPECT_EQ(q.integer(u"id_chovatel"), 5);
        EXPECT_EQ(q.integer(u"zivy"), 1);
        EXPECT_EQ(q.integer(u"web"), 0);
        EXPECT_EQ(q.integer(u"akt"), 1);
    }
    // The insert is logged once, as "Vloženie jedinca " followed by the exact cislo.
    EXPECT_EQ(auditCount(db, QString(u"Vloženie jedinca 1"_s + nasty)), 1);
    {
        Query q(db.admin());
        q.add(u"select * from kalvenor where cislo = '8'");
        q.open();
        ASSERT_FALSE(q.eof());
        // Answering Yes to the breeder question stores -1, and with no sex chosen pohlavie is -1
        // too.
        EXPECT_EQ(q.integer(u"id_chovatel"), -1);
        EXPECT_EQ(q.integer(u"pohlavie"), -1);
        // A single blank is kept as typed, while the empty popis and farba are stored as NULL.
        EXPECT_EQ(q.text(u"meno"), u" "_s);
        EXPECT_TRUE(q.isNull(u"popis"));
        EXPECT_TRUE(q.isNull(u"farba"));
    }
}

TEST(Jedinec, ExistingNumberIsRefusedForANewIndividualOnly)
{
    TestDatabase db;
    smallRegister(db);
    // K1 points at M1 and F1 as its parents by number, so the test can check that renaming M1
    // leaves K1 untouched.
    exec(db, Sql(u"insert into kalvenor(cislo,otec,matka) Values('K1','M1','F1')"));
    // Taken before the rename, so the row can be found again after its cislo becomes F1.
    const int m1 = idOf(db, u"M1"_s);
    runEditor(db, {{{},
                    [](Tjedinec* ed) {
                        type(ctl<QLineEdit>(ed, "cislo"), u"F1"_s);
                        choose(ctl<QComboBox>(ed, "chovatel"), u"Ján Ďurčo, Nitra"_s);
                        ctl<QPushButton>(ed, "BitBtn1")->click();
                        EXPECT_EQ(ui::testing::messages(),
                                  QStringList{u"Zadajte iné číslo, toto už existuje !"_s});
                        EXPECT_TRUE(ed->isVisible());
                        EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"F1"_s);
                        // The duplicate was refused and the editor stayed open, yet
                        // individualSaved already reads true.
                        EXPECT_TRUE(ed->individualSaved);
                    }},
                   {u"M1"_s, [](Tjedinec* ed) {
                        ui::testing::reset();
                        EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"M1"_s);
                        // In change mode, an existing number is accepted without any message. The
                        // result is two rows with cislo F1.
                        type(ctl<QLineEdit>(ed, "cislo"), u"F1"_s);
                        ctl<QPushButton>(ed, "BitBtn1")->click();
                        EXPECT_TRUE(ui::testing::messages().isEmpty());
                        EXPECT_FALSE(ed->isVisible());
                    }}});
    EXPECT_EQ(scalar(db, Sql(u"select count(*) from log where akcia like 'Vlo%'")), u"0"_s);
    EXPECT_EQ(auditCount(db, u"Zmena jedinca F1"_s), 1);
    EXPECT_EQ(count(db, Sql(u"cislo = 'F1'")), 2);
    EXPECT_EQ(scalar(db, Sql(u"select cislo from kalvenor where id_jedinec = ") << m1), u"F1"_s);
    // Children keep the number their parent had.
    EXPECT_EQ(scalar(db, Sql(u"select otec from kalvenor where cislo = 'K1'")), u"M1"_s);
}

TEST(Jedinec, BulkEntryKeepsEverythingButTheNumber)
{
    TestDatabase db;
    smallRegister(db);
    const auto saved =
        runEditor(db, {{{}, [](Tjedinec* ed) {
                            // With CheckBox3 checked, the editor stays open after each save for
                            // the next number.
                            ctl<QCheckBox>(ed, "CheckBox3")->click();
                            type(ctl<QLineEdit>(ed, "meno"), u"Vrh"_s);
                            type(ctl<QLineEdit>(ed, "rasa"), u"Merino"_s);
                            type(ctl<QComboBox>(ed, "farba"), u"sivá"_s);
                            choose(ctl<QComboBox>(ed, "otec"), u"M1"_s);
                            choose(ctl<QComboBox>(ed, "matka"), u"F1"_s);
                            choose(ctl<QComboBox>(ed, "chovatel"), u"Ján Ďurčo, Nitra"_s);
                            ctl<QPlainTextEdit>(ed, "popis")->setPlainText(u"z vrhu A"_s);
                            ed->findChild<QRadioButton*>(u"pohlavie0"_s)->click();
                            ctl<QCheckBox>(ed, "CheckBox1")->click();
                            // X1 already exists in smallRegister, so it is refused with the one
                            // duplicate message, while V1, V2 and V3 are stored.
                            for (const QString& n : {u"V1"_s, u"V2"_s, u"X1"_s, u"V3"_s}) {
                                type(ctl<QLineEdit>(ed, "cislo"), n);
                                QWidget* focus = QApplication::focusWidget();
                                ctl<QPushButton>(ed, "BitBtn1")->click();
                                EXPECT_TRUE(ed->isVisible());
                                // This holds for X1 as well: in this mode cislo is emptied even
                                // after the duplicate message.
                                EXPECT_TRUE(ctl<QLineEdit>(ed, "cislo")->text().isEmpty())
                                    << n.toStdString();
                                // The save must not move the focus; it stays where typing left it.
                                EXPECT_EQ(QApplication::focusWidget(), focus);
                                EXPECT_EQ(ctl<QLineEdit>(ed, "meno")->text(), u"Vrh"_s);
                                EXPECT_EQ(ctl<QComboBox>(ed, "otec")->currentText(), u"M1"_s);
                                EXPECT_EQ(ctl<QComboBox>(ed, "chovatel")->currentText(),
                                          u"Ján Ďurčo, Nitra"_s);
                                EXPECT_TRUE(ctl<QCheckBox>(ed, "CheckBox3")->isChecked());
                            }
                            EXPECT_EQ(ui::testing::messages(),
                                      QStringList{u"Zadajte iné číslo, toto už existuje !"_s});
                            // The lists are not rebuilt while the editor stays open.
                            EXPECT_EQ(ctl<QComboBox>(ed, "otec")->findText(u"V1"_s), -1);
                        }}});
    EXPECT_EQ(saved, std::vector<bool>{true});
    EXPECT_EQ(count(db, Sql(u"cislo in ('V1','V2','V3')")), 3);
    // A count of 1 distinct combination means all three V rows share every value except cislo.
    EXPECT_EQ(scalar(db, Sql(u"select count(distinct meno,rasa,farba,id_chovatel,otec,matka,popis,"
                             u"zivy,web,akt,pohlavie) from kalvenor where cislo like 'V%'")),
              u"1"_s);
    // V2 shows id_chovatel 3 from "Ján Ďurčo, Nitra", zivy 0 from clicking CheckBox1 off, web and
    // akt 1 from the defaults, and pohlavie 0 from pohlavie0.
    EXPECT_EQ(scalar(db, Sql(u"select concat_ws('|',meno,rasa,farba,id_chovatel,otec,matka,popis,"
                             u"zivy,web,akt,pohlavie) from kalvenor where cislo = 'V2'")),
              u"Vrh|Merino|sivá|3|M1|F1|z vrhu A|0|1|1|0"_s);
}

TEST(Jedinec, ChangeModeShowsTheStoredIndividual)
{
    TestDatabase db;
    smallRegister(db);
    // C1's otec Z9 is not in the register, its matka F1 is, its popis holds a CR LF, its breeder
    // is -1, and zivy is 0 while web and akt are 1.
    exec(db, Sql(u"insert into kalvenor(cislo,meno,rasa,farba,otec,matka,popis,id_chovatel,"
                 u"pohlavie,zivy,web,akt) Values('C1','Cyril','Merino','plavá','Z9','F1',"
                 u"'prvý\r\ndruhý',-1,1,0,1,1)"));
    const int c1 = idOf(db, u"C1"_s);
    {
        // Opens the row for editing and posts a 320×240 JPEG into foto; foto_mini stays as it was.
        Query q(db.admin());
        q.add(Sql(u"select id_jedinec,foto,foto_mini from kalvenor where id_jedinec = ") << c1);
        q.open();
        QImage img(320, 240, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        q.setBlob(u"foto", jpeg::encode(img));
        q.post();
    }
    // Gives M1 a breeder and a foto that does not decode as JPEG, to test display in the second
    // opening.
    exec(db, Sql(u"update kalvenor set id_chovatel = 5, foto = 'not a picture' where cislo = "
                 u"'M1'"));
    runEditor(
        db,
        {{u"C1"_s,
          [](Tjedinec* ed) {
              EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"C1"_s);
              EXPECT_EQ(ctl<QLineEdit>(ed, "meno")->text(), u"Cyril"_s);
              EXPECT_EQ(ctl<QLineEdit>(ed, "rasa")->text(), u"Merino"_s);
              EXPECT_EQ(ctl<QComboBox>(ed, "farba")->currentText(), u"plavá"_s);
              EXPECT_EQ(ctl<QComboBox>(ed, "farba")->currentIndex(),
                        ctl<QComboBox>(ed, "farba")->findText(u"plavá"_s));
              // A father that is not in the list shows as typed text.
              EXPECT_EQ(ctl<QComboBox>(ed, "otec")->currentText(), u"Z9"_s);
              EXPECT_EQ(ctl<QComboBox>(ed, "otec")->currentIndex(), -1);
              EXPECT_EQ(ctl<QComboBox>(ed, "matka")->currentText(), u"F1"_s);
              EXPECT_EQ(ctl<QComboBox>(ed, "matka")->currentIndex(),
                        ctl<QComboBox>(ed, "matka")->findText(u"F1"_s));
              EXPECT_GE(ctl<QComboBox>(ed, "matka")->currentIndex(), 0);
              // Breeder -1 is not in the list, so nothing is selected.
              EXPECT_EQ(ctl<QComboBox>(ed, "chovatel")->currentIndex(), -1);
              EXPECT_EQ(ed->pohlavieIndex(), 1);
              // zivy 0 leaves CheckBox1 unchecked, while web 1 and akt 1 check CheckBox2 and
              // CheckBox4.
              EXPECT_FALSE(ctl<QCheckBox>(ed, "CheckBox1")->isChecked());
              EXPECT_TRUE(ctl<QCheckBox>(ed, "CheckBox2")->isChecked());
              EXPECT_TRUE(ctl<QCheckBox>(ed, "CheckBox4")->isChecked());
              EXPECT_EQ(ctl<QPlainTextEdit>(ed, "popis")->blockCount(), 2);
              EXPECT_EQ(textfield::memoText(ctl<QPlainTextEdit>(ed, "popis")), u"prvý\r\ndruhý"_s);
              EXPECT_EQ(ctl<PictureView>(ed, "Image1")->image().size(), QSize(320, 240));
              // CheckBox3 is hidden in change mode, and the photo buttons are enabled because a
              // photo is stored.
              EXPECT_FALSE(ctl<QCheckBox>(ed, "CheckBox3")->isVisible());
              EXPECT_TRUE(ctl<QPushButton>(ed, "BitBtn3")->isEnabled());
              EXPECT_TRUE(ctl<QPushButton>(ed, "BitBtn4")->isEnabled());
              EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(ed, "cislo"));
              // The parent lists: active males (an empty sex counts as male) and
              // active females; -1 and inactive ones in neither.
              EXPECT_EQ(entries(ctl<QComboBox>(ed, "otec")), (QStringList{u"M1"_s, u"N1"_s}));
              EXPECT_EQ(entries(ctl<QComboBox>(ed, "matka")), (QStringList{u"C1"_s, u"F1"_s}));
              EXPECT_EQ(entries(ctl<QComboBox>(ed, "chovatel")),
                        (QStringList{u"Ján Ďurčo, Nitra"_s, u"Mária Šťastná, Hlavná 5, Žilina"_s}));
              ctl<QTabWidget>(ed, "PageControl1")->setCurrentWidget(ctl<QWidget>(ed, "TabSheet2"));
          }},
         {u"M1"_s, [](Tjedinec* ed) {
              // The first opening left TabSheet2 current, but the next opening starts on TabSheet1
              // again.
              EXPECT_EQ(ctl<QTabWidget>(ed, "PageControl1")->currentWidget(),
                        ctl<QWidget>(ed, "TabSheet1"));
              EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"M1"_s);
              EXPECT_EQ(ed->pohlavieIndex(), 0);
              EXPECT_EQ(ctl<QComboBox>(ed, "farba")->currentIndex(),
                        ctl<QComboBox>(ed, "farba")->findText(u"hnedá"_s));
              EXPECT_EQ(ctl<QComboBox>(ed, "chovatel")->currentText(),
                        u"Mária Šťastná, Hlavná 5, Žilina"_s);
              // Not JPEG data: silently none.
              EXPECT_TRUE(ctl<PictureView>(ed, "Image1")->image().isNull());
              EXPECT_TRUE(ui::testing::messages().isEmpty());
          }}});
}

TEST(Jedinec, ChangeModeStoresFieldsAndThePhotoMarks)
{
    TestDatabase db;
    smallRegister(db);
    const int f1 = idOf(db, u"F1"_s);
    // Gives F1 a stored foto and foto_mini before the two photo actions below.
    exec(db, Sql(u"update kalvenor set foto = 'x', foto_mini = 'y' where id_jedinec = ") << f1);
    runEditor(
        db,
        {{u"F1"_s,
          [](Tjedinec* ed) {
              ed->photoRemoved = true; // "Vymazať" on the photo page
              type(ctl<QLineEdit>(ed, "meno"), u"Belka"_s);
              ctl<QPushButton>(ed, "BitBtn1")->click();
              EXPECT_FALSE(ed->isVisible());
          }},
         {u"F1"_s, [](Tjedinec* ed) {
              // The removal flag set in the first opening does not carry over to the next one.
              EXPECT_FALSE(ed->photoRemoved);
              QImage img(1000, 900, QImage::Format_RGB32);
              img.fill(Qt::blue);
              ctl<PictureView>(ed, "Image1")->setPicture({img, {}}); // "Zmeniť" on the photo page
              // Setting the picture alone is not enough; the flag marks it as changed for the
              // save.
              ed->photoChanged = true;
              ctl<QPushButton>(ed, "BitBtn1")->click();
          }}});
    Query q(db.admin());
    q.add(Sql(u"select * from kalvenor where id_jedinec = ") << f1);
    q.open();
    EXPECT_EQ(q.text(u"meno"), u"Belka"_s);
    // The 1000×900 picture is stored at 800×720 and its mini at 200×180, that is scaled by 0.8 and
    // 0.2 on each side, which keeps the 10:9 shape.
    EXPECT_EQ(jpeg::decode(q.blob(u"foto")).size(), QSize(800, 720));
    EXPECT_EQ(jpeg::decode(q.blob(u"foto_mini")).size(), QSize(200, 180));
    // Each of the two change saves is logged under the same text.
    EXPECT_EQ(auditCount(db, u"Zmena jedinca F1"_s), 2);
}

TEST(Jedinec, UpravitInTheMainListEditsTheSelectedRow)
{
    TestDatabase db;
    smallRegister(db);
    const auto saved = runEditor(
        db,
        {{u"X1"_s,
          [](Tjedinec* ed) {
              EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"X1"_s);
              EXPECT_EQ(ctl<QLineEdit>(ed, "meno")->text(), u"Cilka"_s);
              // X1's pohlavie of -1 shows with no radio checked.
              EXPECT_EQ(ed->pohlavieIndex(), -1);
              EXPECT_EQ(ctl<QComboBox>(ed, "chovatel")->currentText(),
                        u"Mária Šťastná, Hlavná 5, Žilina"_s);
              type(ctl<QLineEdit>(ed, "cislo"), u"X2"_s);
              ed->findChild<QRadioButton*>(u"pohlavie0"_s)->click();
              ctl<QPushButton>(ed, "BitBtn1")->click();
              EXPECT_FALSE(ed->isVisible());
          }},
         // The list has reloaded: the new number is there to select.
         {u"X2"_s, [](Tjedinec* ed) { EXPECT_EQ(ed->pohlavieIndex(), 0); }},
         {{}, [](Tjedinec* ed) { EXPECT_TRUE(ctl<QLineEdit>(ed, "cislo")->text().isEmpty()); }}});
    // Only the first opening saved. The later two opened without saving and report false, so the
    // flag is reset on each opening.
    EXPECT_EQ(saved, (std::vector<bool>{true, false, false}));
    // The rename and the sex change were both stored on the same row, now numbered X2.
    EXPECT_EQ(scalar(db, Sql(u"select pohlavie from kalvenor where cislo = 'X2'")), u"0"_s);
    // The change is logged once under the new number, X2.
    EXPECT_EQ(auditCount(db, u"Zmena jedinca X2"_s), 1);
}
