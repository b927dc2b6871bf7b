#pragma once

#include "reports/engine/layout.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kalvenor {

// The report output system shared by every chart run: where the next run
// goes, the printer device (printer and copies) and the file renderer. The
// output dialog sets it; the chart runs deliver through it.
class OutputSystem {
public:
    enum class Destination { Preview, Printer, File };
    enum class Renderer { None, Pdf, Html, Rtf };

    OutputSystem();

    Destination destination = Destination::Preview;
    Renderer renderer = Renderer::None;
    QString outputFileName;
    // The printer device.
    QString printerName;
    int copies = 1;

    // The installed printers in the system's order, and the program's current
    // printer for this run (the system's default at first). Choosing one
    // never changes the system's default.
    QStringList printers() const;
    QString currentPrinter() const { return currentPrinter_; }
    void setCurrentPrinter(const QString& name) { currentPrinter_ = name; }
    QString defaultPrinter() const;

    // Delivers a report to the destination: the preview window "Náhľad
    // zostavy" (modal, maximised, 100 %), the printer with its copies and the
    // job title "Zostava", or the renderer's file; printer and file under the
    // status window, whose "Zrušiť" stops the run (nothing is written). Throws
    // Error when it cannot (no printer, a file that cannot be written).
    void execute(const engine::Report& report, QWidget* parent);

    // Tests stand in for the installed printers.
    void setPrintersForTesting(const QStringList& printers, const QString& defaultPrinter);

private:
    void preview(const engine::Report& report, QWidget* parent);
    void print(const engine::Report& report, QWidget* parent);

    QString currentPrinter_;
    std::function<QStringList()> printers_;
    std::function<QString()> defaultPrinter_;
};

} // namespace kalvenor
