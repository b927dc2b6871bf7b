// The HTML and RTF charts as LibreOffice opens them: every text once, where
// the PDF chart has it, and the photo.
#include "reports/engine/draw.h"
#include "reports/engine/html.h"
#include "reports/engine/pdf.h"
#include "reports/engine/project.h"
#include "reports/engine/rtf.h"

#include "support/pdftext.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvenor;
using namespace kalvenor::engine;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPage = u"Report1.Page1"_s;

// Texts that must come through whole, each exactly once.
const QStringList kSpecial{
    u"SKČ 7/24"_s,
    u"Čiko „Ľubo“ \"Ž\""_s,
    u"Slovenský čuvač <b>"_s,
    u"biela {x} \\ y"_s,
    u"Chovateľská stanica 'Ôsmy' dvor"_s,
    u"Mária Šťastná, Hlavná 25"_s,
    u"010 01 Žilina – ő"_s,
    u"Prvý riadok popisu: č ľ ž Ô ő"_s,
    u"Druhý riadok & ‚koniec‘"_s,
    u"Koeficient inbrídingu: 6,25 % · úplné generácie 5 · úplnosť 87 %"_s,
};

// The photo chart filled as a run fills it, with a photo.
void fillChart(Project& p)
{
    p.setFile(QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor1.rav"_s));
    p.setText(kPage, u"cislo"_s, kSpecial[0], QColor(0x80, 0, 0));
    p.setText(kPage, u"meno"_s, kSpecial[1], QColor(0, 0, 0x80));
    p.setText(kPage, u"plemeno"_s, kSpecial[2], Qt::black);
    p.setText(kPage, u"farba"_s, kSpecial[3], Qt::black);
    p.setText(kPage, u"Text1"_s, kSpecial[4], Qt::black);
    p.setText(kPage, u"Text2"_s, kSpecial[5], Qt::black);
    p.setText(kPage, u"Text3"_s, kSpecial[6], Qt::black);
    p.setMemo(kPage, u"popis"_s, {kSpecial[7], kSpecial[8]}, Qt::black);
    p.setMemo(kPage, u"memo1"_s, {u"Člen klubu od roku 1998."_s}, Qt::black);
    p.component(kPage, u"koeficient"_s).text = kSpecial[9];
    // An ancestor in two boxes, another in three: their letters and frames.
    for (const char16_t* box : {u"S2B1Z", u"S3B7Z"})
        p.component(kPage, QString::fromUtf16(box)).text = u"A"_s;
    for (const char16_t* box : {u"S3B2Z", u"S4B3Z", u"S4B16Z"})
        p.component(kPage, QString::fromUtf16(box)).text = u"B"_s;
    for (int g = 1; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b) {
            const QString box = u"S%1B%2"_s.arg(g).arg(b);
            p.setText(kPage, QString(box + u"R1"_s), u"SK %1-%2/24"_s.arg(g).arg(b), Qt::darkRed);
            p.setText(kPage, QString(box + u"R2"_s), u"Ďuro "_s + box, Qt::black);
            p.setText(kPage, QString(box + u"R3"_s), u"Bernský salašník"_s, Qt::darkGreen);
            if (g < 4)
                p.setText(kPage, QString(box + u"R4"_s), u"trojfarebná"_s, Qt::black);
            if (g < 3)
                p.setMemo(kPage, QString(box + u"m"_s), {u"Šampión, výstava Nitra"_s},
                          Qt::darkGray);
        }
    }
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(QColor(0x30, 0x70, 0x40));
    QPainter painter(&photo);
    painter.fillRect(100, 100, 300, 200, QColor(0xE0, 0xC0, 0x40));
    painter.end();
    p.setPicture(kPage, u"Image1"_s, photo, photo.size());
}

int occurrences(const QString& text, const QString& what)
{
    int n = 0;
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1))
        ++n;
    return n;
}

// Every word of the chart's own PDF, found in the other PDF with the same
// text near where ours has it; one line per word that is not. Office
// programs advance glyphs by metrics of their own (some 1.5 % apart), so a
// word may drift the further it lies along its line: 0.6 mm plus 1.5 % of its
// distance from the start of the text that holds it.
QStringList misplaced(const std::vector<PdfWord>& expected, const std::vector<PdfWord>& actual,
                      const Page& page)
{
    QStringList bad;
    for (const PdfWord& w : expected) {
        double along = 0;
        for (const Component& c : page.components) {
            if (c.kind != Kind::Text && c.kind != Kind::Memo && c.kind != Kind::Label)
                continue;
            if (c.rect.contains(w.box.center()))
                along = w.box.left() - c.rect.left();
        }
        const double tolerance = 0.6 + 0.015 * std::max(0.0, along);
        double best = 1e9;
        for (const PdfWord& o : actual) {
            if (o.text != w.text)
                continue;
            // The top-left corner: readers give the same font different descents.
            const QPointF d = o.box.topLeft() - w.box.topLeft();
            best = std::min(best, std::hypot(d.x(), d.y()));
        }
        if (best > tolerance)
            bad << u"\"%1\" at %2,%3: nearest %4 mm away"_s.arg(w.text)
                       .arg(w.box.x(), 0, 'f', 1)
                       .arg(w.box.y(), 0, 'f', 1)
                       .arg(best > 1e8 ? u"none"_s : QString::number(best, 'f', 2));
    }
    return bad;
}

} // namespace

TEST(Office, LibreOfficeShowsTheHtmlAndRtfChartsLikeThePdf)
{
    const QString dir = scratchDir(u"office"_s);
    Project project;
    fillChart(project);
    const Report& report = project.runReport();
    const QString htm = dir + u"/chart-html.htm"_s, rtfFile = dir + u"/chart-rtf.rtf"_s;
    writeHtml(report, htm, u"Zostava"_s);
    writeRtf(report, rtfFile, u"Zostava"_s);
    writePdf(report, dir + u"/chart.pdf"_s, u"Zostava"_s);

    QFile r(rtfFile);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.readAll().count("\\jpegblip"), 1);

    // One LibreOffice run for both files, with a profile of its own.
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dir + u"/home"_s);
    office.setProcessEnvironment(env);
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(u"soffice"_s,
                 {u"-env:UserInstallation="_s +
                      QUrl::fromLocalFile(dir + u"/profile"_s).toString(QUrl::FullyEncoded),
                  u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir + u"/lo"_s, htm,
                  rtfFile});
    ASSERT_TRUE(office.waitForStarted(30000)) << "soffice is missing: run scripts/deps";
    ASSERT_TRUE(office.waitForFinished(300000)) << "soffice did not finish";
    EXPECT_EQ(office.exitCode(), 0) << office.readAll().toStdString();

    const std::vector<PdfWord> ours = pdfWords(dir + u"/chart.pdf"_s);
    ASSERT_GT(ours.size(), 250u);
    const QRectF photo = pictureRect(project.component(kPage, u"Image1"_s));
    for (const QString& name : {u"chart-html"_s, u"chart-rtf"_s}) {
        const QString pdf = dir + u"/lo/"_s + name + u".pdf"_s;
        ASSERT_TRUE(QFile::exists(pdf))
            << name.toStdString() << ": " << office.readAll().toStdString();
        const QString text = pdfText(pdf);
        for (const QString& t : kSpecial)
            EXPECT_EQ(occurrences(text, t), 1) << name.toStdString() << ": " << t.toStdString();
        // Every word where the PDF chart has it, on one page.
        const std::vector<PdfWord> words = pdfWords(pdf);
        EXPECT_EQ(words.size(), ours.size()) << name.toStdString();
        for (const PdfWord& w : words)
            EXPECT_EQ(w.page, 1) << name.toStdString() << ": " << w.text.toStdString();
        const QStringList bad = misplaced(ours, words, report.pages.front());
        EXPECT_TRUE(bad.isEmpty()) << name.toStdString() << ":\n" << bad.join(u'\n').toStdString();
        // The photo, once, at its size on paper.
        const std::vector<PdfImage> images = pdfImages(pdf);
        ASSERT_EQ(images.size(), 1u) << name.toStdString();
        EXPECT_NEAR(images[0].size.width(), photo.width(), 0.5) << name.toStdString();
        EXPECT_NEAR(images[0].size.height(), photo.height(), 0.5) << name.toStdString();
    }
}
