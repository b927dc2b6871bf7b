// The HTML and RTF writers: what they write for a small chart (golden files),
// how they keep every character, and a file they cannot write.
#include "data/error.h"
#include "reports/engine/draw.h"
#include "reports/engine/html.h"
#include "reports/engine/project.h"
#include "reports/engine/rtf.h"

#include "support/golden.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::engine;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

Component component(Kind kind, QRectF rect, const QString& name = {})
{
    Component c;
    c.name = name;
    c.kind = kind;
    c.rect = rect;
    c.penWidth = kind == Kind::Box || kind == Kind::Line ? 0.3 : 0;
    return c;
}

// A small chart: a framed page, a coloured box with texts in it, a joining
// line, a two-line description and a photo.
Report smallChart(const QString& name = u"Čiko „Ľubo“ <b>&</b>"_s)
{
    Page page;
    page.name = u"Page1"_s;
    page.size = QSizeF(297, 210);
    page.landscape = true;
    page.margins = QMarginsF(10, 10, 10, 10);
    Component frame = component(Kind::Box, {10, 10, 277, 190});
    frame.pen = QColor(0x2B, 0x3A, 0x55);
    frame.penWidth = 0.6;
    page.components.push_back(frame);
    Component box = component(Kind::Box, {20, 30, 80, 30});
    box.fill = QColor(0xEE, 0xF2, 0xF8);
    box.pen = QColor(0x5A, 0x64, 0x78);
    box.radius = 0.8;
    page.components.push_back(box);
    Component across = component(Kind::Line, {100, 45, 20, 0});
    across.pen = box.pen;
    page.components.push_back(across);
    Component down = component(Kind::Line, {120, 45, 0, -10});
    page.components.push_back(down);
    Component title = component(Kind::Label, {12, 12, 273, 8});
    title.text = u"RODOKMEŇ"_s;
    title.font.size = 18;
    title.font.bold = true;
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    title.color = frame.pen;
    page.components.push_back(title);
    Component number = component(Kind::Text, {22, 31, 76, 5.5}, u"cislo"_s);
    number.text = u"SKČ 7/24 {x} \\ 'a' \"b\""_s;
    number.font.size = 11;
    number.color = QColor(0x80, 0, 0);
    page.components.push_back(number);
    Component meno = component(Kind::Text, {22, 37, 76, 5}, u"meno"_s);
    meno.text = name;
    meno.font.italic = true;
    meno.alignment = Qt::AlignRight | Qt::AlignVCenter;
    page.components.push_back(meno);
    Component popis = component(Kind::Memo, {22, 43, 76, 15}, u"popis"_s);
    popis.text = u"Prvý riadok: č ľ ž Ô ő\r\nDruhý riadok & koniec\r\n"_s;
    popis.font.size = 8;
    popis.alignment = Qt::AlignLeft | Qt::AlignTop;
    page.components.push_back(popis);
    Component photo = component(Kind::Picture, {130, 30, 40, 40}, u"Image1"_s);
    QImage picture(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            picture.setPixelColor(x, y, QColor(60 * x, 80 * y, 200));
    }
    photo.picture = picture;
    photo.pictureSize = picture.size();
    page.components.push_back(photo);
    page.index();
    Report r;
    r.name = u"Report1"_s;
    r.pages.push_back(page);
    return r;
}

} // namespace

TEST(Writers, ASmallChartIsWrittenAsTheGoldenFilesSay)
{
    const Report chart = smallChart();
    const QByteArray h = html(chart, u"Zostava"_s);
    const QByteArray r = rtf(chart, u"Zostava"_s);
    // Nothing of the moment: the same chart gives the same bytes.
    EXPECT_EQ(html(smallChart(), u"Zostava"_s), h);
    EXPECT_EQ(rtf(smallChart(), u"Zostava"_s), r);
    expectGolden(h, u"chart.htm"_s);
    expectGolden(r, u"chart.rtf"_s);
}

TEST(Writers, HtmlKeepsEveryCharacterAndEscapesMarkup)
{
    const QString name = u"a&b <b>c</b> \"d\" 'e' ő Ω 😀\x01"_s;
    const QByteArray h = html(smallChart(name), u"Zostava <1>"_s);
    const QString text = QString::fromUtf8(h);
    EXPECT_TRUE(h.startsWith("<!DOCTYPE html>\n"));
    EXPECT_TRUE(text.contains(u"<meta charset=\"utf-8\">"_s));
    EXPECT_TRUE(text.contains(u"<title>Zostava &lt;1&gt;</title>"_s));
    EXPECT_TRUE(text.contains(u"@page { size: A4 landscape; margin: 0 }"_s));
    EXPECT_TRUE(text.contains(u">a&amp;b &lt;b&gt;c&lt;/b&gt; &quot;d&quot; &#39;e&#39; ő Ω "
                              u"😀\uFFFD</div>"_s))
        << h.toStdString();
    EXPECT_TRUE(text.contains(u">SKČ 7/24 {x} \\ &#39;a&#39; &quot;b&quot;</div>"_s));
    // The description's lines as they are drawn, one below the other.
    EXPECT_TRUE(text.contains(u">Prvý riadok: č ľ ž Ô ő<br>Druhý riadok &amp; koniec</div>"_s));
    EXPECT_TRUE(text.contains(u"<img alt=\"\" style=\"position:absolute;left:130mm;top:35mm;"
                              u"width:40mm;height:30mm\" src=\"data:image/jpeg;base64,/9j/"_s));
}

TEST(Writers, HtmlIsValidHtml5)
{
    const QString dir = scratchDir(u"html5"_s);
    // The small chart and the photo chart of the definition file.
    writeHtml(smallChart(u"<&> \"' “„” ‘‚’ {\\}"_s), dir + u"/small.htm"_s, u"Zostava"_s);
    Project photoChart;
    photoChart.setFile(QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor1.rav"_s));
    photoChart.setText(u"Report1.Page1"_s, u"meno"_s, u"<i>Ajax</i> & \"Bruno\""_s, Qt::blue);
    photoChart.setMemo(u"Report1.Page1"_s, u"popis"_s, {u"a < b"_s, u"c > d"_s}, Qt::black);
    QImage photo(80, 60, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    photoChart.setPicture(u"Report1.Page1"_s, u"Image1"_s, photo, photo.size());
    writeHtml(photoChart.runReport(), dir + u"/photo.htm"_s, u"Zostava"_s);
    for (const QString& name : {u"small.htm"_s, u"photo.htm"_s}) {
        QProcess p;
        p.start(u"/usr/bin/python3"_s,
                {u"-c"_s,
                 u"import sys, html5lib\n"
                 u"html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], 'rb').read())\n"
                 u"print('ok')"_s,
                 dir + u'/' + name});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0)
            << name.toStdString() << ": " << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("ok")) << name.toStdString();
    }
}

TEST(Writers, RtfWritesCodePage1250AndUnicodeForTheRest)
{
    const QByteArray r = rtf(smallChart(u"č ľ ž Ô ő „q“ Ω 😀 {\\}"_s), u"Zostava"_s);
    EXPECT_TRUE(r.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
    EXPECT_TRUE(r.contains("\\fcharset238 Liberation Sans{\\*\\falt Arial};"));
    EXPECT_TRUE(r.contains("\\paperw16838\\paperh11906\\margl0\\margr0\\margt0\\margb0"));
    EXPECT_TRUE(r.contains("\\landscape"));
    EXPECT_TRUE(r.contains("\\'e8 \\'be \\'9e \\'d4 \\'f5 \\'84q\\'93 \\u937? \\u-10179?\\u-8704? "
                           "\\{\\\\\\}\\par"))
        << r.toStdString();
    EXPECT_TRUE(r.contains("SK\\'c8 7/24 \\{x\\} \\\\ 'a' \"b\"\\par"));
    // The description's two lines, each a paragraph of the frame.
    EXPECT_TRUE(r.contains("Prv\\'fd riadok: \\'e8 \\'be \\'9e \\'d4 \\'f5\\par\nDruh\\'fd riadok "
                           "& koniec\\par"));
    // The 4 x 3 photo scaled to 40 x 30 mm.
    EXPECT_TRUE(r.contains("{\\pict\\jpegblip\\picw4\\pich3\\picwgoal2268\\pichgoal1701\nffd8"));
    // Every byte is ASCII: the code page's bytes are escaped.
    for (char c : r)
        EXPECT_LT(quint8(c), 0x80);
}

TEST(Writers, AFileThatCannotBeWrittenNamesTheFile)
{
    const QString dir = scratchDir(u"unwritable"_s);
    for (const QString& name : {u"chart.htm"_s, u"chart.rtf"_s}) {
        const QString file = dir + u"/missing/"_s + name;
        try {
            if (name.endsWith(u".htm"_s))
                writeHtml(smallChart(), file, u"Zostava"_s);
            else
                writeRtf(smallChart(), file, u"Zostava"_s);
            ADD_FAILURE() << "written: " << file.toStdString();
        } catch (const FileError& e) {
            EXPECT_TRUE(e.userMessage().startsWith(u"Súbor "_s + file + u" sa nedá zapísať"_s))
                << e.userMessage().toStdString();
        }
    }
}
