// The output destination dialog: its controls, what "OK" sets for each
// choice, the file names, and what stays from one opening to the next.
#include "app/program.h"
#include "reports/output.h"
#include "reports/tlac.h"
#include "ui/outputfile.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Opens the dialog and runs `step` on it; returns outputConfirmed.
bool openTlac(std::function<void(QDialog*)> step)
{
    bool ran = false;
    ui::testing::dialog([&](QDialog* d) {
        ran = true;
        step(d);
    });
    const bool confirmed = program()->tlac()->choose();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(program()->tlac()->isVisible());
    return confirmed;
}

void choose(QDialog* d, int item)
{
    ctl<QRadioButton>(d, ("RadioGroup1_" + std::to_string(item)).c_str())->click();
}

void ok(QDialog* d)
{
    QTest::mouseClick(ctl<QPushButton>(d, "Button1"), Qt::LeftButton);
}

bool printerControlsEnabled(QDialog* d)
{
    const bool on = ctl<QLabel>(d, "Label1")->isEnabled();
    EXPECT_EQ(ctl<QComboBox>(d, "ComboBox1")->isEnabled(), on);
    EXPECT_EQ(ctl<QLabel>(d, "Label2")->isEnabled(), on);
    EXPECT_EQ(ctl<QLineEdit>(d, "Edit1")->isEnabled(), on);
    EXPECT_EQ(ctl<QSpinBox>(d, "UpDown1")->isEnabled(), on);
    return on;
}

} // namespace

TEST(OutputDialog, FileExtensions)
{
    struct Case {
        QString chosen;
        QString extension;
        QString result;
    };
    const Case cases[] = {
        {u"Kniha.PDF"_s, u".pdf"_s, u"Kniha.PDF"_s},
        {u"Kniha"_s, u".pdf"_s, u"Kniha.pdf"_s},
        {u"Kniha.pd"_s, u".pdf"_s, u"Kniha.pd.pdf"_s},
        {u"/tmp/a.b/Kniha.pdf"_s, u".pdf"_s, u"/tmp/a.b/Kniha.pdf"_s},
        {u"strana.html"_s, u".htm"_s, u"strana.html.htm"_s},
        {u"strana.HTM"_s, u".htm"_s, u"strana.HTM"_s},
        {u"list.Rtf"_s, u".rtf"_s, u"list.Rtf"_s},
        {u"pdf"_s, u".pdf"_s, u"pdf.pdf"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withExtension(c.chosen, c.extension), c.result) << c.chosen.toStdString();
}

TEST(OutputDialog, StartsOnPreviewAndConfirmsOnlyWithOk)
{
    TestDatabase db;
    runLoggedIn(db, [&] {
        OutputSystem& out = *program()->output();
        // Without printers the list is empty and nothing is selected.
        EXPECT_TRUE(openTlac([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), u"Tlač"_s);
            EXPECT_TRUE(ctl<QRadioButton>(d, "RadioGroup1_0")->isChecked());
            EXPECT_FALSE(printerControlsEnabled(d));
            EXPECT_EQ(ctl<QComboBox>(d, "ComboBox1")->count(), 0);
            EXPECT_EQ(ctl<QComboBox>(d, "ComboBox1")->currentIndex(), -1);
            EXPECT_EQ(ctl<QLineEdit>(d, "Edit1")->text(), u"1"_s);
            ok(d);
        }));
        EXPECT_EQ(out.destination, OutputSystem::Destination::Preview);

        // "Zrušiť" right after opening: not confirmed, whatever was before.
        EXPECT_FALSE(openTlac(
            [](QDialog* d) { QTest::mouseClick(ctl<QPushButton>(d, "Button2"), Qt::LeftButton); }));
        EXPECT_FALSE(program()->tlac()->outputConfirmed);
        EXPECT_TRUE(openTlac([](QDialog* d) { ok(d); }));
        EXPECT_FALSE(openTlac([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }));
        EXPECT_TRUE(openTlac([](QDialog* d) { ok(d); }));
        EXPECT_FALSE(openTlac([](QDialog* d) { d->close(); }));
    });
}

TEST(OutputDialog, APrinterRunIsRememberedAndTheSystemDefaultStays)
{
    TestDatabase db;
    runLoggedIn(db, [&] {
        OutputSystem& out = *program()->output();
        out.setPrintersForTesting({u"Laser"_s, u"Atrament"_s, u"Štítky"_s}, u"Atrament"_s);
        EXPECT_TRUE(openTlac([&](QDialog* d) {
            QComboBox* list = ctl<QComboBox>(d, "ComboBox1");
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->currentText(), u"Atrament"_s); // the current printer
            choose(d, 1);
            EXPECT_TRUE(printerControlsEnabled(d));
            choose(d, 2);
            EXPECT_FALSE(printerControlsEnabled(d));
            choose(d, 1);
            list->setCurrentIndex(2);
            QSpinBox* copies = ctl<QSpinBox>(d, "UpDown1");
            EXPECT_EQ(copies->minimum(), 1);
            EXPECT_EQ(copies->maximum(), 100);
            QLineEdit* e = ctl<QLineEdit>(d, "Edit1");
            e->selectAll();
            QTest::keyClicks(e, u"3"_s);
            ok(d);
        }));
        EXPECT_EQ(out.destination, OutputSystem::Destination::Printer);
        EXPECT_EQ(out.printerName, u"Štítky"_s);
        EXPECT_EQ(out.copies, 3);
        EXPECT_EQ(out.currentPrinter(), u"Štítky"_s);
        EXPECT_EQ(out.defaultPrinter(), u"Atrament"_s);

        // Reopened: the printer, its controls, the copies and the printer chosen then.
        EXPECT_FALSE(openTlac([&](QDialog* d) {
            EXPECT_TRUE(ctl<QRadioButton>(d, "RadioGroup1_1")->isChecked());
            EXPECT_TRUE(printerControlsEnabled(d));
            EXPECT_EQ(ctl<QLineEdit>(d, "Edit1")->text(), u"3"_s);
            EXPECT_EQ(ctl<QComboBox>(d, "ComboBox1")->currentText(), u"Štítky"_s);
            // Without a selected printer, the current one becomes the default again.
            ctl<QComboBox>(d, "ComboBox1")->setCurrentIndex(-1);
            ok(d);
            EXPECT_TRUE(program()->tlac()->outputConfirmed);
            ui::testing::dialog([](QDialog* again) { QTest::keyClick(again, Qt::Key_Escape); });
            program()->tlac()->choose();
        }));
        EXPECT_EQ(out.printerName, QString());
        EXPECT_EQ(out.currentPrinter(), u"Atrament"_s);
    });
}

TEST(OutputDialog, FilesGetTheirExtensionAndAreReplacedOnlyWhenConfirmed)
{
    TestDatabase db;
    runLoggedIn(db, [&] {
        OutputSystem& out = *program()->output();
        const QString dir = scratchDir(u"files"_s);
        ui::testing::fileName(dir + u"/Kniha"_s);
        EXPECT_TRUE(openTlac([](QDialog* d) {
            choose(d, 2);
            ok(d);
        }));
        EXPECT_EQ(out.destination, OutputSystem::Destination::File);
        EXPECT_EQ(out.renderer, OutputSystem::Renderer::Pdf);
        EXPECT_EQ(out.outputFileName, dir + u"/Kniha.pdf"_s);
        ASSERT_EQ(ui::testing::savePickers().size(), 1);
        EXPECT_EQ(ui::testing::savePickers()[0].filter,
                  u"Súbor PDF (Acrobat reader dokument) (*.pdf)"_s);
        EXPECT_EQ(ui::testing::savePickers()[0].proposed, QString());

        // The save dialog cancelled: not confirmed, and the dialog closes too.
        EXPECT_FALSE(openTlac([](QDialog* d) { ok(d); }));
        EXPECT_EQ(ui::testing::savePickers()[1].proposed, dir + u"/Kniha"_s);

        // An existing file, also one reached by appending ".pdf": asked first.
        QFile existing(dir + u"/Kniha.pdf"_s);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("mine");
        existing.close();
        out.outputFileName.clear();
        ui::testing::fileName(dir + u"/Kniha"_s);
        ui::testing::answer(false);
        EXPECT_FALSE(openTlac([](QDialog* d) { ok(d); }));
        ASSERT_EQ(ui::testing::questions().size(), 1);
        EXPECT_EQ(ui::testing::questions()[0].title, u"Otázka"_s);
        EXPECT_EQ(ui::testing::questions()[0].text,
                  u"Súbor "_s + QDir::toNativeSeparators(dir + u"/Kniha.pdf"_s) +
                      u" už existuje. Chcete ho nahradiť?"_s);
        EXPECT_EQ(out.outputFileName, QString());
        ui::testing::fileName(dir + u"/Kniha"_s);
        ui::testing::answer(true);
        EXPECT_TRUE(openTlac([](QDialog* d) { ok(d); }));
        EXPECT_EQ(out.outputFileName, dir + u"/Kniha.pdf"_s);
        EXPECT_EQ(ui::testing::questions().size(), 2);
        // A name that keeps its own extension (no such file yet): no question.
        ui::testing::fileName(dir + u"/Kniha.PDF"_s);
        EXPECT_TRUE(openTlac([](QDialog* d) { ok(d); }));
        EXPECT_EQ(out.outputFileName, dir + u"/Kniha.PDF"_s);
        EXPECT_EQ(ui::testing::questions().size(), 2);

        // Preview afterwards keeps the file settings, unused.
        EXPECT_TRUE(openTlac([](QDialog* d) {
            choose(d, 0);
            ok(d);
        }));
        EXPECT_EQ(out.destination, OutputSystem::Destination::Preview);
        EXPECT_EQ(out.renderer, OutputSystem::Renderer::Pdf);
        EXPECT_EQ(out.outputFileName, dir + u"/Kniha.PDF"_s);
    });
}

TEST(OutputDialog, HtmlAndRtfChooseTheirRendererAndExtension)
{
    TestDatabase db;
    runLoggedIn(db, [&] {
        OutputSystem& out = *program()->output();
        const QString dir = scratchDir(u"kinds"_s);
        struct Case {
            int item;
            QString chosen, name, filter;
            OutputSystem::Renderer renderer;
        };
        const Case cases[] = {
            {3, u"strana.html"_s, u"strana.html.htm"_s, u"Súbor HTML (webová stránka) (*.htm)"_s,
             OutputSystem::Renderer::Html},
            {4, u"list"_s, u"list.rtf"_s, u"Súbor RTF (*.rtf)"_s, OutputSystem::Renderer::Rtf},
        };
        for (const Case& c : cases) {
            ui::testing::savePickers().clear();
            ui::testing::fileName(dir + u'/' + c.chosen);
            EXPECT_TRUE(openTlac([&c](QDialog* d) {
                choose(d, c.item);
                ok(d);
            }));
            EXPECT_EQ(out.destination, OutputSystem::Destination::File);
            EXPECT_EQ(out.renderer, c.renderer);
            EXPECT_EQ(out.outputFileName, dir + u'/' + c.name);
            ASSERT_EQ(ui::testing::savePickers().size(), 1);
            EXPECT_EQ(ui::testing::savePickers()[0].filter, c.filter);
        }
        EXPECT_TRUE(ui::testing::messages().isEmpty());
    });
}
