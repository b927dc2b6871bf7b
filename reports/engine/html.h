#pragma once

#include "reports/engine/layout.h"

#include <QByteArray>
#include <QString>

namespace kalvenor::engine {

// The report as one self-contained HTML5 page (UTF-8): every component placed
// in millimetres as it is drawn on paper, texts at the size and with the lines
// they are drawn with, the photo embedded as a JPEG. The same report gives
// the same bytes.
QByteArray html(const Report& report, const QString& title);
// Writes it through the file-writing helper; a FileError names the file.
void writeHtml(const Report& report, const QString& fileName, const QString& title);

} // namespace kalvenor::engine
