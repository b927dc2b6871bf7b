// "Údaje > Publikovať WEB stránku…" on the main window: open with the print
// right, publishing in the look set in "webdesign", which the user's
// settings keep for the next run; a colour counts only once the user picked it.
#include "app/program.h"
#include "data/query.h"
#include "pedigree/source.h"
#include "register/main.h"
#include "screens/webdesign.h"
#include "session/session.h"
#include "ui/colorbox.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

// Runs in two fresh databases, with and without the print right; the action keeps its text either
// way, and only its enabled state follows the right.
TEST(WebMenu, PublishingFollowsThePrintRight)
{
    for (const bool tlac : {true, false}) {
        SCOPED_TRACE(tlac ? "print right" : "no print right");
        TestDatabase db;
        runLoggedIn(db, {.meno = u"u"_s, .breeder = -2, .data = true, .tlac = tlac}, [&] {
            auto* publish = ctl<QAction>(&mainWindow(), "PublikovatWEB1");
            EXPECT_EQ(publish->text(), u"&Publikovať WEB stránku…"_s);
            EXPECT_EQ(publish->isEnabled(), tlac);
        });
    }
}

// Only A1 is marked for the web, so the site must list A1 but not A2 and must leave out the
// breeder's address.
TEST(WebMenu, PublishesInTheLookOfWebdesignKeptForTheNextRun)
{
    TestDatabase db;
    const int breeder = addBreeder(db, u"Stanica Ťava"_s, u"Tajná 7"_s);
    const int a = addIndividual(db, {.cislo = u"A1"_s, .meno = u"Ďuro"_s, .breeder = breeder});
    addIndividual(db, {.cislo = u"A2"_s, .meno = u"Skrytý"_s, .breeder = breeder});
    {
        Query q(db.admin());
        q.add(Sql(u"update kalvenor set web = 1 where id_jedinec = ") << a);
        q.exec();
    }
    const QString dir = scratchDir(u"site"_s);
    runLoggedIn(db, {.meno = u"u"_s, .breeder = -2, .sprava = true, .tlac = true}, [&] {
        QTimer::singleShot(0, [&] {
            QWidget* w = program()->webdesign();
            ctl<QComboBox>(w, "ComboBox1")->setCurrentIndex(1); // ISO-8859-2
            typeText(ctl<QLineEdit>(w, "Edit1"), u"Chovateľská stanica Ťava"_s);
            // The background picked by keyboard; the text colour left as it starts.
            auto* background = ctl<QComboBox>(w, "ColorBox1");
            background->setFocus();
            // Stored as the Windows colour 0x00000080 (blue, green, red bytes). Red 0x80 gives the
            // CSS value #800000 checked below.
            QTest::keyClick(background, Qt::Key_Down); // black -> maroon
            ctl<QComboBox>(w, "ComboBox2")->setEditText(u"Verdana"_s);
            w->close();
        });
        ctl<QAction>(&mainWindow(), "Webdesign1")->trigger();

        // The pedigree is being read again: the publish waits for it.
        program()->pedigree()->changedHere(session().connection());
        // The reload must really be running, or the check after the publish would pass without
        // showing that the publish waited for it.
        ASSERT_TRUE(program()->pedigree()->loading());
        // The folder picker answers with dir for this publish only; the later publish gets no
        // answer and counts as cancelled.
        ui::testing::fileName(dir);
        ctl<QAction>(&mainWindow(), "PublikovatWEB1")->trigger();
        EXPECT_FALSE(program()->pedigree()->loading());
        const QStringList messages = takeMessages();
        // Exactly one message, the confirmation naming the folder.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(u"WEB stránka je v priečinku"_s))
            << messages[0].toStdString();

        QFile f(dir + u"/index.html"_s);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray html = f.readAll();
        // The chosen encoding reaches the page head in lower case.
        EXPECT_TRUE(html.contains("<meta charset=\"iso-8859-2\">"));
        // "ľ" and "Ť" as ISO-8859-2 bytes.
        EXPECT_TRUE(html.contains("<title>Chovate\xB5sk\xE1"
                                  " stanica \xAB"
                                  "ava</title>"));
        // A single publish leaves exactly one kalvenor-web-* subfolder for the pages and the
        // style.
        const QStringList generations = QDir(dir).entryList({u"kalvenor-web-*"_s}, QDir::Dirs);
        ASSERT_EQ(generations.size(), 1);
        // Each individual's page is named j plus its id, so id 5 gives j5.html.
        QFile page(dir + u'/' + generations[0] + u"/j%1.html"_s.arg(a));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        // The inbreeding coefficient is printed with a decimal comma and two places.
        EXPECT_TRUE(page.readAll().contains("Koeficient inbr\xED"
                                            "dingu: 0,00 %"));
        QFile style(dir + u'/' + generations[0] + u"/style.css"_s);
        ASSERT_TRUE(style.open(QIODevice::ReadOnly));
        const QByteArray css = style.readAll();
        EXPECT_TRUE(css.contains("background:#800000"));
        // The text colour was never picked (colors[1] is empty), so the CSS gets this fixed
        // default.
        EXPECT_TRUE(css.contains(";color:#1f2328"));
        EXPECT_TRUE(css.contains("font-family:\"Verdana\", sans-serif"));
        EXPECT_TRUE(html.contains("A1"));
        EXPECT_FALSE(html.contains("A2"));
        // Checking only the prefix of "Tajná" keeps the test independent of how the encoding
        // writes the accented letter.
        EXPECT_FALSE(html.contains("Tajn"));

        // Cancelled in the folder picker: nothing happens.
        ctl<QAction>(&mainWindow(), "PublikovatWEB1")->trigger();
        EXPECT_TRUE(takeMessages().isEmpty());

        // As after a restart: a new window reads the same entries back.
        const WebDesign shown = static_cast<Twebdesign*>(program()->webdesign())->design();
        // A window with no parent reads the stored design back from the user's settings.
        Twebdesign again(nullptr);
        EXPECT_EQ(again.design(), shown);
        EXPECT_EQ(again.design().title, u"Chovateľská stanica Ťava"_s);
        EXPECT_EQ(again.design().encoding, u"ISO-8859-2"_s);
        EXPECT_EQ(again.design().colors[0], colortext::WinColor(0x00000080));
        // A colour the user never picked stays unset; it is not stored as the colour shown at the
        // start.
        EXPECT_FALSE(again.design().colors[1].has_value());
        EXPECT_EQ(ctl<QComboBox>(&again, "ComboBox1")->currentText(), u"ISO-8859-2"_s);
        // The chosen family is applied to the window's own font.
        EXPECT_EQ(again.font().family(), u"Verdana"_s);
    });
}
