// The report engine: definition files, text fitting, the pedigree layout and
// its PDF as pdftotext reads it back.
#include "reports/engine/definition.h"
#include "reports/engine/draw.h"
#include "reports/engine/pdf.h"
#include "reports/engine/project.h"

#include "support/pdftext.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::engine;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

QString chartFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor.rav"_s);
}

QString errorOf(const QByteArray& json)
{
    try {
        parseDefinition(json, u"/tmp/x/test.rav"_s);
    } catch (const DefinitionError& e) {
        return e.message();
    }
    return u"(no error)"_s;
}

QByteArray minimal(const QByteArray& components)
{
    return QByteArray(R"({"format": "kalvenor-report", "version": 1, "reports": [{"name": "Report1",
        "pages": [{"name": "Page1", "paper": "A4", "orientation": "landscape",
        "components": [)") +
           components + QByteArray("]}]}]}");
}

Component textComponent(Kind kind, QRectF rect, double size, const QString& text)
{
    Component c;
    c.name = u"t"_s;
    c.kind = kind;
    c.rect = rect;
    c.font.size = size;
    c.text = text;
    return c;
}

// The chart's fillable names, as the pedigree run writes them.
QStringList chartTexts()
{
    QStringList names{u"cislo"_s, u"meno"_s,  u"plemeno"_s, u"farba"_s,
                      u"Text1"_s, u"Text2"_s, u"Text3"_s};
    for (int g = 1; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b) {
            for (int r = 1; r <= (g == 4 ? 3 : 4); ++r)
                names << u"S%1B%2R%3"_s.arg(g).arg(b).arg(r);
        }
    }
    return names;
}

QStringList chartMemos()
{
    QStringList names{u"popis"_s, u"memo1"_s};
    for (int g = 1; g <= 2; ++g) {
        for (int b = 1; b <= (1 << g); ++b)
            names << u"S%1B%2m"_s.arg(g).arg(b);
    }
    return names;
}

// The longest texts the register allows, in one letter: 20 characters for
// numbers, names, breeds and colours, 50 for a breeder's name and address,
// 71 for a breed line of breed, dash and breeder.
void fillLongest(Project& p, QChar letter)
{
    const QString page = u"Report1.Page1"_s;
    for (const QString& name : chartTexts()) {
        int length = 20;
        if (name.startsWith(u"Text"_s))
            length = 50;
        else if (name.endsWith(u"R3"_s) && name.startsWith(u'S'))
            length = 71;
        p.setText(page, name, QString(length, letter), Qt::black);
    }
    for (const QString& name : chartMemos()) {
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << QString(30, letter) + u' ' + QString(25, letter);
        p.setMemo(page, name, lines, Qt::black);
    }
}

} // namespace

TEST(Definition, ErrorsNameTheFileAndWhatIsWrong)
{
    struct Case {
        QByteArray json;
        QString expected;
    };
    const Case cases[] = {
        {"{\n  \"format\": \"kalvenor-report\",\n  \"version\" 1\n}",
         u"riadok 3, stĺpec 14: za názvom chýba dvojbodka."_s},
        {"{\"format\": \"kalvenor-report\", \"version\": 1, \"reports\": [\n{\"name\": \"Ž\", ]",
         u"riadok 2, stĺpec 16: neukončený objekt."_s},
        {"", u"riadok 1, stĺpec 1: "_s},
        {"[]", u"definícia musí byť objekt."_s},
        {"{\"format\": \"rave\"}", u"definícia: \"format\" musí byť \"kalvenor-report\"."_s},
        {"{\"format\": \"kalvenor-report\", \"version\": 2, \"reports\": []}",
         u"podporovaná je len \"version\" 1."_s},
        {minimal(R"({"name": "a", "kind": "text", "rect": [1, 2, 3, 4], "colour": "#000000"})"),
         u"zostava \"Report1\", strana \"Page1\", komponent \"a\": neznáma vlastnosť \"colour\"."_s},
        {minimal(R"({"name": "a", "kind": "circle", "rect": [1, 2, 3, 4]})"),
         u"komponent \"a\": \"kind\" musí byť text, memo, picture, label, line, box."_s},
        {minimal(R"({"kind": "text", "rect": [1, 2, 3, 4]})"),
         u"komponent č. 1: vyplňovaný komponent musí mať \"name\"."_s},
        {minimal(R"({"name": "a", "kind": "text", "rect": [1, 2, 3]})"),
         u"komponent \"a\": \"rect\" musí byť pole 4 čísel."_s},
        {minimal(R"({"name": "a", "kind": "text", "rect": [1, 2, 3, 4], "font": {"size": "9"}})"),
         u"komponent \"a\", písmo: \"size\" nie je číslo od 1 do 200."_s},
        {minimal(R"({"name": "a", "kind": "text", "rect": [1, 2, 3, 4], "color": "red"})"),
         u"komponent \"a\": \"color\" nie je farba v tvare #RRGGBB."_s},
    };
    for (const Case& c : cases) {
        const QString message = errorOf(c.json);
        EXPECT_TRUE(message.startsWith(u"Súbor zostavy /tmp/x/test.rav nie je platná definícia "
                                       u"zostavy: "_s))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(c.expected) || message.contains(c.expected))
            << message.toStdString() << "\n  expected: " << c.expected.toStdString();
    }
    EXPECT_EQ(errorOf(minimal(R"({"name": "a", "kind": "text", "rect": [1, 2, 3, 4]})")),
              u"(no error)"_s);
}

TEST(Project, LoadsOnFirstUseOnceAndAnewAfterClosing)
{
    const QString dir = scratchDir(u"project"_s);
    const QString path = dir + u"/r.rav"_s;
    Project p;
    p.setFile(path);
    try {
        p.open();
        FAIL() << "a missing file opened";
    } catch (const DefinitionError& e) {
        EXPECT_EQ(e.message(),
                  u"Súbor zostavy "_s + QDir::toNativeSeparators(path) + u" neexistuje."_s);
    }
    EXPECT_FALSE(p.isOpen());

    auto write = [&](const char* name) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(minimal(QByteArray(R"({"name": ")") + name +
                        R"(", "kind": "text", "rect": [1, 2, 3, 4]})"));
    };
    write("a");
    p.setText(u"Report1.Page1"_s, u"a"_s, u"x"_s, Qt::red); // opens
    EXPECT_TRUE(p.isOpen());
    write("b");
    p.open(); // already open: the file is not read again
    EXPECT_EQ(p.component(u"Report1.Page1"_s, u"a"_s).text, u"x"_s);
    EXPECT_EQ(p.component(u"Report1.Page1"_s, u"a"_s).color, QColor(Qt::red));
    p.close();
    try {
        p.component(u"Report1.Page1"_s, u"a"_s);
        FAIL() << "the changed file was not read again";
    } catch (const DefinitionError& e) {
        EXPECT_EQ(e.message(), u"V súbore zostavy "_s + QDir::toNativeSeparators(path) +
                                   u" chýba komponent a na strane Report1.Page1."_s);
    }
    EXPECT_EQ(p.component(u"Report1.Page1"_s, u"b"_s).text, QString()); // nothing carried over
    // The same file again: still nothing of the run before.
    p.setText(u"Report1.Page1"_s, u"b"_s, u"y"_s, Qt::red);
    p.close();
    EXPECT_EQ(p.component(u"Report1.Page1"_s, u"b"_s).text, QString());
    EXPECT_EQ(p.component(u"Report1.Page1"_s, u"b"_s).color, QColor(Qt::black));
    EXPECT_THROW(p.component(u"Report2.Page1"_s, u"b"_s), DefinitionError);
    EXPECT_THROW(p.component(u"Report1.Page2"_s, u"b"_s), DefinitionError);
    EXPECT_THROW(p.setMemo(u"Report1.Page1"_s, u"b"_s, {}, Qt::black), DefinitionError);
}

TEST(Project, MemoLinesSplitAtEveryBreakAndEndInCrLf)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {u""_s, {}},
        {u"a"_s, {u"a"_s}},
        {u"a\r\nb\rc\nd"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {u"a\r\n"_s, {u"a"_s}},
        {u"a\n\nb"_s, {u"a"_s, u""_s, u"b"_s}},
        {u"\r\n"_s, {u""_s}},
        {u"a\n\r"_s, {u"a"_s, u""_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoLines(c.text), c.lines) << c.text.toStdString();

    const QString dir = scratchDir(u"memo"_s);
    QFile f(dir + u"/m.rav"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(minimal(R"({"name": "m", "kind": "memo", "rect": [1, 2, 30, 40]})"));
    f.close();
    Project p;
    p.setFile(f.fileName());
    p.setMemo(u"Report1.Page1"_s, u"m"_s, memoLines(u"prvý\rdruhý\n"_s), Qt::blue);
    EXPECT_EQ(p.component(u"Report1.Page1"_s, u"m"_s).text, u"prvý\r\ndruhý\r\n"_s);
}

TEST(Fit, ShrinksToTheMinimumThenCutsAtWholeCharactersWithAnEllipsis)
{
    // A short text keeps its size.
    FittedText f = fit(textComponent(Kind::Text, {0, 0, 60, 5}, 10, u"Arno"_s));
    EXPECT_DOUBLE_EQ(f.pointSize, 10);
    EXPECT_EQ(f.lines, QStringList{u"Arno"_s});
    EXPECT_FALSE(f.cut);

    // A longer one shrinks, but not below the minimum.
    f = fit(textComponent(Kind::Text, {0, 0, 45, 5}, 10, QString(20, u'W')));
    EXPECT_LT(f.pointSize, 10);
    EXPECT_GE(f.pointSize, 6.5);
    EXPECT_EQ(f.lines, QStringList{QString(20, u'W')});

    f = fit(textComponent(Kind::Text, {0, 0, 30, 5}, 10, QString(20, u'W')));
    EXPECT_DOUBLE_EQ(f.pointSize, 6.5);
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_TRUE(f.cut);
    EXPECT_TRUE(f.lines[0].endsWith(u"…"_s));
    EXPECT_TRUE(QString(20, u'W').startsWith(f.lines[0].chopped(1)));
    EXPECT_GT(f.lines[0].size(), 5);

    // Too low a box shrinks the text to fit its height.
    f = fit(textComponent(Kind::Text, {0, 0, 60, 2.8}, 10, u"Arno"_s));
    EXPECT_LT(f.pointSize, 7.6);
    EXPECT_LE(f.ascent + f.descent, 2.8);

    // A memo wraps at words and leaves out whole lines, the last shown ending in "…".
    const QString words = u"jeden dva tri štyri päť šesť sedem osem deväť desať"_s;
    f = fit(textComponent(Kind::Memo, {0, 0, 25, 40}, 8, words));
    EXPECT_FALSE(f.cut);
    EXPECT_GT(f.lines.size(), 1);
    EXPECT_EQ(f.lines.join(u' '), words);
    f = fit(textComponent(Kind::Memo, {0, 0, 25, 6}, 8, words + u"\r\n"_s + words));
    EXPECT_TRUE(f.cut);
    EXPECT_DOUBLE_EQ(f.pointSize, 6.5);
    ASSERT_GE(f.lines.size(), 1);
    EXPECT_TRUE(f.lines.back().endsWith(u"…"_s));
    EXPECT_LE((f.lines.size() - 1) * f.lineSpacing + f.ascent + f.descent, 6.0);
    // A word wider than the memo is broken inside.
    f = fit(textComponent(Kind::Memo, {0, 0, 20, 40}, 8, QString(40, u'W')));
    EXPECT_GT(f.lines.size(), 1);
    EXPECT_EQ(f.lines.join(QString()), QString(40, u'W'));
}

TEST(Draw, APictureFitsItsBoxKeepingItsProportions)
{
    Page page;
    page.size = QSizeF(100, 100);
    Component c;
    c.name = u"Image1"_s;
    c.kind = Kind::Picture;
    c.rect = QRectF(10, 20, 40, 40);
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    c.picture = red;
    c.pictureSize = red.size();
    page.components.push_back(c);
    page.index();
    QImage out(400, 400, QImage::Format_RGB32); // 4 pixels per millimetre
    out.fill(Qt::white);
    {
        QPainter p(&out);
        draw(page, p, 4);
    }
    // 40 x 20 mm, centred in the 40 x 40 mm box.
    EXPECT_EQ(out.pixelColor(4 * 30, 4 * 40), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(4 * 11, 4 * 32), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(4 * 30, 4 * 27), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(4 * 30, 4 * 53), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(4 * 5, 4 * 40), QColor(Qt::white));
}

TEST(ChartLayout, HoldsEveryComponentOfTheChartWithItsKind)
{
    const Definition d = readDefinition(chartFile());
    ASSERT_EQ(d.reports.size(), 1u);
    EXPECT_EQ(d.reports[0].name, u"Report1"_s);
    ASSERT_EQ(d.reports[0].pages.size(), 1u);
    const Page& page = d.reports[0].pages[0];
    EXPECT_EQ(page.name, u"Page1"_s);
    EXPECT_TRUE(page.landscape);
    EXPECT_NEAR(page.size.width(), 297, 0.1);
    EXPECT_NEAR(page.size.height(), 210, 0.1);

    int texts = 0, memos = 0;
    for (const Component& c : page.components) {
        texts += c.kind == Kind::Text;
        memos += c.kind == Kind::Memo;
    }
    // Besides the filled ones: the heading, the figures' line and a mark per box.
    EXPECT_EQ(texts, 111 + 2 + 30);
    EXPECT_EQ(memos, 8);
    for (const QString& n : chartTexts()) {
        const Component* c = page.find(n);
        ASSERT_TRUE(c) << n.toStdString();
        EXPECT_EQ(c->kind, Kind::Text) << n.toStdString();
    }
    for (const QString& n : chartMemos()) {
        const Component* c = page.find(n);
        ASSERT_TRUE(c) << n.toStdString();
        EXPECT_EQ(c->kind, Kind::Memo) << n.toStdString();
    }

    for (const char16_t* n : {u"nadpis", u"koeficient", u"S1B1Z", u"S4B16Z"})
        EXPECT_TRUE(page.find(n)) << QString::fromUtf16(n).toStdString();

    // Inside the margins; texts in Liberation Sans, never under 6.5 pt, each
    // box tall enough for a line at its smallest size, no two overlapping
    // where they are drawn.
    Page drawn = page;
    settle(drawn);
    const QRectF printable(10, 10, 277, 190);
    std::vector<const Component*> boxes;
    for (const Component& c : drawn.components) {
        const QRectF within = printable.adjusted(-0.01, -0.01, 0.01, 0.01);
        EXPECT_TRUE(within.contains(c.rect.topLeft()) && within.contains(c.rect.bottomRight()))
            << c.name.toStdString() << c.text.toStdString();
        if (c.kind != Kind::Text && c.kind != Kind::Memo && c.kind != Kind::Label)
            continue;
        EXPECT_EQ(c.font.family, u"Liberation Sans"_s);
        EXPECT_GE(c.font.minSize, 6.5);
        Component probe = c;
        probe.text = u"ŠÁgjy"_s;
        probe.font.size = c.font.minSize;
        const FittedText f = fit(probe);
        EXPECT_LE(f.ascent + f.descent, c.rect.height()) << c.name.toStdString();
        for (const Component* other : boxes) {
            const QRectF both = other->rect.intersected(c.rect);
            EXPECT_FALSE(both.width() > 0.001 && both.height() > 0.001)
                << c.name.toStdString() << c.text.toStdString() << " overlaps "
                << other->name.toStdString() << other->text.toStdString();
        }
        boxes.push_back(&c);
    }
}

TEST(ChartLayout, TheLongestTextsStayInsideTheirBoxesInThePdf)
{
    const QString dir = scratchDir(u"longest"_s);
    for (QChar letter : {u'W', u'Š'}) {
        Project p;
        p.setFile(chartFile());
        fillLongest(p, letter);
        const QString file = dir + u"/chart-"_s + QString::number(letter.unicode()) + u".pdf"_s;
        writePdf(p.runReport(), file, u"Zostava"_s);
        const Page& page = p.runReport().pages.front();
        const std::vector<PdfWord> words = pdfWords(file);
        EXPECT_GT(words.size(), 130u);
        const QStringList bad = wordsOutsideTheirBoxes(page, words);
        EXPECT_TRUE(bad.isEmpty()) << bad.join(u'\n').toStdString();
        // Every field shows its text, whole or cut with an ellipsis; every
        // number, name, breed and colour whole.
        const QString text = pdfText(file);
        for (const QString& n : chartTexts()) {
            const Component* c = page.find(n);
            const FittedText f = fit(*c);
            ASSERT_EQ(f.lines.size(), 1) << n.toStdString();
            EXPECT_TRUE(text.contains(f.lines[0])) << n.toStdString();
            EXPECT_GE(f.pointSize, 6.5);
            const bool breedLine = n.startsWith(u'S') && n.endsWith(u"R3"_s);
            if (!breedLine) {
                EXPECT_FALSE(f.cut) << n.toStdString() << " is cut";
            }
        }
    }
}

TEST(ChartLayout, ARealChartShowsEveryTextWhole)
{
    const QString page = u"Report1.Page1"_s;
    Project p;
    p.setFile(chartFile());
    const QStringList breeds{u"Nemecký ovčiak"_s, u"Slovenský čuvač"_s, u"Bernský salašník"_s};
    const QStringList colours{u"čierno-hnedá"_s, u"biela"_s, u"trojfarebná"_s, u"vlčiak"_s};
    const QStringList males{u"Arno z Hája"_s, u"Bruno Tatranský"_s, u"Cézar"_s, u"Dunaj"_s};
    const QStringList females{u"Ela z Kopca"_s, u"Fiona"_s, u"Gréta Šťastná"_s, u"Hera"_s};
    QHash<QString, QString> expected;
    auto set = [&](const QString& name, const QString& text) {
        p.setText(page, name, text, Qt::black);
        expected.insert(name, text);
    };
    set(u"cislo"_s, u"SKČ 12345/24"_s);
    set(u"meno"_s, u"Ajax od Troch dubov"_s);
    set(u"plemeno"_s, breeds[0]);
    set(u"farba"_s, colours[0]);
    set(u"Text1"_s, u"Chovateľská stanica Od Troch dubov"_s);
    set(u"Text2"_s, u"Mária Šťastná, Hlavná 25"_s);
    set(u"Text3"_s, u"010 01 Žilina"_s);
    p.setMemo(page, u"popis"_s,
              {u"Výborný pracovný pes, BH, IPO 1."_s, u"Bez dysplázie bedrových kĺbov (A/A)."_s},
              Qt::black);
    p.setMemo(page, u"memo1"_s, {u"Člen Klubu chovateľov od roku 1998."_s}, Qt::black);
    for (int g = 1; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b) {
            const QString box = u"S%1B%2"_s.arg(g).arg(b);
            const QString name = (b % 2 ? males : females)[(b / 2 + g) % 4];
            set(box + u"R1"_s, u"SKČ %1/%2"_s.arg(1000 * g + b).arg(24 - 3 * g));
            set(box + u"R2"_s, name);
            set(box + u"R3"_s, breeds[b % 3]);
            if (g < 4)
                set(box + u"R4"_s, colours[(b + g) % 4]);
            if (g < 3)
                p.setMemo(page, QString(box + u"m"_s),
                          {u"Šampión Slovenska, výstava Nitra 2019."_s}, Qt::darkGray);
        }
    }
    const QString file = scratchDir(u"real"_s) + u"/chart.pdf"_s;
    writePdf(p.runReport(), file, u"Zostava"_s);
    const QStringList bad = wordsOutsideTheirBoxes(p.runReport().pages.front(), pdfWords(file));
    EXPECT_TRUE(bad.isEmpty()) << bad.join(u'\n').toStdString();
    const QString text = pdfText(file);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        EXPECT_TRUE(text.contains(it.value())) << it.key().toStdString();
        EXPECT_FALSE(fit(*p.runReport().pages.front().find(it.key())).cut)
            << it.key().toStdString();
    }
    EXPECT_TRUE(text.contains(u"Bez dysplázie bedrových kĺbov (A/A)."_s));
}

TEST(ChartLayout, PdfEmbedsItsFonts)
{
    const QString dir = scratchDir(u"fonts"_s);
    Project p;
    p.setFile(chartFile());
    p.setText(u"Report1.Page1"_s, u"cislo"_s, u"SK 123"_s, Qt::black);
    const QString file = dir + u"/chart.pdf"_s;
    writePdf(p.runReport(), file, u"Zostava"_s);
    const QStringList fonts = pdfFonts(file);
    ASSERT_GT(fonts.size(), 2) << fonts.join(u'\n').toStdString();
    for (const QString& line : fonts.mid(2)) {
        EXPECT_TRUE(line.contains(u"LiberationSans"_s)) << line.toStdString();
        // Columns: name, type, encoding, emb, sub, uni, object, id.
        const QStringList cols = line.simplified().split(u' ');
        ASSERT_GE(cols.size(), 7);
        EXPECT_EQ(cols[cols.size() - 5], u"yes"_s) << line.toStdString();
    }
}
