// The report preview window: only the pages in view are laid out, moving
// between pages, zoom, saving as PDF and printing with the status window and
// its "Zrušiť".
#include "data/error.h"
#include "reports/engine/document.h"
#include "reports/output.h"
#include "reports/preview.h"
#include "ui/ui.h"

#include "support/gui.h"
#include "support/pdftext.h"
#include "support/printing.h"
#include "support/testserver.h"
#include "support/widgettree.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// A document that counts the pages asked for; each page says its number.
class CountingDocument final : public engine::Document {
public:
    // pages is the count the preview is told; msPerPage makes each page take that long so a save
    // or print lasts long enough to be stopped; failing is the zero-based index of the page that
    // throws, and -1 matches no page because indices start at 0.
    explicit CountingDocument(int pages, int msPerPage = 0, int failing = -1)
        : pages_(pages), ms_(msPerPage), failing_(failing)
    {}
    // The preview learns the total from here, shown as "z 2000", without any page being built.
    int pageCount() const override { return pages_; }
    // Each call builds an A4 page in millimetres: a frame, a label naming the page, a rule and a
    // two-line memo. The tests look for "Zostava strana N" and "Červený kôň N" in written PDFs to
    // tell which pages went out.
    engine::Page page(int index) const override
    {
        // Recorded before the throw and the delay, so a failing page and repeated requests all
        // show up in asked.
        asked.push_back(index);
        // The message uses the one-based number: failing 1 gives "Stranu 2 sa nepodarilo
        // pripraviť.", the exact text the failure test expects.
        if (index == failing_)
            throw Error(u"Stranu %1 sa nepodarilo pripraviť."_s.arg(index + 1));
        // With 40 ms and 60 pages a full run takes about 2.4 seconds, long enough for the status
        // window to appear and be cancelled.
        if (ms_ > 0)
            QThread::msleep(ulong(ms_));
        engine::Page p;
        p.name = u"Page1"_s;
        p.size = QSizeF(210, 297);
        auto add = [&](engine::Kind kind, QRectF rect, const QString& text) {
            engine::Component c;
            // Names run c0, c1, c2, c3 from the count so far, so each is unique within the page.
            c.name = u"c%1"_s.arg(p.components.size());
            c.kind = kind;
            c.rect = rect;
            c.text = text;
            c.font.size = 14;
            p.components.push_back(c);
        };
        add(engine::Kind::Box, QRectF(10, 10, 190, 277), {});
        add(engine::Kind::Label, QRectF(20, 20, 170, 12), u"Zostava strana %1"_s.arg(index + 1));
        add(engine::Kind::Line, QRectF(20, 34, 170, 0), {});
        // The memo's lines are split by CRLF, and the page number sits in its second line.
        add(engine::Kind::Memo, QRectF(20, 40, 170, 40),
            u"Riadok jeden\r\nČervený kôň %1\r\n"_s.arg(index + 1));
        p.index();
        return p;
    }
    // Repeats of a page count once here, so tests can bound how many different pages were built
    // rather than how often the preview asked.
    std::set<int> distinct() const { return std::set<int>(asked.begin(), asked.end()); }
    // Mutable because page() is const yet must record; tests also read and clear it directly.
    mutable std::vector<int> asked;

private:
    int pages_, ms_, failing_;
};

// Searches children at any depth for this type and name. A missing one is a non-fatal failure that
// carries the name, and null is returned.
template <class T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// The window active, so that its keys work; the widget with the focus.
QWidget* focused(QWidget* d)
{
    // Key clicks sent by QTest go to whatever widget has the focus, which is only meaningful once
    // the window is active; a timeout is reported but the focus widget is still returned.
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    return QApplication::focusWidget();
}

// Paints the window now, as the screen would.
void paintNow(QWidget* d)
{
    // Pending layout and update events are handled first; grab() then renders the whole widget,
    // running its paint code so the preview asks for the pages in view even without a visible
    // screen.
    QApplication::processEvents();
    (void)d->grab();
}

// The spin box holds the one-based page number, not the document's zero-based index.
int shownPage(QWidget* d)
{
    return child<QSpinBox>(d, "pageNumber")->value();
}

// Runs pdfinfo and reads its "Pages:" line; the multiline option lets ^ match at any line start,
// so "Pages:          3" yields 3. Without a match, because the tool failed or the file is not a
// PDF, it returns -1, which no expected count equals.
int pdfPages(const QString& file)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {file});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// An unopenable or missing file gives an empty array, so it compares unequal to "earlier".
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly on a QFile truncates, so earlier content is replaced. The ASSERT returns from this
// helper only; the calling test goes on with the failure recorded.
void writeText(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class Preview : public ::testing::Test {
protected:
    // Every test here calls ui::testing::enable() before it installs any dialog hook or reads any
    // message.
    void SetUp() override { ui::testing::enable(); }
};

} // namespace

TEST_F(Preview, OpensWithOnlyThePagesInViewAndMovesBetweenPages)
{
    // 2000 pages make it clear whether the preview builds everything up front or only what is
    // looked at.
    CountingDocument doc(2000);
    bool ran = false;
    // The handler runs with the open preview while the preview() call below is still inside it;
    // ran proves it was reached.
    ui::testing::dialog([&](QDialog* d) {
        ran = true;
        EXPECT_EQ(d->objectName(), u"preview"_s);
        EXPECT_EQ(d->windowTitle(), u"Náhľad zostavy"_s);
        paintNow(d);
        // The first page, and not the other 1999.
        EXPECT_TRUE(doc.distinct().contains(0));
        // One paint may also build a neighbour or two of the first page, hence up to three.
        EXPECT_LE(doc.distinct().size(), 3u);
        EXPECT_EQ(shownPage(d), 1);
        EXPECT_EQ(child<QLabel>(d, "pageCount")->text(), u"z 2000"_s);
        EXPECT_FALSE(child<QToolButton>(d, "previousPage")->isEnabled());
        auto* pages = child<QAbstractScrollArea>(d, "pages");
        // The page area starts with the focus, so PgDn and PgUp work at once.
        EXPECT_TRUE(pages->hasFocus());

        // Keys and buttons, each with the page it must show.
        struct Step {
            const char* what;
            std::function<void()> act;
            int page;
        };
        // The closure looks up the focus widget when it runs, not when it is made, because focus
        // moves between steps, for instance into the number field.
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            return [=] { QTest::keyClick(focused(d), k, m); };
        };
        auto click = [&](const char* name) {
            return [=] { QTest::mouseClick(child<QToolButton>(d, name), Qt::LeftButton); };
        };
        // The steps run in order and each starts from the page the previous one left: Ctrl+End
        // reaches 2000, PgDn there stays at 2000 without wrapping, and PgUp then gives 1999.
        const Step steps[] = {
            {"PgDn", key(Qt::Key_PageDown), 2},
            {"PgDn", key(Qt::Key_PageDown), 3},
            {"PgUp", key(Qt::Key_PageUp), 2},
            {"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier), 2000},
            {"PgDn at the end", key(Qt::Key_PageDown), 2000},
            {"PgUp", key(Qt::Key_PageUp), 1999},
            {"Ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier), 1},
            {"next", click("nextPage"), 2},
            {"last", click("lastPage"), 2000},
            {"previous", click("previousPage"), 1999},
            {"first", click("firstPage"), 1},
            {"Enter on the focused next",
             [&] {
                 auto* next = child<QToolButton>(d, "nextPage");
                 next->setFocus();
                 // Return on a focused tool button must move a page, as a click does: 1 to 2.
                 QTest::keyClick(next, Qt::Key_Return);
             },
             2},
            {"typed number",
             [&] {
                 QLineEdit* e = child<QSpinBox>(d, "pageNumber")->findChild<QLineEdit*>();
                 e->setFocus();
                 // Selecting the field's text first makes the typed digits replace the current "1"
                 // instead of being appended to it.
                 e->selectAll();
                 QTest::keyClicks(e, u"1500"_s);
                 QTest::keyClick(e, Qt::Key_Return);
             },
             1500},
            {"PgDn from the number field", key(Qt::Key_PageDown), 1501},
        };
        for (const Step& s : steps) {
            s.act();
            paintNow(d);
            EXPECT_EQ(shownPage(d), s.page) << s.what;
            // The shown number's page, index s.page - 1, must actually have been built.
            EXPECT_TRUE(doc.distinct().contains(s.page - 1)) << s.what;
        }
        // Only what was looked at (and a neighbour here and there).
        EXPECT_LE(doc.distinct().size(), 20u);
        EXPECT_FALSE(doc.distinct().contains(1000));
        // Escape ends the dialog so preview() returns and the checks below run.
        QTest::keyClick(focused(d), Qt::Key_Escape);
    });
    preview(doc, PreviewOptions{}, nullptr);
    EXPECT_TRUE(ran);
    // Any message collected during the whole run is printed, joined by newlines, if this fails.
    EXPECT_TRUE(ui::testing::messages().isEmpty())
        << ui::testing::messages().join(u'\n').toStdString();
}

TEST_F(Preview, OpensAtTheZoomAndWindowStateItIsAskedFor)
{
    struct Case {
        bool maximised, fitPage;
        const char* checked;
    };
    // Case is copied by value; each case gets a fresh document and options.
    for (const Case c : {Case{true, false, "actualSize"}, Case{false, true, "fitPage"}}) {
        CountingDocument doc(5);
        PreviewOptions options;
        options.maximised = c.maximised;
        options.fitPage = c.fitPage;
        ui::testing::dialog([&](QDialog* d) {
            paintNow(d);
            // Exactly one of the three zoom buttons is checked: the one named by the case.
            for (const char* name : {"fitPage", "fitWidth", "actualSize"})
                EXPECT_EQ(child<QToolButton>(d, name)->isChecked(), name == std::string(c.checked))
                    << name << " " << c.checked;
            const QString zoom = child<QLabel>(d, "zoom")->text();
            auto* pages = child<QAbstractScrollArea>(d, "pages");
            const QSize view = pages->viewport()->size();
            // A4 is 297 mm tall; at 96 dpi that is 297 / 25.4 * 96 ≈ 1122.5 pixels at 100 %.
            const double a4 = 297 / 25.4 * pages->logicalDpiY(); // pixels at 100 %
            if (c.fitPage) {
                EXPECT_FALSE(d->windowState() & Qt::WindowMaximized);
                const QSize screen = d->screen()->availableGeometry().size();
                EXPECT_NEAR(d->width(), screen.width() * 0.8, 2);
                EXPECT_NEAR(d->height(), screen.height() * 0.8, 2);
                // The whole page in the window.
                const int percent = zoom.chopped(2).toInt();
                EXPECT_LT(percent, 100) << zoom.toStdString();
                EXPECT_LE(a4 * percent / 100, view.height()) << zoom.toStdString();
                // With a 700-pixel viewport, 62 % gives about 696 pixels, which fits, while 64 %
                // gives about 718, above 660: the zoom must fit but be within two percent and 40
                // pixels of the largest that would.
                EXPECT_GT(a4 * (percent + 2) / 100, view.height() - 40) << zoom.toStdString();
            } else {
                EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
                EXPECT_EQ(zoom, u"100 %"_s);
            }
            // Zoom in from there, and back to a fitting mode.
            QTest::mouseClick(child<QToolButton>(d, "zoomIn"), Qt::LeftButton);
            // Zooming in leaves the fitting mode, so its button is released.
            EXPECT_FALSE(child<QToolButton>(d, c.checked)->isChecked());
            EXPECT_GT(child<QLabel>(d, "zoom")->text().chopped(2).toInt(), zoom.chopped(2).toInt());
            QTest::mouseClick(child<QToolButton>(d, "fitWidth"), Qt::LeftButton);
            EXPECT_TRUE(child<QToolButton>(d, "fitWidth")->isChecked());
            // The close button ends the dialog so preview() returns.
            QTest::mouseClick(child<QToolButton>(d, "close"), Qt::LeftButton);
        });
        preview(doc, options, nullptr);
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'\n').toStdString();
    }
}

TEST_F(Preview, SavesEveryPageAsPdf)
{
    const QString dir = scratchDir(u"save"_s);
    CountingDocument three(3);
    ui::testing::dialog([&](QDialog* d) {
        // The ".pdf" is added as in the output dialog.
        ui::testing::fileName(dir + u"/zostava"_s);
        QTest::mouseClick(child<QToolButton>(d, "savePdf"), Qt::LeftButton);
        ASSERT_EQ(ui::testing::savePickers().size(), 1);
        EXPECT_EQ(ui::testing::savePickers()[0].filter, u"Súbor PDF (*.pdf)"_s);
        EXPECT_EQ(pdfPages(dir + u"/zostava.pdf"_s), 3);
        const QString text = pdfText(dir + u"/zostava.pdf"_s);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(text.contains(u"Zostava strana %1"_s.arg(i))) << text.toStdString();
            EXPECT_TRUE(text.contains(u"Červený kôň %1"_s.arg(i))) << text.toStdString();
        }
        // An existing file is replaced only when the user says so.
        const QByteArray saved = contents(dir + u"/zostava.pdf"_s);
        writeText(dir + u"/zostava.pdf"_s, "earlier");
        ui::testing::fileName(dir + u"/zostava.pdf"_s);
        // The next question is answered "no"; Ctrl+S must then ask exactly once, naming the path
        // with native separators, and leave the file alone.
        ui::testing::answer(false);
        QTest::keyClick(focused(d), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(ui::testing::questions().size(), 1);
        EXPECT_EQ(ui::testing::questions()[0].text,
                  u"Súbor "_s + QDir::toNativeSeparators(dir + u"/zostava.pdf"_s) +
                      u" už existuje. Chcete ho nahradiť?"_s);
        EXPECT_EQ(contents(dir + u"/zostava.pdf"_s), QByteArray("earlier"));
        // The picker proposes the name chosen last.
        EXPECT_EQ(ui::testing::savePickers()[1].proposed, dir + u"/zostava"_s);
        ui::testing::fileName(dir + u"/zostava.pdf"_s);
        ui::testing::answer(true);
        QTest::mouseClick(child<QToolButton>(d, "savePdf"), Qt::LeftButton);
        EXPECT_EQ(pdfPages(dir + u"/zostava.pdf"_s), 3);
        EXPECT_NE(contents(dir + u"/zostava.pdf"_s), QByteArray("earlier"));
        // Rejecting closes the preview so preview() returns.
        d->reject();
    });
    preview(three, PreviewOptions{}, nullptr);

    CountingDocument many(120);
    ui::testing::dialog([&](QDialog* d) {
        // A name already ending in ".PDF" in capitals is kept as given, so the file is found under
        // dlha.PDF.
        ui::testing::fileName(dir + u"/dlha.PDF"_s);
        QTest::mouseClick(child<QToolButton>(d, "savePdf"), Qt::LeftButton);
        EXPECT_EQ(pdfPages(dir + u"/dlha.PDF"_s), 120);
        d->reject();
    });
    preview(many, PreviewOptions{}, nullptr);
    EXPECT_TRUE(ui::testing::messages().isEmpty())
        << ui::testing::messages().join(u'\n').toStdString();
}

TEST_F(Preview, PrintsAllPagesOrARange)
{
    const QString dir = scratchDir(u"print"_s);
    CountingDocument doc(4);
    PreviewOptions options;
    // The job title must become the printer's document name.
    options.jobTitle = u"Zostava"_s;
    struct Case {
        QPrinter::PrintRange range;
        int from, to;
        QStringList pages;
    };
    // from and to are one-based. CurrentPage yields page 4 because the handler first moves to the
    // last page with Ctrl+End.
    const Case cases[] = {
        {QPrinter::AllPages, 0, 0, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}},
        {QPrinter::PageRange, 2, 3, {u"2"_s, u"3"_s}},
        {QPrinter::CurrentPage, 0, 0, {u"4"_s}},
    };
    ui::testing::dialog([&](QDialog* d) {
        QTest::keyClick(focused(d), Qt::Key_End, Qt::ControlModifier);
        int n = 0;
        for (const Case& c : cases) {
            const QString file = dir + u"/tlac%1.pdf"_s.arg(++n);
            QString docName;
            // The hook receives the printer the preview set up, records its document name,
            // redirects the output to a PDF file with the case's range, and returning true accepts
            // the dialog.
            ui::testing::printDialog([&](QPrinter& p) {
                docName = p.docName();
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(file);
                p.setPrintRange(c.range);
                p.setFromTo(c.from, c.to);
                return true;
            });
            QTest::keyClick(focused(d), Qt::Key_P, Qt::ControlModifier);
            EXPECT_EQ(docName, u"Zostava"_s);
            // An ASSERT here leaves only the handler; n tells which case failed.
            ASSERT_EQ(pdfPages(file), c.pages.size()) << n;
            const QString text = pdfText(file);
            for (const QString& page : c.pages)
                EXPECT_TRUE(text.contains(u"Zostava strana "_s + page)) << text.toStdString();
        }
        // A cancelled print dialog prints nothing.
        ui::testing::printDialog([](QPrinter&) { return false; });
        QTest::mouseClick(child<QToolButton>(d, "print"), Qt::LeftButton);
        d->reject();
    });
    preview(doc, options, nullptr);
    EXPECT_TRUE(ui::testing::messages().isEmpty())
        << ui::testing::messages().join(u'\n').toStdString();
}

TEST_F(Preview, CancellingTheStatusWindowWritesNothing)
{
    const QString dir = scratchDir(u"cancel"_s);
    const QString file = dir + u"/zostava.pdf"_s;
    struct Case {
        const char* button;
        const char16_t* label;
    };
    for (const Case c :
         {Case{"savePdf", u"Generovanie strany "}, Case{"print", u"Tlačí sa strana "}}) {
        // The file is rewritten before each case, so both actions start from "earlier".
        writeText(file, "earlier");
        // 60 pages at 40 ms each give the status window time to show and be cancelled.
        CountingDocument doc(60, 40);
        ui::testing::dialog([&](QDialog* d) {
            // Drops the requests made when the window opened, so only the save or print run's
            // pages are counted.
            doc.asked.clear();
            if (c.button == std::string("savePdf")) {
                ui::testing::fileName(file);
                ui::testing::answer(true);
            } else {
                ui::testing::printDialog([&](QPrinter& p) {
                    p.setOutputFormat(QPrinter::PdfFormat);
                    p.setOutputFileName(file);
                    return true;
                });
            }
            // The title, label and button caption it records from the status window are checked
            // once the click returns.
            CancelWhenShown cancel;
            QTest::mouseClick(child<QToolButton>(d, c.button), Qt::LeftButton);
            EXPECT_EQ(cancel.title, u"Stav zostavy"_s);
            EXPECT_TRUE(cancel.label.startsWith(QString::fromUtf16(c.label)))
                << cancel.label.toStdString();
            EXPECT_EQ(cancel.button, u"Zrušiť"_s);
            // Stopped before the end, and the earlier file is as it was.
            EXPECT_LT(doc.asked.size(), 60u);
            EXPECT_EQ(contents(file), QByteArray("earlier")) << c.button;
            d->reject();
        });
        preview(doc, PreviewOptions{}, nullptr);
    }
    EXPECT_TRUE(ui::testing::messages().isEmpty())
        << ui::testing::messages().join(u'\n').toStdString();
}

TEST_F(Preview, TheOutputSystemsPdfFileCanBeCancelledToo)
{
    const QString dir = scratchDir(u"output"_s);
    const QString file = dir + u"/rodokmen.pdf"_s;
    writeText(file, "earlier");
    // A chart of many pages stands in for a slow run.
    engine::Report report;
    CountingDocument pages(40);
    for (int i = 0; i < 40; ++i)
        report.pages.push_back(pages.page(i));
    OutputSystem output;
    output.destination = OutputSystem::Destination::File;
    output.renderer = OutputSystem::Renderer::Pdf;
    output.outputFileName = file;
    // A first run without cancelling shows the file is normally written with all 40 pages.
    output.execute(report, nullptr);
    EXPECT_EQ(pdfPages(file), 40);
    writeText(file, "earlier");
    CancelWhenShown cancel;
    // Each turn of the event loop between pages takes a while: a slow run.
    QTimer slow;
    QObject::connect(&slow, &QTimer::timeout, [] { QThread::msleep(30); });
    // A zero-interval timer fires on every pass of the event loop, so each pass sleeps 30 ms.
    slow.start(0);
    // The same report to the same file again; this time it is cancelled, and the file must still
    // say "earlier".
    output.execute(report, nullptr);
    EXPECT_EQ(cancel.title, u"Stav zostavy"_s);
    EXPECT_TRUE(cancel.label.startsWith(u"Generovanie strany "_s)) << cancel.label.toStdString();
    EXPECT_EQ(contents(file), QByteArray("earlier"));
}

TEST_F(Preview, APageOrAFileThatFailsIsShownAndTheWindowGoesOn)
{
    const QString dir = scratchDir(u"fail"_s);
    // Page index 1, shown as page 2, throws.
    CountingDocument doc(5, 0, 1);
    ui::testing::dialog([&](QDialog* d) {
        const QString failed = u"Stranu 2 sa nepodarilo pripraviť."_s;
        QTest::keyClick(focused(d), Qt::Key_PageDown);
        paintNow(d);
        // Lets the failure's message be delivered before the messages are checked.
        QApplication::processEvents();
        EXPECT_EQ(ui::testing::messages(), QStringList{failed});
        // The pages around it show; the failed one is not tried again and again.
        QTest::keyClick(focused(d), Qt::Key_PageDown);
        paintNow(d);
        QTest::keyClick(focused(d), Qt::Key_PageUp);
        paintNow(d);
        QApplication::processEvents();
        EXPECT_EQ(shownPage(d), 2);
        EXPECT_EQ(ui::testing::messages(), QStringList{failed});
        EXPECT_TRUE(doc.distinct().contains(2));
        // Saving stops at that page: the message, and no file.
        ui::testing::messages().clear();
        ui::testing::fileName(dir + u"/zostava.pdf"_s);
        QTest::mouseClick(child<QToolButton>(d, "savePdf"), Qt::LeftButton);
        EXPECT_EQ(ui::testing::messages(), QStringList{failed});
        // A page that fails during saving leaves no file behind and keeps the window open.
        EXPECT_FALSE(QFile::exists(dir + u"/zostava.pdf"_s));
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    preview(doc, PreviewOptions{}, nullptr);

    // A file that cannot be written.
    CountingDocument good(2);
    ui::testing::dialog([&](QDialog* d) {
        ui::testing::messages().clear();
        // The directory "chyba" is never made, so this file cannot be written; the one message
        // must name it.
        ui::testing::fileName(dir + u"/chyba/zostava.pdf"_s);
        QTest::mouseClick(child<QToolButton>(d, "savePdf"), Qt::LeftButton);
        ASSERT_EQ(ui::testing::messages().size(), 1);
        EXPECT_TRUE(ui::testing::messages()[0].contains(u"zostava.pdf"_s))
            << ui::testing::messages()[0].toStdString();
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    preview(good, PreviewOptions{}, nullptr);
}

TEST_F(Preview, Layout)
{
    CountingDocument doc(3);
    ui::testing::dialog([&](QDialog* d) {
        // Wide enough for the whole tool bar, whatever the test screen's size.
        d->showNormal();
        d->resize(1280, 800);
        QApplication::processEvents();
        expectTree(d, u"preview"_s);
        d->reject();
    });
    preview(doc, PreviewOptions{}, nullptr);
}
