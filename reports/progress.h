#pragma once

#include "reports/engine/document.h"

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace kalvenor {

namespace ui {
class Progress;
}

// The status window "Stav zostavy" of one output run: "Generovanie strany N"
// while a file is generated, "Tlačí sa strana N" while a printer is fed. It
// comes up only when the run takes more than a moment; its "Zrušiť" stops
// the run before the next page.
class ReportProgress {
public:
    enum class Stage { Generating, Printing };
    ReportProgress(Stage stage, int pageCount, QWidget* parent);
    ~ReportProgress();
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

    // Told each page's number before it is painted; false once cancelled.
    bool page(int pageNumber);
    // page() as the engine's progress callback; lives as long as this object.
    engine::Progress callback();
    bool cancelled() const;

private:
    Stage stage_;
    int pageCount_;
    std::unique_ptr<ui::Progress> progress_;
};

// Writes the document as a PDF file under the status window; false when the
// user cancelled: nothing is written and an earlier file stays intact.
bool writePdf(const engine::Document& document, const QString& fileName, const QString& title,
              QWidget* parent);

// Sets up a printer for a report: the named printer (empty: the system's
// default), the job title, and the whole sheet for the page's own margins.
void prepare(QPrinter& printer, const QString& printerName, const QString& jobTitle);

// Prints the document under the status window. A printer that writes a PDF
// file (print to file) writes it whole or not at all. False when the user
// cancelled: the print job is aborted.
bool print(const engine::Document& document, QPrinter& printer, QWidget* parent);

} // namespace kalvenor
