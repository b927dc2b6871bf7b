/*
 * Routes a finished report to the preview window, a printer or a file in the chosen format, each
 * under the job title kJobTitle. The printer list and the default printer come from stored
 * functions that query the system on each call and that tests can replace. Two printer names are
 * kept apart: currentPrinter_, used by the preview, and printerName, the target for printing.
 */
#include "reports/output.h"

#include "data/error.h"
#include "reports/engine/draw.h"
#include "reports/engine/html.h"
#include "reports/engine/rtf.h"
#include "reports/preview.h"
#include "reports/progress.h"
#include "ui/ui.h"

#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

constexpr QStringView kJobTitle = u"Zostava";

} // namespace

OutputSystem::OutputSystem()
    : printers_([] { return QPrinterInfo::availablePrinterNames(); }),
      defaultPrinter_([] { return QPrinterInfo::defaultPrinterName(); })
{
    // The program's current printer starts as the system's default.
    currentPrinter_ = defaultPrinter_();
}

QStringList OutputSystem::printers() const
{
    return printers_();
}

QString OutputSystem::defaultPrinter() const
{
    return defaultPrinter_();
}

void OutputSystem::setPrintersForTesting(const QStringList& printers, const QString& defaultPrinter)
{
    printers_ = [printers] { return printers; };
    defaultPrinter_ = [defaultPrinter] { return defaultPrinter; };
    // The current printer follows the test's default, as construction does with the system's.
    currentPrinter_ = defaultPrinter;
}

void OutputSystem::execute(const engine::Report& report, QWidget* parent)
{
    switch (destination) {
    case Destination::Preview:
        preview(report, parent);
        return;
    case Destination::Printer:
        print(report, parent);
        return;
    case Destination::File:
        switch (renderer) {
        case Renderer::Pdf:
            writePdf(engine::ReportDocument(report), outputFileName, kJobTitle.toString(), parent);
            return;
        case Renderer::Html:
            engine::writeHtml(report, outputFileName, kJobTitle.toString());
            return;
        case Renderer::Rtf:
            engine::writeRtf(report, outputFileName, kJobTitle.toString());
            return;
        // With no format chosen, control leaves the switch and reaches the error below.
        case Renderer::None:
            break;
        }
        throw Error(u"Nie je zvolený formát súboru."_s);
    }
}

void OutputSystem::preview(const engine::Report& report, QWidget* parent)
{
    PreviewOptions options;
    // The preview is given the program's current printer, not printerName.
    options.printerName = currentPrinter_;
    options.jobTitle = kJobTitle.toString();
    kalvenor::preview(engine::ReportDocument(report), options, parent);
}

void OutputSystem::print(const engine::Report& report, QWidget* parent)
{
    if (printerName.isEmpty())
        throw Error(u"Nie je vybraná žiadna tlačiareň."_s);
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, printerName, kJobTitle.toString());
    // Rejects a device that is not usable or that did not end up on the requested printer after
    // prepare.
    if (!printer.isValid() || printer.printerName() != printerName)
        throw Error(u"Tlačiareň "_s + printerName + u" nie je k dispozícii."_s);
    printer.setCopyCount(copies);
    kalvenor::print(engine::ReportDocument(report), printer, parent);
}

} // namespace kalvenor
