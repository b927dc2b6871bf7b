#include "reports/preview.h"

#include "reports/engine/draw.h"
#include "ui/ui.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace kalvenor {

void preview(const engine::Document& document, const PreviewOptions& options, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    printer.setDocName(options.jobTitle);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(u"preview"_s);
    dialog.setWindowTitle(options.title);
    if (options.maximised)
        dialog.setWindowState(Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* p) { ui::guard([&] { engine::paint(document, *p); }); });
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
        if (options.fitPage) {
            view->setZoomMode(QPrintPreviewWidget::FitInView);
        } else {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(1.0);
        }
    }
    ui::exec(&dialog);
}

} // namespace kalvenor
