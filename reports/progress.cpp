#include "reports/progress.h"

#include "data/error.h"
#include "reports/printqueue.h"

#include "reports/engine/draw.h"
#include "reports/engine/pdf.h"
#include "ui/progress.h"
#include "ui/ui.h"

#include <QCoreApplication>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace kalvenor {

ReportProgress::ReportProgress(Stage stage, int pageCount, QWidget* parent)
    : stage_(stage), pageCount_(std::max(1, pageCount)),
      progress_(std::make_unique<ui::Progress>(parent, u"Stav zostavy"_s))
{}

ReportProgress::~ReportProgress() = default;

bool ReportProgress::page(int pageNumber)
{
    if (progress_->cancelled())
        return false;
    progress_->setLabel(
        (stage_ == Stage::Printing ? u"Tlačí sa strana %1"_s : u"Generovanie strany %1"_s)
            .arg(pageNumber));
    return progress_->step(pageNumber - 1, pageCount_);
}

bool ReportProgress::cancelled() const
{
    return progress_->cancelled();
}

engine::Progress ReportProgress::callback()
{
    return [this](int pageNumber) { return page(pageNumber); };
}

bool writePdf(const engine::Document& document, const QString& fileName, const QString& title,
              QWidget* parent)
{
    ReportProgress progress(ReportProgress::Stage::Generating, document.pageCount(), parent);
    return engine::writePdf(document, fileName, title, progress.callback());
}

void prepare(QPrinter& printer, const QString& printerName, const QString& jobTitle)
{
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setDocName(jobTitle);
    printer.setFullPage(true);
}

bool print(const engine::Document& document, QPrinter& printer, QWidget* parent)
{
    ReportProgress progress(ReportProgress::Stage::Printing, document.pageCount(), parent);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // Through the file-writing helper: a cancelled run leaves the earlier file.
        return engine::writePdf(document, printer.outputFileName(), printer.docName(),
                                progress.callback());
    }
    // Qt does not report what the printing system does with the job: ask first.
    const printqueue::State queue = printqueue::state(printer.printerName());
    if (queue == printqueue::State::Rejecting)
        throw Error(printqueue::rejectingMessage(printer.printerName()));
    bool withdrawn = true;
    const bool done = engine::paint(document, printer, [&](int pageNumber) {
        if (progress.page(pageNumber))
            return true;
        // Before the painter ends, so that the job is withdrawn rather than finished
        // (where the printing system allows it).
        withdrawn = printer.abort();
        return false;
    });
    // Some printing systems (CUPS) take the pages painted so far when the
    // painter ends; the user is told rather than left believing nothing prints.
    if (!done && !withdrawn)
        ui::message(u"Tlač bola zastavená. Strany pripravené pred zastavením už prevzal tlačový "
                    u"systém; ak sa nemajú vytlačiť, zrušte úlohu v jeho fronte."_s);
    if (done && queue == printqueue::State::Stopped)
        ui::message(printqueue::stoppedMessage(printer.printerName()));
    return done;
}

} // namespace kalvenor
