#pragma once

#include "reports/engine/layout.h"

#include <QByteArray>
#include <QString>

namespace kalvenor::engine {

// The report as a PDF document: 300 dpi, fonts embedded.
QByteArray pdf(const Report& report, const QString& title);
// Writes it to a file through the file-writing helper; the earlier file stays
// intact when that fails.
void writePdf(const Report& report, const QString& fileName, const QString& title);

} // namespace kalvenor::engine
