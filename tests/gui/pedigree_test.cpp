// The pedigree in the individual editor: its figures under the form, and the
// checks of a father and a mother before they are stored.
#include "app/program.h"
#include "pedigree/parentcheck.h"
#include "pedigree/pedigree.h"
#include "pedigree/source.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// A and B founders (male, female), their children C (male) and D (female),
// X the offspring of the full siblings, and L1, L2 each other's father.
void family(TestDatabase& db)
{
    db.admin().exec(Sql(u"insert into kalvenor(cislo,meno,otec,matka,pohlavie,akt) Values"
                        u"('A','Arno',NULL,NULL,0,1),('B','Bela',NULL,NULL,1,1),"
                        u"('C','Cyril','a','B',0,1),('D','Dora','A','b ',1,1),"
                        u"('X','Xena','C','D',1,1),"
                        u"('L1','Lev','L2',NULL,0,1),('L2','Los','L1',NULL,0,1)"));
}

void setParent(Tjedinec* editor, const char* field, const QString& number)
{
    QComboBox* box = ctl<QComboBox>(editor, field);
    box->setEditText(number);
}

// The father stored for a number ("NULL" for none).
QString storedFather(TestDatabase& db, const QString& cislo)
{
    return db.scalar(Sql(u"select coalesce(otec,'NULL') from kalvenor where cislo = ")
                     << sq(cislo));
}

} // namespace

TEST(EditorPedigree, TheLineUnderTheFormAndTheChecksOfTheParents)
{
    TestDatabase db;
    family(db);
    runLoggedIn(db, [&] {
        waitForPedigree();
        auto lineOf = [](const QString& cislo) {
            QString line;
            openWindow("Button2", cislo, [&](QDialog* d) {
                QLabel* l = ctl<QLabel>(d, "koeficient");
                line = l->isVisible() ? l->text() : u"(hidden)"_s;
            });
            return line;
        };
        EXPECT_EQ(lineOf(u"X"_s),
                  u"Koeficient inbrídingu: 25,00 % · úplné generácie 2 · úplnosť 40 %"_s);
        EXPECT_EQ(lineOf(u"A"_s),
                  u"Koeficient inbrídingu: 0,00 % · úplné generácie 0 · úplnosť 0 %"_s);
        EXPECT_EQ(lineOf(u"L1"_s), u"Koeficient inbrídingu: — (jedinec je sám sebe predkom)"_s);

        // A founder given its grandson as father: refused, the chain named.
        openWindow("Button2", u"A"_s, [&](QDialog* d) {
            auto* e = static_cast<Tjedinec*>(d);
            setParent(e, "otec", u"X"_s);
            ctl<QPushButton>(e, "BitBtn1")->click();
            EXPECT_EQ(takeMessages(), QStringList{pedigree::loopMessage(u"A → X → C → A"_s)});
            EXPECT_TRUE(e->isVisible()) << "the editor stays open";
        });
        EXPECT_EQ(storedFather(db, u"A"_s), u"NULL"_s);

        // A father stored as female: asked first; No keeps everything, Yes stores.
        for (bool yes : {false, true}) {
            openWindow("Button2", u"X"_s, [&](QDialog* d) {
                auto* e = static_cast<Tjedinec*>(d);
                setParent(e, "otec", u"B"_s);
                // Yes goes on to the usual question about the missing breeder.
                ui::testing::answer(yes);
                if (yes)
                    ui::testing::answer(true);
                ctl<QPushButton>(e, "BitBtn1")->click();
                ASSERT_EQ(ui::testing::questions().size(), yes ? 2 : 1);
                EXPECT_EQ(ui::testing::questions().first().text, pedigree::fatherQuestion(u"B"_s));
                ui::testing::questions().clear();
                EXPECT_EQ(e->isVisible(), !yes);
            });
            EXPECT_EQ(storedFather(db, u"X"_s), yes ? u"B"_s : u"C"_s);
        }
        EXPECT_TRUE(takeMessages().isEmpty());
    });
    EXPECT_EQ(auditTexts(db), u"Zmena jedinca X"_s);
}

TEST(EditorPedigree, AWorkerRefusedAConnectionLeavesTheWindowToReadIt)
{
    TestDatabase db;
    family(db);
    db.admin().exec(Sql(u"alter user ")
                    << sq(db.account()) << u"@'127.0.0.1' " << u"with max_user_connections 1");
    runLoggedIn(db, [&] {
        waitForPedigree();
        ASSERT_TRUE(program()->pedigree()->pedigree())
            << program()->pedigree()->failure().toStdString() << " | "
            << takeMessages().join(u" | "_s).toStdString();
        EXPECT_EQ(program()->pedigree()->pedigree()->size(), 7);
        EXPECT_FALSE(program()->pedigree()->connectRefused());
    });
}
