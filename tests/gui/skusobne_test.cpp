// "Chov > Skúšobné párenie" through the real menu: a pair picked by typing a
// number and by typing part of a name, and the figures and common ancestors
// the window shows at once.
#include "app/program.h"
#include "data/query.h"
#include "register/main.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/pdftext.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Full siblings S1 and S2, their son I (25 %), and an inactive male.
void smallRegister(TestDatabase& db)
{
    Query q(db.admin());
    q.add(Sql(u"insert into kalvenor(cislo,meno,otec,matka,pohlavie,akt) Values"
              u"('M','Arno',NULL,NULL,0,1),('F','Bela',NULL,NULL,1,1),"
              u"('S1','Cyril','M','F',0,1),('S2','Dora','M','F',1,1),"
              u"('I','Eso','S1','S2',0,1),('X','Stary','M','F',0,0)"));
    q.exec();
}

QStringList column(const QTableView* v, int c)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->index(r, c).data().toString();
    return out;
}

QStringList entries(const QComboBox* c)
{
    QStringList out;
    for (int r = 0; r < c->count(); ++r)
        out << c->itemText(r);
    return out;
}

// Types into a picker's field and leaves it with Tab.
void typeInto(QComboBox* c, const QString& text)
{
    c->lineEdit()->setFocus();
    c->lineEdit()->selectAll();
    typeText(c->lineEdit(), text);
    QTest::keyClick(c->lineEdit(), Qt::Key_Tab);
}

} // namespace

TEST(SkusobneParenie, APairPickedFromTheMenuShowsItsFiguresAndCommonAncestors)
{
    TestDatabase db;
    smallRegister(db);
    bool shown = false;
    runLoggedIn(db, [&] {
        ui::testing::dialog([&](QDialog* d) {
            shown = d->isVisible();
            QApplication::setActiveWindow(d);
            EXPECT_EQ(d->windowTitle(), u"Skúšobné párenie"_s);
            auto* otec = ctl<QComboBox>(d, "otec");
            auto* matka = ctl<QComboBox>(d, "matka");
            auto* figures = ctl<QLabel>(d, "Label3");
            auto* note = ctl<QLabel>(d, "Label4");
            auto* ancestors = ctl<QTableView>(d, "ListView1");
            ASSERT_TRUE(QTest::qWaitFor([otec] { return otec->count() > 0; }, 10000));
            // Active males and active females, by number, with their names.
            EXPECT_EQ(entries(otec), (QStringList{u"I  Eso"_s, u"M  Arno"_s, u"S1  Cyril"_s}));
            EXPECT_EQ(entries(matka), (QStringList{u"F  Bela"_s, u"S2  Dora"_s}));
            EXPECT_EQ(figures->text(), u"Vyberte otca a matku."_s);

            // The father by his number, the mother by part of her name.
            typeInto(otec, u"s1"_s);
            EXPECT_EQ(otec->currentText(), u"S1  Cyril"_s);
            matka->lineEdit()->setFocus();
            typeText(matka->lineEdit(), u"dor"_s);
            QAbstractItemView* popup = matka->completer()->popup();
            ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000));
            EXPECT_EQ(matka->completer()->completionCount(), 1);
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
            EXPECT_EQ(matka->currentText(), u"S2  Dora"_s);

            EXPECT_EQ(figures->text(), u"Koeficient inbrídingu potomka: 25,00 %   ·   "
                                       u"koeficient príbuznosti rodičov: 50,00 %"_s);
            EXPECT_EQ(note->text(), QString());
            EXPECT_EQ(column(ancestors, 0), (QStringList{u"M"_s, u"F"_s}));
            EXPECT_EQ(column(ancestors, 1), (QStringList{u"Arno"_s, u"Bela"_s}));
            EXPECT_EQ(column(ancestors, 3), (QStringList{u"1"_s, u"1"_s}));
            EXPECT_EQ(column(ancestors, 4), (QStringList{u"12,500 %"_s, u"12,500 %"_s}));

            // Their inbred son on his dam: she herself first, then the
            // grandparents by the one path that does not pass her twice.
            typeInto(otec, u"I"_s);
            EXPECT_EQ(figures->text(), u"Koeficient inbrídingu potomka: 37,50 %   ·   "
                                       u"koeficient príbuznosti rodičov: 67,08 %"_s);
            EXPECT_EQ(column(ancestors, 0), (QStringList{u"S2"_s, u"M"_s, u"F"_s}));
            EXPECT_EQ(column(ancestors, 4),
                      (QStringList{u"25,000 %"_s, u"6,250 %"_s, u"6,250 %"_s}));

            // Alt+S reaches the list; its number heading sorts it.
            QTest::keyClick(d, Qt::Key_S, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), ancestors);
            QHeaderView* heading = ancestors->horizontalHeader();
            QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                              QPoint(heading->sectionViewportPosition(0) + 5, 5));
            EXPECT_EQ(column(ancestors, 0), (QStringList{u"F"_s, u"M"_s, u"S2"_s}));

            // A number nobody active has picks nobody.
            typeInto(otec, u"X"_s);
            EXPECT_EQ(otec->currentIndex(), -1);
            EXPECT_EQ(figures->text(), u"Vyberte otca a matku."_s);
            EXPECT_EQ(ancestors->model()->rowCount(), 0);
            QTest::keyClick(d, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible()) << "Escape closes it";
        });
        QAction* menu = ctl<QAction>(&mainWindow(), "Skusobneparenie1");
        EXPECT_TRUE(menu->isEnabled());
        EXPECT_EQ(menu->text(), u"&Skúšobné párenie…"_s);
        menu->trigger();
    });
    EXPECT_TRUE(shown) << "the window did not open";
}

TEST(SkusobneParenie, ThePlannedOffspringsChartShowsThePairAndItsFigures)
{
    TestDatabase db;
    smallRegister(db);
    const QString dir = scratchDir(u"planned"_s);
    const QString pdf = dir + u"/parenie.pdf"_s;
    runLoggedIn(db, UserSpec{.meno = u"t"_s, .breeder = -2, .data = true, .tlac = true}, [&] {
        db.admin().exec(Sql(u"insert into zostavy (id_uzivatel,rasa) Values(")
                        << session().CurrentUser.userId << u",0)");
        waitForPedigree();
        ui::testing::dialog([&](QDialog* d) {
            QApplication::setActiveWindow(d);
            auto* otec = ctl<QComboBox>(d, "otec");
            auto* matka = ctl<QComboBox>(d, "matka");
            auto* preview = ctl<QPushButton>(d, "Button2");
            auto* print = ctl<QPushButton>(d, "Button3");
            ASSERT_TRUE(QTest::qWaitFor([otec] { return otec->count() > 0; }, 10000));
            EXPECT_FALSE(print->isEnabled()) << "no pair picked yet";
            typeInto(otec, u"S1"_s);
            EXPECT_FALSE(preview->isEnabled());
            // Her number typed and Enter pressed while the list is up.
            matka->lineEdit()->setFocus();
            typeText(matka->lineEdit(), u"S2"_s);
            QAbstractItemView* popup = matka->completer()->popup();
            ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000));
            QTest::keyClick(popup, Qt::Key_Return);
            EXPECT_EQ(matka->currentText(), u"S2  Dora"_s);
            EXPECT_TRUE(preview->isEnabled());
            EXPECT_TRUE(print->isEnabled());
            // "Tlačiť kalvenor" to a PDF file through the output dialog.
            ui::testing::fileName(pdf);
            ui::testing::dialog([](QDialog* out) {
                ctl<QRadioButton>(out, "RadioGroup1_2")->click();
                QTest::mouseClick(ctl<QPushButton>(out, "Button1"), Qt::LeftButton);
            });
            print->click();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        ctl<QAction>(&mainWindow(), "Skusobneparenie1")->trigger();
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'\n').toStdString();
    });
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList lines = pdfLines(pdf, 1);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(text.contains(u"Skúšobné párenie"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"RODOKMEŇ"_s));
    // Full siblings as parents: 25 %, two complete generations, the
    // grandparents alike on both sides (each marked with its letter).
    EXPECT_TRUE(
        text.contains(u"Koeficient inbrídingu: 25,00 % · úplné generácie 2 · úplnosť 40 %"_s))
        << text.toStdString();
    for (const char16_t* t : {u"S1", u"Cyril", u"S2", u"Dora", u"Arno", u"Bela"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
    QString letters;
    for (const PdfWord& w : pdfWords(pdf)) {
        if (w.text == u"A"_s || w.text == u"B"_s)
            letters += w.text;
    }
    EXPECT_EQ(letters.size(), 4) << letters.toStdString();
}
