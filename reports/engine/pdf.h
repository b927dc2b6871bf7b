#pragma once

#include "reports/engine/document.h"
#include "reports/engine/layout.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kalvenor::engine {

// The report as a PDF document: 300 dpi, fonts embedded.
QByteArray pdf(const Report& report, const QString& title);
// Writes it to a file through the file-writing helper; the earlier file stays
// intact when that fails.
void writePdf(const Report& report, const QString& fileName, const QString& title);

// A document page by page; none when `progress` stopped it.
std::optional<QByteArray> pdf(const Document& document, const QString& title,
                              const Progress& progress = {});
// False when `progress` stopped it: nothing is written, the earlier file stays.
bool writePdf(const Document& document, const QString& fileName, const QString& title,
              const Progress& progress = {});

} // namespace kalvenor::engine
