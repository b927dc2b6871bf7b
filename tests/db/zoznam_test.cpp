// The printed list of individuals: its two statements, the header and rows
// they give for each breeder filter entry, and its pages as the PDF shows them.
#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"
#include "reports/animallist.h"
#include "reports/engine/draw.h"
#include "reports/engine/pdf.h"
#include "reports/engine/project.h"

#include "support/fixtures.h"
#include "support/pdftext.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Slack for comparing layout coordinates held as doubles, so boxes that exactly touch count as
// neither overlapping nor outside.
constexpr double kEps = 1e-6;

void exec(TestDatabase& db, const Sql& sql)
{
    // Runs through the admin connection, outside the connection the reports read with.
    db.admin().exec(sql);
}

int addFullBreeder(TestDatabase& db, const QString& nazov, const QString& adresa,
                   const QString& adresa1, const QString& popis)
{
    // Every text goes through dq before it is spliced into the statement; the new id is read back
    // with last_insert_id().
    exec(db, Sql(u"insert into chovatelia(nazov,adresa,adresa1,popis) Values(")
                 << dq(nazov) << u"," << dq(adresa) << u"," << dq(adresa1) << u"," << dq(popis)
                 << u")");
    return db.scalar(Sql(u"select last_insert_id()")).toInt();
}

QStringList numbers(const zoznam::Rows& rows)
{
    // Column 0 holds cislo, as rows.cell(2, 0) == "9" shows further down.
    QStringList out;
    for (int r = 0; r < rows.size(); ++r)
        out << rows.cell(r, 0);
    return out;
}

// The document as a PDF file; its path.
QString writePdf(const zoznam::ListDocument& d, const QString& name)
{
    // A scratch directory per name keeps the PDFs of different tests apart.
    const QString file = scratchDir(name) + u"/zoznam.pdf"_s;
    const std::optional<QByteArray> bytes = engine::pdf(d, u"Zoznam"_s);
    EXPECT_TRUE(bytes.has_value());
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*bytes);
    return file;
}

// The words pdftotext finds on one page (1-based).
std::vector<PdfWord> wordsOn(const QString& file, int page)
{
    std::vector<PdfWord> out;
    // pdfWords covers the whole file; only the words of the asked page are kept.
    for (const PdfWord& w : pdfWords(file)) {
        if (w.page == page)
            out.push_back(w);
    }
    return out;
}

// What a text component shows: its fitted lines, one blank between them.
QString shown(const engine::Page& page, const QString& name, int nth = 0)
{
    for (const engine::Component& c : page.components) {
        // Detail bands repeat the same component names once per row, so nth counts down to pick
        // the nth match, which is the row on that page. Joining and simplifying turns line breaks
        // into single blanks.
        if (c.name == name && nth-- == 0)
            return engine::fit(c).lines.join(u' ').simplified();
    }
    ADD_FAILURE() << "no " << name.toStdString();
    return {};
}

// One page of the PDF as a reader sees it: the header's texts above, the
// captions on the first page only, then the rows in order and the page
// number last, nothing else.
void expectPage(const QString& file, const zoznam::ListDocument& d, int index,
                const std::string& what)
{
    // index is 0-based for the document and 1-based for the PDF, hence index + 1.
    const engine::Page page = d.page(index);
    const QStringList lines = pdfLines(file, index + 1);
    ASSERT_FALSE(lines.isEmpty()) << what;
    const QString all = lines.join(u'\n');
    for (const QString& name : {u"Riadok1"_s, u"Riadok2"_s, u"Riadok3"_s, u"Memo1"_s}) {
        // Each fitted line of the four header texts has to appear somewhere in the page text,
        // spacing aside.
        const engine::FittedText f = engine::fit(*page.find(name));
        for (const QString& line : f.lines)
            EXPECT_TRUE(all.contains(line.simplified())) << what << ": " << line.toStdString();
    }
    // First row index and number of rows on this page.
    const auto [first, count] = d.rowsOn(index);
    QStringList rows;
    for (int r = 0; r < count; ++r) {
        QStringList cells;
        // Each row's four cells joined as the single line the PDF gives for that row.
        for (const QString& name : {u"cislo"_s, u"meno"_s, u"rasa"_s, u"farba"_s})
            cells << shown(page, name, r);
        rows << cells.join(u' ').simplified();
    }
    // The page ends with the page number, and the page's rows are the lines right above it. With
    // three rows on page 1 the lines end "caption, r0, r1, r2, Strana 1", so the caption sits at
    // size − 2 − count.
    EXPECT_EQ(lines.back(), u"Strana %1"_s.arg(index + 1)) << what;
    ASSERT_GE(lines.size(), count + 2) << what;
    EXPECT_EQ(lines.mid(lines.size() - 1 - count, count), rows) << what;
    // The caption line appears once on the first page and never on later ones.
    EXPECT_EQ(lines.count(u"Číslo Meno Rasa Farba"_s), index == 0 ? 1 : 0) << what;
    if (index == 0) {
        EXPECT_EQ(lines[lines.size() - 2 - count], u"Číslo Meno Rasa Farba"_s) << what;
    }
    // Every word found in the PDF has to lie within the box of the component that drew it.
    const QStringList bad = wordsOutsideTheirBoxes(page, wordsOn(file, index + 1));
    EXPECT_TRUE(bad.isEmpty()) << what << "\n" << bad.join(u'\n').toStdString();
}

bool inside(const QRectF& inner, const QRectF& outer)
{
    // Each edge may overshoot by kEps.
    return inner.left() >= outer.left() - kEps && inner.right() <= outer.right() + kEps &&
           inner.top() >= outer.top() - kEps && inner.bottom() <= outer.bottom() + kEps;
}

// What a component covers on paper: a line with its pen's width.
QRectF covered(const engine::Component& c)
{
    if (c.kind == engine::Kind::Line)
        return c.rect.adjusted(-c.penWidth / 2, -c.penWidth / 2, c.penWidth / 2, c.penWidth / 2);
    return c.rect;
}

bool holdsText(const engine::Component& c)
{
    // Only these kinds are checked for overlap and fitting.
    return c.kind == engine::Kind::Text || c.kind == engine::Kind::Label ||
           c.kind == engine::Kind::Memo;
}

// Every band within the margins and below the one before it; every component
// inside one band; no two texts on one another; every text drawn at its own
// size unless it may be cut (returned by name).
QStringList cutTexts(const zoznam::ListDocument& d, int index, const std::string& what)
{
    const engine::Page page = d.page(index);
    // A4 portrait, in the units of the rectangles below.
    EXPECT_EQ(page.size, QSizeF(210, 297)) << what;
    EXPECT_FALSE(page.landscape) << what;
    // 10 margins all round: 10 + 190 = 200 and 10 + 277 = 287.
    const QRectF printable(10, 10, 190, 277);
    const std::vector<zoznam::Band> bands = d.bands(index);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_TRUE(inside(bands[i].rect, printable)) << what;
        if (i > 0) {
            // Bands run top to bottom and may touch but not overlap.
            EXPECT_GE(bands[i].rect.top(), bands[i - 1].rect.bottom() - kEps) << what;
        }
    }
    // The footer at the bottom margin.
    EXPECT_NEAR(bands.back().rect.bottom(), 287, kEps) << what;
    for (const engine::Component& c : page.components) {
        // A component passes if its covered area fits inside at least one band.
        const bool placed = std::any_of(bands.begin(), bands.end(), [&](const zoznam::Band& b) {
            return inside(covered(c), b.rect);
        });
        EXPECT_TRUE(placed) << what << ": " << c.name.toStdString() << " outside every band";
    }
    QStringList cut;
    for (std::size_t i = 0; i < page.components.size(); ++i) {
        const engine::Component& c = page.components[i];
        if (!holdsText(c))
            continue;
        // Each pair of text components is checked once; an intersection of no width or no height
        // means they only touch.
        for (std::size_t j = i + 1; j < page.components.size(); ++j) {
            const engine::Component& o = page.components[j];
            if (holdsText(o)) {
                const QRectF both = c.rect.intersected(o.rect);
                EXPECT_TRUE(both.width() < kEps || both.height() < kEps)
                    << what << ": " << c.name.toStdString() << " on " << o.name.toStdString();
            }
        }
        const engine::FittedText f = engine::fit(c);
        // A text counts as cut if fitting truncated it or drew it at a size other than its font's.
        if (f.cut || f.pointSize != c.font.size)
            cut << c.name;
    }
    return cut;
}

TEST(AnimalList, StatementsAsTheyAreSent)
{
    struct Case {
        zoznam::Entry entry;
        const char16_t* list;
    };
    // No entry and -2 both give the unfiltered list; -1 and a breeder id filter on id_chovatel.
    // The CRLF line breaks are part of the expected text.
    const Case cases[] = {
        {std::nullopt, u"select id_jedinec,cislo,rasa,meno,farba,chovatel from view_kalvenor\r\n"
                       u" order by cislo"},
        {-2, u"select id_jedinec,cislo,rasa,meno,farba,chovatel from view_kalvenor\r\n"
             u" order by cislo"},
        {-1, u"select id_jedinec,cislo,rasa,meno,farba,chovatel from view_kalvenor\r\n"
             u" where id_chovatel = -1\r\n order by cislo"},
        {17, u"select id_jedinec,cislo,rasa,meno,farba,chovatel from view_kalvenor\r\n"
             u" where id_chovatel = 17\r\n order by cislo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoznam::listStatement(c.entry).text(), QString::fromUtf16(c.list));
    // The header statement takes any id as it is, -2 and -1 included; whether a row comes back is
    // the database's answer.
    EXPECT_EQ(zoznam::headerStatement(-2).text(),
              u"select * from chovatelia where id_chovatel = -2"_s);
    EXPECT_EQ(zoznam::headerStatement(-1).text(),
              u"select * from chovatelia where id_chovatel = -1"_s);
    EXPECT_EQ(zoznam::headerStatement(1234).text(),
              u"select * from chovatelia where id_chovatel = 1234"_s);
}

TEST(AnimalList, PagesFollowFromTheRowCountAlone)
{
    struct Case {
        int rows, pages, lastFirst, lastCount;
    };
    // The first page holds 48 rows and each later page 49: 49 rows give a second page starting at
    // index 48; 97 = 48 + 49 fill two; 98 open a third at index 97. No rows still give one page
    // with no detail rows.
    const Case cases[] = {
        {0, 1, 0, 0},
        {1, 1, 0, 1},
        {48, 1, 0, 48},
        {49, 2, 48, 1},
        {97, 2, 48, 49},
        {98, 3, 97, 1},
        {100000, 2041, 99959, 41}, // 48 + 2039 * 49 = 99,959
    };
    for (const Case& c : cases) {
        zoznam::Rows rows;
        rows.reserve(c.rows, qsizetype(c.rows) * 8);
        for (int r = 0; r < c.rows; ++r) {
            const QByteArray n = QByteArray::number(r);
            // Cells are given in column order cislo, meno, rasa, farba, with the row index as
            // cislo.
            const QByteArrayView cells[zoznam::Rows::kColumns] = {n, "Meno", "Rasa", "Farba"};
            rows.append(cells);
        }
        // A header with only nazov set.
        const zoznam::ListDocument d({u"Ján"_s, {}, {}, {}}, std::move(rows));
        const std::string what = std::to_string(c.rows) + " rows";
        ASSERT_EQ(d.pageCount(), c.pages) << what;
        const int last = c.pages - 1;
        const engine::Page page = d.page(last);
        EXPECT_EQ(d.rowsOn(last), std::make_pair(c.lastFirst, c.lastCount)) << what;
        // Detail rows are counted by their cislo components.
        const auto details =
            std::count_if(page.components.begin(), page.components.end(),
                          [](const engine::Component& k) { return k.name == u"cislo"_s; });
        EXPECT_EQ(int(details), c.lastCount) << what;
        // On the last page the page number equals the page count.
        EXPECT_EQ(shown(page, u"QRExpr1"_s), u"Strana %1"_s.arg(c.pages)) << what;
        EXPECT_EQ(shown(page, u"Riadok1"_s), u"Ján"_s) << what;
        // QRLabel1 is present only when the last page is also the first.
        EXPECT_EQ(page.find(u"QRLabel1") != nullptr, last == 0) << what;
        const int count = d.rowsOn(last).second;
        if (count > 0) {
            // The last detail shows the last row's number, rows − 1.
            EXPECT_EQ(shown(page, u"cislo"_s, count - 1), QString::number(c.rows - 1)) << what;
        }
    }
}

TEST(AnimalList, EachEntryGivesItsHeaderAndRowsSortedAsTexts)
{
    TestDatabase db;
    const int durco = addFullBreeder(db, u"Ján Ďurčo"_s, u"Hlavná 1"_s, u"949 01 Nitra"_s,
                                     u"Člen klubu.\r\nChov od roku 1998."_s);
    const int mala = addBreeder(db, u"Eva Malá"_s, u"Lúčna 2"_s);
    const int empty = addFullBreeder(db, u"Bez zvierat"_s, u"Prázdna 3"_s, u""_s, u""_s);
    // Inserted as 9, 10, 2 so the expected order "10", "2", "9" shows sorting by text, not by
    // number or by insertion.
    for (const char16_t* n : {u"9", u"10", u"2"})
        addIndividual(db, {.cislo = QString::fromUtf16(n),
                           .meno = u"Ďuro "_s + QString::fromUtf16(n),
                           .breeder = durco,
                           .rasa = u"Slovenský čuvač"_s,
                           .farba = u"biela"_s});
    // akt 0 still lists the individual, as its "5" in every unfiltered case shows.
    addIndividual(db, {.cislo = u"5"_s, .meno = u"Malý"_s, .breeder = mala, .akt = 0});
    addIndividual(db, {.cislo = u"8"_s, .meno = u"Bez chovateľa"_s, .breeder = -1});
    // NULL texts print empty.
    exec(db, Sql(u"insert into kalvenor(cislo,meno,rasa,farba,id_chovatel) Values(\"7\",NULL,NULL,"
                 u"NULL,-1)"));

    struct Case {
        const char* what;
        zoznam::Entry entry;
        zoznam::Header header;
        QStringList numbers;
    };
    const zoznam::Header durcoHeader{u"Ján Ďurčo"_s, u"Hlavná 1"_s, u"949 01 Nitra"_s,
                                     u"Člen klubu.\r\nChov od roku 1998."_s};
    // Every individual, in text order: "5" is inactive, and "7" and "8" have no breeder.
    const QStringList all{u"10"_s, u"2"_s, u"5"_s, u"7"_s, u"8"_s, u"9"_s};
    const Case cases[] = {
        {"breeder", durco, durcoHeader, {u"10"_s, u"2"_s, u"9"_s}},
        {"*** Bez rozdielu", -2, {}, all},
        {"*** Neudaný chovateľ", -1, {}, {u"7"_s, u"8"_s}},
        {"no entry", std::nullopt, {}, all},
        {"breeder without individuals", empty, {u"Bez zvierat"_s, u"Prázdna 3"_s, {}, {}}, {}},
        {"breeder id without a row", 999999, {}, {}},
    };
    Connection c;
    c.connect(db.params());
    for (const Case& k : cases) {
        const zoznam::ListDocument d = zoznam::report(c, k.entry);
        EXPECT_EQ(d.header().nazov, k.header.nazov) << k.what;
        EXPECT_EQ(d.header().adresa, k.header.adresa) << k.what;
        EXPECT_EQ(d.header().adresa1, k.header.adresa1) << k.what;
        EXPECT_EQ(d.header().popis, k.header.popis) << k.what;
        EXPECT_EQ(numbers(d.rows()), k.numbers) << k.what;
        ASSERT_EQ(d.pageCount(), 1) << k.what;
        EXPECT_TRUE(cutTexts(d, 0, k.what).isEmpty()) << k.what;

        expectPage(writePdf(d, u"entry"_s), d, 0, k.what);
        // The texts themselves, whole.
        const engine::Page page = d.page(0);
        EXPECT_EQ(shown(page, u"Riadok1"_s), k.header.nazov) << k.what;
        // The CRLF between the two popis lines is shown as one blank, as shown() joins and
        // simplifies.
        EXPECT_EQ(shown(page, u"Memo1"_s), QString(k.header.popis).replace(u"\r\n"_s, u" "_s))
            << k.what;
        for (int r = 0; r < int(k.numbers.size()); ++r)
            EXPECT_EQ(shown(page, u"cislo"_s, r), k.numbers[r]) << k.what;
    }

    // The row with NULL texts and a row of the breeder, column by column.
    const zoznam::Rows none = zoznam::rows(c, -1);
    EXPECT_EQ(none.cell(0, 1), QString());
    EXPECT_EQ(none.cell(0, 2), QString());
    const zoznam::Rows rows = zoznam::rows(c, durco);
    // Row 2 of this breeder is "9", after "10" and "2" in text order.
    EXPECT_EQ(rows.cell(2, 0), u"9"_s);
    EXPECT_EQ(rows.cell(2, 1), u"Ďuro 9"_s);
    EXPECT_EQ(rows.cell(2, 2), u"Slovenský čuvač"_s);
    EXPECT_EQ(rows.cell(2, 3), u"biela"_s);

    // A breeder row stored with the id -1 heads the list of individuals without one.
    exec(db, Sql(u"insert into chovatelia(id_chovatel,nazov,adresa) Values(-1,\"Neznámy\",\"-\")"));
    EXPECT_EQ(zoznam::report(c, -1).header().nazov, u"Neznámy"_s);
    EXPECT_EQ(zoznam::report(c, -2).header().nazov, QString());
}

TEST(AnimalList, ALongListHasTheHeaderOnEveryPageAndTheCaptionsOnTheFirst)
{
    TestDatabase db;
    const int breeder =
        addFullBreeder(db, u"Chovateľská stanica Od Troch dubov"_s, u"Mária Šťastná, Hlavná 25"_s,
                       u"010 01 Žilina"_s, u"Člen klubu od roku 1998."_s);
    const int first = zoznam::ListDocument::kFirstPageRows;
    const int later = zoznam::ListDocument::kPageRows;
    EXPECT_EQ(first, 48); // (297 - 10 - 6.9 - 10 - 22.2 - 5.3) / 5.0
    EXPECT_EQ(later, 49); // (297 - 10 - 6.9 - 10 - 22.2) / 5.0
    // 48 + 49 + 3 = 100 rows: two full pages and three rows on a third.
    const int count = first + later + 3;
    Query q(db.admin());
    Sql insert(u"insert into kalvenor(cislo,meno,rasa,farba,id_chovatel) Values");
    for (int i = 0; i < count; ++i) {
        if (i)
            insert << u",";
        // cislo is padded to three digits, "SK 000" to "SK 099", so text order equals insertion
        // order and row r is "SK r".
        insert << u"(" << dq(u"SK %1"_s.arg(i, 3, 10, QChar(u'0'))) << u","
               << dq(u"Ďuro %1"_s.arg(i)) << u"," << dq(u"Slovenský čuvač"_s) << u","
               << dq(u"biela"_s) << u"," << breeder << u")";
    }
    q.add(insert);
    q.exec();
    // An individual of another breeder; the row count below shows it stays out of this list.
    addIndividual(db, {.cislo = u"CUDZÍ"_s, .meno = u"Iný"_s});

    Connection c;
    c.connect(db.params());
    const zoznam::ListDocument d = zoznam::report(c, breeder);
    ASSERT_EQ(d.rows().size(), count);
    ASSERT_EQ(d.pageCount(), 3);
    const QString file = writePdf(d, u"long"_s);
    int row = 0;
    for (int p = 0; p < 3; ++p) {
        const std::string what = "page " + std::to_string(p + 1);
        const QStringList lines = pdfLines(file, p + 1);
        // The breeder's name heads every page.
        ASSERT_FALSE(lines.isEmpty()) << what;
        EXPECT_TRUE(lines.front().startsWith(u"Chovateľská stanica Od Troch dubov"_s))
            << what << lines.front().toStdString();
        // 48, 49 and 3 rows on the three pages.
        const int shownRows = p == 0 ? first : p == 1 ? later : 3;
        EXPECT_EQ(d.rowsOn(p), std::make_pair(row, shownRows)) << what;
        for (int r = row; r < row + shownRows; ++r)
            EXPECT_TRUE(lines.contains(
                u"SK %1 Ďuro %2 Slovenský čuvač biela"_s.arg(r, 3, 10, QChar(u'0')).arg(r)))
                << what << " row " << r;
        row += shownRows;
        expectPage(file, d, p, what);
        EXPECT_TRUE(cutTexts(d, p, what).isEmpty()) << what;
    }
    // The last detail band of a full page ends above the footer.
    const std::vector<zoznam::Band> b = d.bands(1);
    // On a later page: the header, 49 detail bands and the footer, with no caption band.
    EXPECT_EQ(int(b.size()), 1 + later + 1);
    EXPECT_LE(b[b.size() - 2].rect.bottom(), b.back().rect.top() + kEps);
    // Detail bands are 5.0 high, so a gap under 5.0 above the footer leaves no room for another
    // row.
    EXPECT_GT(b[b.size() - 2].rect.bottom() + 5.0, b.back().rect.top()); // no room for one more
}

TEST(AnimalList, LongTextsAreCutAtTheirBoxesAndNeverEnlargeTheHeader)
{
    TestDatabase db;
    QString popis;
    // Thirty lines of popis, far more than Memo1's box can hold.
    for (int i = 1; i <= 30; ++i)
        popis += u"Riadok opisu číslo %1 s ďalšími slovami, ktoré sa zalomia.\r\n"_s.arg(i);
    const QString longName = u"CHOVATEĽSKÁ STANICA MÁJOVÁ LÚKA, ŠAMORÍN-MLIEČNO"_s;
    const int breeder = addFullBreeder(db, longName, u"Hlavná 1"_s, u"Nitra"_s, popis);
    addIndividual(db, {.cislo = u"1"_s, .meno = u"WÔŇA WWWWWWWWWWWWWWW"_s, .breeder = breeder});
    addIndividual(db, {.cislo = u"2"_s, .meno = u"Krátke"_s, .breeder = breeder});
    Connection c;
    c.connect(db.params());
    const zoznam::ListDocument d = zoznam::report(c, breeder);
    ASSERT_EQ(d.pageCount(), 1);
    const engine::Page page = d.page(0);
    const engine::Component* memo = page.find(u"Memo1");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->rect, QRectF(107.1, 11.1, 91.3, 19.8));
    const engine::FittedText f = engine::fit(*memo);
    EXPECT_TRUE(f.cut);
    EXPECT_TRUE(f.lines.back().endsWith(u"…"_s));
    // The fitted lines' height, (n − 1) line spacings plus ascent and descent, stays within the
    // box's 19.8.
    EXPECT_LE((f.lines.size() - 1) * f.lineSpacing + f.ascent + f.descent, 19.8);
    // The header keeps its height: the captions and rows stay where they were.
    const std::vector<zoznam::Band> bands = d.bands(0);
    // The header band runs from 10 to 32.2; the caption band starts at 32.2 and the first detail
    // at 32.2 + 5.3 = 37.5, whatever the header's texts.
    EXPECT_EQ(bands[0].rect, QRectF(10, 10, 190, 22.2));
    EXPECT_NEAR(bands[1].rect.top(), 32.2, kEps);
    EXPECT_NEAR(bands[2].rect.top(), 37.5, kEps);
    QStringList cut = cutTexts(d, 0, "long");
    cut.sort();
    // Exactly the memo, the long breeder name and the long meno are cut or shrunk; sorted for a
    // stable comparison.
    EXPECT_EQ(cut, (QStringList{u"Memo1"_s, u"Riadok1"_s, u"meno"_s}));

    const QString file = writePdf(d, u"cut"_s);
    expectPage(file, d, 0, "long texts");
    const QString text = pdfLines(file, 1).join(u' ');
    EXPECT_TRUE(text.contains(u"Riadok opisu číslo 1 s"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"číslo 30"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"2 Krátke"_s)) << text.toStdString();
}

TEST(AnimalList, AFailingStatementGivesTheDatabaseErrorAndNoReport)
{
    TestDatabase db;
    const int breeder = addBreeder(db, u"Ján"_s);
    addIndividual(db, {.cislo = u"1"_s, .breeder = breeder});
    Connection c;
    c.connect(db.params());
    // With chovatelia renamed, every header lookup fails.
    exec(db, Sql(u"rename table chovatelia to chovatelia_x"));
    // Without an entry there is no header lookup; the list's view then fails.
    EXPECT_EQ(zoznam::header(c, std::nullopt).nazov, QString());
    for (const zoznam::Entry entry : {zoznam::Entry(breeder), zoznam::Entry(-2), zoznam::Entry()}) {
        try {
            (void)zoznam::report(c, entry);
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            // The header lookup fails first; without it the list's view does.
            const QString table = entry ? u"chovatelia"_s : u"view_kalvenor"_s;
            EXPECT_TRUE(e.userMessage().contains(table)) << e.userMessage().toStdString();
        }
    }
    exec(db, Sql(u"rename table chovatelia_x to chovatelia"));
    // Now the header lookup works again, but the list statement reads a view that no longer exists
    // under its name.
    exec(db, Sql(u"rename table view_kalvenor to view_x"));
    EXPECT_EQ(zoznam::header(c, breeder).nazov, u"Ján"_s);
    EXPECT_THROW((void)zoznam::report(c, breeder), DbError);
}

} // namespace
