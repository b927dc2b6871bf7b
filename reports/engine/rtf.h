#pragma once

#include "reports/engine/layout.h"

#include <QByteArray>
#include <QString>

namespace kalvenor::engine {

// The report as an RTF document in code page 1250: every text in a frame
// placed on the page as it is drawn on paper, at the size and with the lines
// it is drawn with; boxes and lines as drawing shapes behind the texts; the
// photo as a JPEG picture. Characters the code page lacks are written as
// Unicode. The same report gives the same bytes.
QByteArray rtf(const Report& report, const QString& title);
// Writes it through the file-writing helper; a FileError names the file.
void writeRtf(const Report& report, const QString& fileName, const QString& title);

} // namespace kalvenor::engine
