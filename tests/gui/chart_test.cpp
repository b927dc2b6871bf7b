// The pedigree chart from the main window: "Náhľad kalvenora" to the preview,
// "Tlačiť kalvenor" through the output dialog, and what its PDF shows.
#include "app/program.h"
#include "data/query.h"
#include "pedigree/source.h"
#include "picture/jpeg.h"
#include "register/main.h"
#include "reports/engine/definition.h"
#include "reports/engine/draw.h"
#include "reports/engine/layout.h"
#include "reports/output.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/pdftext.h"
#include "support/printing.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Every test logs in as this user through runLoggedIn, and every test prints or previews as that
// user.
const UserSpec kPrinter{.meno = u"t"_s, .breeder = -2, .data = true, .tlac = true};

// Sends the statement through db.admin(), not through the running program, so the tests can change
// rows both before and during a logged-in run.
void exec(TestDatabase& db, const Sql& sql)
{
    db.admin().exec(sql);
}

// Keeps exactly one zostavy row for the logged-in user by deleting any old one before inserting.
// mode goes into rasa and picks the form of each box's third line, as traced in expectedPage.
// descriptions goes into both pchovatel and pjedincov as 0 or 1. It reads session(), so it only
// works inside runLoggedIn. Without this row a run produces only a message, as
// WithoutSettingsNothingIsProduced checks.
void settings(TestDatabase& db, int mode, bool descriptions)
{
    const int user = session().CurrentUser.userId;
    exec(db, Sql(u"delete from zostavy where id_uzivatel = ") << user);
    exec(db, Sql(u"insert into zostavy (id_uzivatel,rasa,pchovatel,pjedincov) Values(")
                 << user << u"," << mode << u"," << int(descriptions) << u"," << int(descriptions)
                 << u")");
}

// One individual and its 30 ancestors, each in the register; the texts come
// from `text(box, field)` with box "" for the individual, "S2B3" for an ancestor.
struct Pedigree {
    // Called with field cislo, meno, rasa, farba or popis. Both addPedigree and expectedPage take
    // their texts from it, so the rows stored and the page expected always agree.
    std::function<QString(const QString& box, const QString& field)> text;
    // Stored once in chovatelia; all 31 kalvenor rows of the pedigree point to that one breeder.
    QString breeder, address, address1, breederPopis;
};

// Generation g holds boxes 1 to 2^g, so boxName(2, 3) is "S2B3" and generation 4 ends at "S4B16".
QString boxName(int g, int b)
{
    return u"S%1B%2"_s.arg(g).arg(b);
}

// Writes 31 rows: the individual plus 2 + 4 + 8 + 16 ancestors. Each row names its parents by
// cislo, so the chart can walk down from the individual through otec and matka.
void addPedigree(TestDatabase& db, const Pedigree& p)
{
    exec(db, Sql(u"insert into chovatelia(nazov,adresa,adresa1,popis) Values(")
                 << dq(p.breeder) << u"," << dq(p.address) << u"," << dq(p.address1) << u","
                 << dq(p.breederPopis) << u")");
    // Every kalvenor row below stores this id in id_chovatel.
    const int breeder = db.scalar(Sql(u"select last_insert_id()")).toInt();
    // The parents of box (g, b) are boxes (g+1, 2b-1) and (g+1, 2b). For example, S2B3 gets father
    // S3B5 and mother S3B6.
    auto add = [&](const QString& box, int g, int b) {
        // Generation 4 is the last one stored, so its rows get empty parent numbers and the tree
        // stops there.
        const QString father = g < 4 ? p.text(boxName(g + 1, 2 * b - 1), u"cislo"_s) : QString();
        const QString mother = g < 4 ? p.text(boxName(g + 1, 2 * b), u"cislo"_s) : QString();
        exec(db, Sql(u"insert into kalvenor(cislo,meno,rasa,farba,otec,matka,popis,id_chovatel,"
                     u"akt) Values(")
                     << dq(p.text(box, u"cislo"_s)) << u"," << dq(p.text(box, u"meno"_s)) << u","
                     << dq(p.text(box, u"rasa"_s)) << u"," << dq(p.text(box, u"farba"_s)) << u","
                     << dq(father) << u"," << dq(mother) << u"," << dq(p.text(box, u"popis"_s))
                     << u"," << breeder << u",1)");
    };
    // The individual's parents are the boxes of generation 1.
    exec(db, Sql(u"insert into kalvenor(cislo,meno,rasa,farba,otec,matka,popis,id_chovatel,akt) "
                 u"Values(")
                 << dq(p.text({}, u"cislo"_s)) << u"," << dq(p.text({}, u"meno"_s)) << u","
                 << dq(p.text({}, u"rasa"_s)) << u"," << dq(p.text({}, u"farba"_s)) << u","
                 << dq(p.text(boxName(1, 1), u"cislo"_s)) << u","
                 << dq(p.text(boxName(1, 2), u"cislo"_s)) << u"," << dq(p.text({}, u"popis"_s))
                 << u"," << breeder << u",1)");
    // Inner bound 1 << g walks 2, 4, 8 and 16 boxes per generation.
    for (int g = 1; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b)
            add(boxName(g, b), g, b);
    }
}

// The chart's page with every component holding what the run writes into it.
engine::Page expectedPage(const Pedigree& p, int mode, const QString& file = u"kalvenor.rav"_s)
{
    // The definition file is read from beside the test program, the same file the chart run uses
    // when the file argument is left at its default.
    const engine::Definition d =
        engine::readDefinition(QDir(QCoreApplication::applicationDirPath()).filePath(file));
    // A copy of the first page; the set calls below change only this copy.
    engine::Page page = d.reports.front().pages.front();
    // Replaces the text of the component with that name, so the page holds exactly what the run
    // should write.
    auto set = [&](const QString& name, const QString& text) { page.find(name)->text = text; };
    set(u"cislo"_s, p.text({}, u"cislo"_s));
    set(u"meno"_s, p.text({}, u"meno"_s));
    set(u"plemeno"_s, p.text({}, u"rasa"_s));
    set(u"farba"_s, p.text({}, u"farba"_s));
    set(u"popis"_s, p.text({}, u"popis"_s) + u"\r\n"_s);
    set(u"Text1"_s, p.breeder);
    set(u"Text2"_s, p.address);
    set(u"Text3"_s, p.address1);
    set(u"memo1"_s, p.breederPopis + u"\r\n"_s);
    // Four whole generations of distinct ancestors, none in the fifth.
    set(u"koeficient"_s, u"Koeficient inbrídingu: 0,00 % · úplné generácie 4 · úplnosť 80 %"_s);
    // Fills the R components of all 30 ancestor boxes the same way the register was filled by
    // addPedigree.
    for (int g = 1; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b) {
            const QString box = boxName(g, b);
            const QString breed = p.text(box, u"rasa"_s);
            // With realPedigree, mode 1 gives "Slovenský čuvač-Chovateľská stanica Od Troch
            // dubov". Mode 2 gives the breeder then the breed, mode 3 the breeder alone, and 0 or
            // any other mode the breed alone.
            const QString line = mode == 1   ? breed + u'-' + p.breeder
                                 : mode == 2 ? p.breeder + u'-' + breed
                                 : mode == 3 ? p.breeder
                                             : breed;
            set(box + u"R1"_s, p.text(box, u"cislo"_s));
            set(box + u"R2"_s, p.text(box, u"meno"_s));
            set(box + u"R3"_s, line);
            // Only generations 1 to 3 carry a colour line; generation 4 boxes have no R4 set here.
            if (g < 4)
                set(box + u"R4"_s, p.text(box, u"farba"_s));
            // Only generations 1 and 2 carry a memo; like the other memos its text ends with
            // "\r\n".
            if (g < 3)
                set(box + u"m"_s, p.text(box, u"popis"_s) + u"\r\n"_s);
        }
    }
    // Components not set above keep the text from the definition file, for example the heading.
    return page;
}

// "Tlačiť kalvenor" (or "Tlačiť kalvenor (Foto)", BitBtn2) for the selected
// row to a PDF file through the dialog.
void printToPdf(const QString& file, const char* button = "Button3")
{
    // Both the file name and the dialog step are queued before the click, because the click runs
    // the whole print, dialog included, before it returns.
    ui::testing::fileName(file);
    ui::testing::dialog([](QDialog* d) {
        // Item 2 of the output dialog writes a PDF. The chosen name gets ".pdf" added, as the
        // tests check with "rodokmen" becoming "rodokmen.pdf".
        ctl<QRadioButton>(d, "RadioGroup1_2")->click();
        QTest::mouseClick(ctl<QPushButton>(d, "Button1"), Qt::LeftButton);
    });
    // Button3 prints the plain chart and BitBtn2 the photo chart, both for the row selected in the
    // main window.
    ctl<QPushButton>(&mainWindow(), button)->click();
}

// Checks a chart PDF against the page: every text shown whole, or cut with
// an ellipsis where only the breed line and the memos may be; every word
// inside its component's box.
void expectChart(const QString& file, const engine::Page& page, const std::string& what)
{
    // An ASSERT inside a void helper ends only this helper; the calling test goes on.
    ASSERT_TRUE(QFile::exists(file)) << what;
    // All text of the PDF as one string; each fitted line below must occur somewhere in it.
    const QString text = pdfText(file);
    for (const engine::Component& c : page.components) {
        // Only text and memo components hold words; images, lines and frames are passed over.
        if (c.kind != engine::Kind::Text && c.kind != engine::Kind::Memo)
            continue;
        // Computes the lines, the point size and whether the text had to be cut for the
        // component's own box. The same layout is then looked for in the PDF.
        const engine::FittedText f = engine::fit(c);
        // Only memos and the third box line, whose length depends on mode and on the breeder, may
        // end in an ellipsis. Numbers, names, colours and addresses must fit whole.
        const bool mayBeCut = c.kind == engine::Kind::Memo || c.name.endsWith(u"R3"_s);
        if (!mayBeCut) {
            EXPECT_FALSE(f.cut) << what << ": " << c.name.toStdString() << " is cut";
        }
        // For a cut text these are the shortened lines, so the ellipsis form is what must appear.
        for (const QString& line : f.lines)
            EXPECT_TRUE(text.contains(line))
                << what << ": " << c.name.toStdString() << " " << line.toStdString();
        // Shrinking to fit may not go below 6.5 points, even for the longest texts.
        EXPECT_GE(f.pointSize, 6.5) << what << ": " << c.name.toStdString();
    }
    // Compares each word's position in the PDF with the rect of the component that holds it, and
    // lists every word that falls outside.
    const QStringList bad = wordsOutsideTheirBoxes(page, pdfWords(file));
    EXPECT_TRUE(bad.isEmpty()) << what << "\n" << bad.join(u'\n').toStdString();
}

// A pedigree of Slovak texts with diacritics and distinct numbers and names for all 31
// individuals.
Pedigree realPedigree()
{
    Pedigree p;
    p.breeder = u"Chovateľská stanica Od Troch dubov"_s;
    p.address = u"Mária Šťastná, Hlavná 25"_s;
    p.address1 = u"010 01 Žilina"_s;
    p.breederPopis = u"Člen klubu od roku 1998."_s;
    p.text = [](const QString& box, const QString& field) -> QString {
        // "S2B3" gives "2-3" and the individual gives "0", so the numbers run from "SKČ 0/24" to
        // "SKČ 4-16/24".
        const QString id = box.isEmpty() ? u"0"_s : box.mid(1).replace(u'B', u'-');
        if (field == u"cislo"_s)
            return u"SKČ "_s + id + u"/24"_s;
        if (field == u"meno"_s)
            return box.isEmpty() ? u"Ajax od Dubov"_s : u"Ďuro "_s + box;
        if (field == u"rasa"_s)
            return u"Slovenský čuvač"_s;
        if (field == u"farba"_s)
            return u"biela"_s;
        // Any other field, in practice popis, gets the same text in every box.
        return u"Šampión, výstava Nitra"_s;
    };
    return p;
}

// The longest texts a register holds, in one letter; numbers differ in
// their last five letters.
Pedigree longestPedigree(QChar letter, QChar other)
{
    Pedigree p;
    // 50 letters for each breeder line.
    p.breeder = QString(50, letter);
    p.address = QString(50, letter);
    p.address1 = QString(50, letter);
    // Twenty words of 12 letters joined by single spaces: 259 characters for the breeder memo.
    p.breederPopis = QStringList(20, QString(12, letter)).join(u' ');
    p.text = [letter, other](const QString& box, const QString& field) -> QString {
        if (field == u"cislo"_s) {
            int n = 0;
            if (!box.isEmpty()) {
                // The generation is the single digit after "S", which holds since generations only
                // go to 4.
                const int g = box.mid(1, 1).toInt();
                // Gives each box its own n: S1B1 is 1 + 1 = 2, S2B2 is 3 + 2 = 5 and S4B16 is 15 +
                // 16 = 31. The individual keeps 0, so all 31 numbers differ.
                n = (1 << g) - 1 + box.mid(box.indexOf(u'B') + 1).toInt();
            }
            QString number(20, letter);
            // Writes n in binary into the last five places. For n = 5 (binary 00101), places 19
            // and 17 become the other letter.
            for (int bit = 0; bit < 5; ++bit) {
                if (n & (1 << bit))
                    number[19 - bit] = other;
            }
            return number;
        }
        if (field == u"popis"_s)
            return QStringList(30, QString(9, letter)).join(u' ');
        // Every other field is 20 letters, the longest the register holds.
        return QString(20, letter);
    };
    return p;
}

} // namespace

// A single click on BitBtn1 must go straight to the preview, with no output dialog in between, and
// the preview must open maximised at 100 % zoom.
TEST(PedigreeChart, PreviewOpensAtOnceMaximisedAtActualSize)
{
    TestDatabase db;
    addPedigree(db, realPedigree());
    runLoggedIn(db, kPrinter, [&] {
        // Mode 0 with descriptions on; without a zostavy row the run would only produce a message.
        settings(db, 0, true);
        // The individual's row; the chart is built for whatever row is selected.
        selectNumber(u"SKČ 0/24"_s);
        // A printing run whose dialog is cancelled first.
        ui::testing::dialog([](QDialog* d) {
            // The first click on Button3 must open the output dialog, named tlac; Button2 closes
            // it without output.
            EXPECT_EQ(d->objectName(), u"tlac"_s);
            QTest::mouseClick(ctl<QPushButton>(d, "Button2"), Qt::LeftButton);
        });
        ctl<QPushButton>(&mainWindow(), "Button3")->click();

        // Set by the handler, so the check below fails if no dialog opened at all.
        bool previewed = false;
        ui::testing::dialog([&](QDialog* d) {
            previewed = true;
            EXPECT_EQ(d->objectName(), u"preview"_s); // not the output dialog
            EXPECT_EQ(d->windowTitle(), u"Náhľad zostavy"_s);
            EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
            // One page of the chart, shown as "z 1" beside the page number.
            EXPECT_EQ(ctl<QLabel>(d, "pageCount")->text(), u"z 1"_s);
            EXPECT_TRUE(ctl<QAbstractButton>(d, "actualSize")->isChecked());
            EXPECT_EQ(ctl<QLabel>(d, "zoom")->text(), u"100 %"_s);
            d->reject();
        });
        // The dialog handler queued above answers the preview window this click opens.
        ctl<QPushButton>(&mainWindow(), "BitBtn1")->click();
        EXPECT_TRUE(previewed);
        // Checked after the cancelled print run: the preview still leaves the output set to
        // Preview.
        EXPECT_EQ(program()->output()->destination, OutputSystem::Destination::Preview);
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'\n').toStdString();
    });
}

// A full PDF through the output dialog, then a second run cancelled with Escape that must write
// nothing.
TEST(PedigreeChart, APdfThroughTheDialogShowsEveryText)
{
    TestDatabase db;
    const Pedigree p = realPedigree();
    addPedigree(db, p);
    runLoggedIn(db, kPrinter, [&] {
        settings(db, 0, true);
        selectNumber(u"SKČ 0/24"_s);
        const QString dir = scratchDir(u"real"_s);
        // The chosen name has no extension; the run writes rodokmen.pdf.
        printToPdf(dir + u"/rodokmen"_s);
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'\n').toStdString();
        expectChart(dir + u"/rodokmen.pdf"_s, expectedPage(p, 0), "real");
        const QString text = pdfText(dir + u"/rodokmen.pdf"_s);
        // Spot checks that hold whatever the layout: the heading, the last box of generation 4,
        // the individual's name and the breeder.
        for (const char16_t* t : {u"RODOKMEŇ", u"SKČ 4-16/24", u"Ďuro S4B16", u"Ajax od Dubov",
                                  u"Chovateľská stanica Od Troch dubov"})
            EXPECT_TRUE(text.contains(QString::fromUtf16(t)))
                << QString::fromUtf16(t).toStdString();

        // "Zrušiť" after that confirmation: no output at all.
        QFile::remove(dir + u"/rodokmen.pdf"_s);
        // The first handler answers the one dialog this run opens with Escape. The second handler
        // only fails the test if a further window opens.
        ui::testing::dialog([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        ui::testing::dialog([](QDialog* d) {
            ADD_FAILURE() << "a window opened: " << d->objectName().toStdString();
            d->reject();
        });
        ctl<QPushButton>(&mainWindow(), "Button3")->click();
        EXPECT_FALSE(QFile::exists(dir + u"/rodokmen.pdf"_s));
        // Only the second dialog step is left unused, which shows exactly one dialog opened.
        EXPECT_EQ(ui::testing::unused(), QStringList{u"dialog step"_s});
        // Drops the unused step so it cannot answer a dialog in a later test.
        ui::testing::reset();
    });
}

// Eight PDFs, two letters times four breed-line modes, each checked with expectChart for overflow
// and cut texts.
TEST(PedigreeChart, TheLongestTextsStayInsideTheirBoxes)
{
    TestDatabase db;
    // Two pedigrees built from different letters; their numbers differ, so both fit in one
    // register.
    const Pedigree wide = longestPedigree(u'W', u'M');
    const Pedigree tall = longestPedigree(u'Š', u'Ž');
    addPedigree(db, wide);
    addPedigree(db, tall);
    runLoggedIn(db, kPrinter, [&] {
        const QString dir = scratchDir(u"longest"_s);
        // The mode changes between runs, so settings runs again before each print.
        for (const auto* p : {&wide, &tall}) {
            for (int mode = 0; mode <= 3; ++mode) {
                settings(db, mode, true);
                selectNumber(p->text({}, u"cislo"_s));
                const QString file =
                    dir + u"/%1-%2.pdf"_s.arg(p == &wide ? u"W"_s : u"S"_s).arg(mode);
                printToPdf(file);
                EXPECT_TRUE(ui::testing::messages().isEmpty())
                    << ui::testing::messages().join(u'\n').toStdString();
                expectChart(file, expectedPage(*p, mode), file.toStdString());
            }
        }
    });
}

// No settings call here, so the user has no zostavy row.
TEST(PedigreeChart, WithoutSettingsNothingIsProduced)
{
    TestDatabase db;
    addPedigree(db, realPedigree());
    runLoggedIn(db, kPrinter, [&] {
        selectNumber(u"SKČ 0/24"_s);
        const QString dir = scratchDir(u"nosettings"_s);
        printToPdf(dir + u"/x"_s);
        // The print run stops with this message before any dialog, so no file is written.
        EXPECT_EQ(ui::testing::messages(),
                  QStringList{u"Najprv nastavte parametre \"Nastavenia > Zostavy\" !"_s});
        EXPECT_FALSE(QFile::exists(dir + u"/x.pdf"_s));
        // The preview the same way, without a window.
        ctl<QPushButton>(&mainWindow(), "BitBtn1")->click();
        // The preview adds a second message instead of opening a window; no dialog handler is
        // queued for it.
        EXPECT_EQ(ui::testing::messages().size(), 2);
    });
}

namespace {

void storePhoto(TestDatabase& db, const QString& cislo, const QByteArray& foto)
{
    // The query opens the row of that number with its foto column so the blob can be written back
    // through it.
    Query q(db.admin());
    q.add(Sql(u"select id_jedinec,foto from kalvenor where cislo = ") << dq(cislo));
    q.open();
    // Only written to the register when post runs.
    q.setBlob(u"foto", foto);
    q.post();
}

// A plain dark green JPEG of the given pixel size, used as a stored photo.
QByteArray photo(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    return jpeg::encode(img);
}

} // namespace

// Covers the photo chart with a landscape photo, a portrait photo, a stored value that is no
// picture, and no photo at all.
TEST(PedigreeChart, ThePhotoChartShowsTheStoredPhotoInsideItsBox)
{
    TestDatabase db;
    const Pedigree p = realPedigree();
    addPedigree(db, p);
    // A landscape and a portrait photo at their largest stored sizes, a
    // stored value that is no picture, and no photo at all.
    const QString wide = p.text({}, u"cislo"_s), tall = p.text(u"S1B1"_s, u"cislo"_s);
    // The broken value and the missing photo sit in different rows, so each case is checked on its
    // own.
    const QString broken = p.text(u"S1B2"_s, u"cislo"_s), none = p.text(u"S2B1"_s, u"cislo"_s);
    storePhoto(db, wide, photo(800, 600));
    storePhoto(db, tall, photo(600, 800));
    // Not JPEG data; the chart must still come out, only without a picture.
    storePhoto(db, broken, QByteArray("not a picture"));
    // Read directly so the test knows the rect of Image1, which every drawn photo must fit inside.
    const engine::Page page =
        engine::readDefinition(
            QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor1.rav"_s))
            .reports.front()
            .pages.front();
    const QRectF box = page.find(u"Image1")->rect;
    runLoggedIn(db, kPrinter, [&] {
        settings(db, 0, true);
        const QString dir = scratchDir(u"photo"_s);
        // Taken before the runs, so the check at the end looks in the directory the program worked
        // in.
        const QString work = QDir::currentPath();
        struct Case {
            QString cislo;
            QSize pixels; // empty: no picture
        };
        // With a photo, then without one: the first photo is not reused.
        int run = 0;
        for (const Case& c :
             {Case{wide, {800, 600}}, Case{none, {}}, Case{tall, {600, 800}}, Case{broken, {}}}) {
            selectNumber(c.cislo);
            const QString file = dir + u"/%1.pdf"_s.arg(++run);
            printToPdf(file, "BitBtn2");
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << ui::testing::messages().join(u'\n').toStdString();
            ASSERT_TRUE(QFile::exists(file)) << c.cislo.toStdString();
            EXPECT_TRUE(pdfText(file).contains(c.cislo)) << c.cislo.toStdString();
            const std::vector<PdfImage> images = pdfImages(file);
            // An empty size means the PDF must hold no image at all.
            if (c.pixels.isEmpty()) {
                EXPECT_TRUE(images.empty()) << c.cislo.toStdString();
                continue;
            }
            ASSERT_EQ(images.size(), 1u) << c.cislo.toStdString();
            // The image is embedded at the pixel size it was stored with.
            EXPECT_EQ(images[0].pixels, c.pixels);
            // Scaled to fit, proportions kept, inside the box.
            const QSizeF s = images[0].size;
            // The 0.1 point margin allows for rounding in the PDF coordinates.
            EXPECT_LE(s.width(), box.width() + 0.1) << c.cislo.toStdString();
            EXPECT_LE(s.height(), box.height() + 0.1) << c.cislo.toStdString();
            // At least one side meets the box within 0.2 points, so the photo is scaled up to the
            // box and not left small.
            EXPECT_TRUE(qAbs(s.width() - box.width()) < 0.2 ||
                        qAbs(s.height() - box.height()) < 0.2)
                << c.cislo.toStdString();
            // 800 × 600 keeps 1.333 and 600 × 800 keeps 0.75, within 0.02.
            EXPECT_NEAR(s.width() / s.height(), double(c.pixels.width()) / c.pixels.height(), 0.02);
        }
        // Decoded in memory: no work files.
        for (const char16_t* f : {u"foto.jpg", u"foto.bmp"}) {
            // Checked in both the working directory and the output directory.
            EXPECT_FALSE(QFile::exists(QDir(work).filePath(QString::fromUtf16(f))));
            EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QString::fromUtf16(f))));
        }
        // The texts of the photo chart stay in their (moved) boxes.
        selectNumber(wide);
        printToPdf(dir + u"/texts.pdf"_s, "BitBtn2");
        // The photo chart reads kalvenor1.rav, whose text boxes lie elsewhere than in
        // kalvenor.rav.
        expectChart(dir + u"/texts.pdf"_s, expectedPage(p, 0, u"kalvenor1.rav"_s), "photo");

        // The preview of the photo chart.
        bool previewed = false;
        ui::testing::dialog([&](QDialog* d) {
            previewed = true;
            EXPECT_EQ(d->objectName(), u"preview"_s);
            d->reject();
        });
        // BitBtn3 previews the photo chart; the queued handler closes the window.
        ctl<QPushButton>(&mainWindow(), "BitBtn3")->click();
        EXPECT_TRUE(previewed);
    });
}

// HTML and RTF output through items 3 and 4 of the dialog, followed by a file that cannot be
// written.
TEST(PedigreeChart, HtmlAndRtfThroughTheDialogWriteTheirFiles)
{
    TestDatabase db;
    addPedigree(db, realPedigree());
    runLoggedIn(db, kPrinter, [&] {
        settings(db, 0, true);
        selectNumber(u"SKČ 0/24"_s);
        const QString dir = scratchDir(u"files"_s);
        struct Case {
            int item;
            const char* button; // the plain chart or the photo chart
            QString chosen, written;
            QByteArrayList contains;
        };
        // Items 3 and 4 add .htm or .rtf to a name without an extension. A name chosen as foto.RTF
        // is written under that exact name. HTML is checked for UTF-8 text; RTF is checked for
        // code page 1250 with escapes for the letters outside ASCII.
        const Case cases[] = {
            {3,
             "Button3",
             dir + u"/rodokmen"_s,
             dir + u"/rodokmen.htm"_s,
             {"<meta charset=\"utf-8\">", "SKČ 0/24", "Ajax od Dubov", "Ďuro S4B16"}},
            {4,
             "Button3",
             dir + u"/rodokmen"_s,
             dir + u"/rodokmen.rtf"_s,
             {"\\ansicpg1250", "SK\\'c8 0/24", "Ajax od Dubov", "\\'cfuro S4B16"}},
            {4, "BitBtn2", dir + u"/foto.RTF"_s, dir + u"/foto.RTF"_s, {"RODOKME\\'d2"}},
        };
        for (const Case& c : cases) {
            ui::testing::fileName(c.chosen);
            ui::testing::dialog([&c](QDialog* d) {
                // Builds the button name from the item, for example RadioGroup1_3 for HTML.
                ctl<QRadioButton>(d, ("RadioGroup1_" + std::to_string(c.item)).c_str())->click();
                QTest::mouseClick(ctl<QPushButton>(d, "Button1"), Qt::LeftButton);
            });
            ctl<QPushButton>(&mainWindow(), c.button)->click();
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << ui::testing::messages().join(u'\n').toStdString();
            QFile f(c.written);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written.toStdString();
            const QByteArray bytes = f.readAll();
            for (const QByteArray& part : c.contains)
                EXPECT_TRUE(bytes.contains(part)) << c.written.toStdString() << ": " << part.data();
        }
        // The last case wrote RTF, and the output system keeps that renderer after the run.
        EXPECT_EQ(program()->output()->renderer, OutputSystem::Renderer::Rtf);

        // A file that cannot be written: the message names it, nothing is left.
        const QString missing = dir + u"/missing/rodokmen"_s;
        ui::testing::fileName(missing);
        ui::testing::dialog([](QDialog* d) {
            ctl<QRadioButton>(d, "RadioGroup1_3")->click();
            QTest::mouseClick(ctl<QPushButton>(d, "Button1"), Qt::LeftButton);
        });
        ctl<QPushButton>(&mainWindow(), "Button3")->click();
        ASSERT_EQ(ui::testing::messages().size(), 1);
        // The message shows the path with native separators and with the extension the run added.
        EXPECT_TRUE(ui::testing::messages()[0].startsWith(
            u"Súbor "_s + QDir::toNativeSeparators(missing + u".htm"_s) + u" sa nedá zapísať"_s))
            << ui::testing::messages()[0].toStdString();
        // No empty or partial file is left behind.
        EXPECT_FALSE(QFile::exists(missing + u".htm"_s));
    });
}

namespace {

// The drawn page of the chart file: where each text lies on paper.
engine::Page drawnPage()
{
    // Always kalvenor.rav, the plain chart used by the test that reads marks.
    engine::Definition d = engine::readDefinition(
        QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor.rav"_s));
    engine::Page page = d.reports.front().pages.front();
    // The rects marksIn tests against are the ones after settle.
    engine::settle(page);
    return page;
}

// The boxes whose mark shows each letter, read back from the PDF by position.
std::map<QString, QStringList> marksIn(const QString& pdf)
{
    // Each box's Z component is the place where a repeated ancestor's letter appears.
    const engine::Page page = drawnPage();
    std::map<QString, QStringList> out;
    // Every PDF word is tested against all 30 Z rects by the word's centre, so one word lands in
    // at most one box if the rects do not overlap.
    for (const PdfWord& w : pdfWords(pdf)) {
        for (int g = 1; g <= 4; ++g) {
            for (int b = 1; b <= (1 << g); ++b) {
                const QString mark = boxName(g, b) + u'Z';
                // A box whose mark is empty has no word there and so adds nothing.
                if (page.find(mark)->rect.contains(w.box.center()))
                    out[w.text] << boxName(g, b);
            }
        }
    }
    // Sorted, so the comparison with the expected map does not depend on the order of the words in
    // the PDF.
    for (auto& [letter, boxes] : out)
        boxes.sort();
    return out;
}

} // namespace

// Checks the letters that mark repeated ancestors and the inbreeding line, then a change made
// behind the program's back, then the same marks in HTML and RTF.
TEST(PedigreeChart, RepeatedAncestorsAreMarkedAndTheFiguresFollowTheRegister)
{
    // G1 is the father of S, of his dam B and of D: three boxes of X's chart.
    TestDatabase db;
    // X6 has sire S4 and dam D5. G1 sits in S2B1 as S4's sire, in S2B3 as D5's sire, and in S3B3
    // as the sire of S4's dam B2.
    exec(db, Sql(u"insert into kalvenor(cislo,meno,otec,matka,pohlavie,akt) Values"
                 u"('G1','Gaston',NULL,NULL,0,1),('B2','Bora','G1',NULL,1,1),"
                 u"('C3','Cilka',NULL,NULL,1,1),('S4','Sam','G1','B2',0,1),"
                 u"('D5','Dara','G1','C3',1,1),('X6','Xeno','S4','D5',0,1)"));
    runLoggedIn(db, kPrinter, [&] {
        // Descriptions off.
        settings(db, 0, false);
        // The first read of the pedigree finishes before the row is selected.
        waitForPedigree();
        selectNumber(u"X6"_s);
        const QString dir = scratchDir(u"marks"_s);
        // A chart asked for while the pedigree is being read waits for it.
        program()->pedigree()->load(session().connection());
        ASSERT_TRUE(program()->pedigree()->loading());
        printToPdf(dir + u"/x"_s);
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'\n').toStdString();
        // The only repeated ancestor, G1, gets letter A in its three boxes.
        const std::map<QString, QStringList> one{{u"A"_s, {u"S2B1"_s, u"S2B3"_s, u"S3B3"_s}}};
        EXPECT_EQ(marksIn(dir + u"/x.pdf"_s), one);
        // Matches Wright's sum over the paths through G1: S4-G1-D5 gives (1/2)^3 = 12.5 % and
        // S4-B2-G1-D5 gives (1/2)^4 = 6.25 %, together 18.75 %. Only two generations are complete,
        // because C3 and G1 have no parents.
        EXPECT_TRUE(pdfText(dir + u"/x.pdf"_s)
                        .contains(u"Koeficient inbrídingu: 18,75 % · úplné generácie 2 ·"_s));

        // Another workstation gives D5 the dam B2 without a trace the
        // register's stamp would show: the chart sees its ancestors differ
        // from the pedigree in memory and reads the pedigree again first.
        exec(db, Sql(u"update kalvenor set matka = 'B2' where cislo = 'D5'"));
        printToPdf(dir + u"/x2"_s);
        // G1 keeps letter A and now fills four boxes; B2 becomes the second repeated ancestor,
        // with letter B.
        const std::map<QString, QStringList> two{
            {u"A"_s, {u"S2B1"_s, u"S2B3"_s, u"S3B3"_s, u"S3B7"_s}},
            {u"B"_s, {u"S2B2"_s, u"S2B4"_s}}};
        EXPECT_EQ(marksIn(dir + u"/x2.pdf"_s), two);
        // B2 adds S4-B2-D5 = 12.5 % and G1 adds S4-G1-B2-D5 = 6.25 %: 18.75 + 12.5 + 6.25 = 37.5
        // %.
        EXPECT_TRUE(pdfText(dir + u"/x2.pdf"_s).contains(u"Koeficient inbrídingu: 37,50 %"_s))
            << pdfText(dir + u"/x2.pdf"_s).toStdString();

        // The same chart as HTML and RTF carries the line and the letters.
        for (int item : {3, 4}) {
            // Item 3 writes HTML and item 4 RTF, both from the changed register.
            const QString file = dir + (item == 3 ? u"/x.htm"_s : u"/x.rtf"_s);
            ui::testing::fileName(file);
            ui::testing::dialog([item](QDialog* d) {
                ctl<QRadioButton>(d, ("RadioGroup1_" + std::to_string(item)).c_str())->click();
                QTest::mouseClick(ctl<QPushButton>(d, "Button1"), Qt::LeftButton);
            });
            ctl<QPushButton>(&mainWindow(), "Button3")->click();
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            const QByteArray bytes = f.readAll();
            EXPECT_TRUE(bytes.contains("37,50 %")) << file.toStdString();
            // HTML shows the letter alone between tags; RTF shows it in bold at the end of a
            // paragraph.
            EXPECT_TRUE(bytes.contains(item == 3 ? ">A<" : "\\b A\\par")) << file.toStdString();
        }
    });
}
