#pragma once

#include "reports/engine/document.h"

#include <QString>

class QWidget;

namespace kalvenor {

struct PreviewOptions {
    QString title = QStringLiteral("Náhľad zostavy");
    bool maximised = true;
    // Whole page in the window, or actual size (100 %).
    bool fitPage = false;
    // The printer the preview's print command starts from; empty: the system's default.
    QString printerName;
    QString jobTitle = QStringLiteral("Zostava");
};

// The program's preview window for every report: modal; lays out and paints
// only the pages that are viewed; prints and saves from the window.
void preview(const engine::Document& document, const PreviewOptions& options, QWidget* parent);

} // namespace kalvenor
