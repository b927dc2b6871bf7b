#pragma once

#include "reports/engine/layout.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace kalvenor::test {

// One word as pdftotext finds it, its box in millimetres from the page's
// top-left corner.
struct PdfWord {
    QString text;
    QRectF box;
    int page = 0;
};
std::vector<PdfWord> pdfWords(const QString& pdfPath);
// The document's text as pdftotext reads it (words in reading order).
QString pdfText(const QString& pdfPath);
// The lines of one page (1-based) as pdftotext lays them out physically,
// blanks simplified, empty lines left out.
QStringList pdfLines(const QString& pdfPath, int page);
// The fonts of a PDF as pdffonts lists them, one line each.
QStringList pdfFonts(const QString& pdfPath);

// An image of a PDF as pdfimages lists it: its pixels and the size it is
// drawn at, in millimetres.
struct PdfImage {
    int page = 0;
    QSize pixels;
    QSizeF size;
};
std::vector<PdfImage> pdfImages(const QString& pdfPath);

// Every word must lie inside the text, label or memo component whose box
// holds the word's centre, and be part of what that component holds.
// Returns one line per word that does not (an empty list when all do).
QStringList wordsOutsideTheirBoxes(const engine::Page& page, const std::vector<PdfWord>& words);

} // namespace kalvenor::test
