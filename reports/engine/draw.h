#pragma once

#include "reports/engine/document.h"
#include "reports/engine/layout.h"

#include <QFont>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace kalvenor::engine {

// A text, label or memo as it is drawn: the point size it fits at (shrunk
// from the font's size, never below its minimum) and its lines, each of which
// fits the component's width. What did not fit is left out at whole
// characters (whole lines for a memo) and the last line shown ends in "…".
struct FittedText {
    double pointSize = 0;
    QStringList lines;
    bool cut = false;
    // Millimetres: the distance from one line to the next, and the line's
    // ascent and descent at this size.
    double lineSpacing = 0;
    double ascent = 0;
    double descent = 0;
};
FittedText fit(const Component& component);

// The component's font at a point size.
QFont qfont(const Font& font, double pointSize);

// Where a fitted text is drawn: the top of its first line (its ascent above
// the first baseline), in millimetres from the page's top.
double textTop(const Component& component, const FittedText& fitted);
// Where a picture is drawn: scaled to fit its box keeping its proportions,
// centred; millimetres.
QRectF pictureRect(const Component& component);
// For writers that place each line of a text in a box of its own: the top of
// the first line's box, the leading shared above and below each line, so that
// the baselines lie where they are drawn.
double lineBoxTop(const Component& component, const FittedText& fitted);
// The colour a component's text lies on: its own fill, otherwise the fill of
// the last component drawn before it (index in the page's drawing order)
// whose box holds its box; invalid on the bare page.
QColor textGround(const Page& page, std::size_t index);
// How a writer names a font family for readers that may lack it: the kind of
// family and its common metric twin.
struct FontFallback {
    enum class Kind { Sans, Serif, Mono };
    Kind kind;
    QString twin;
};
FontFallback fontFallback(const QString& family);

// Paints one page with its top-left corner at the painter's origin;
// pxPerMm is the paint device's pixels per millimetre.
void draw(const Page& page, QPainter& painter, double pxPerMm);

// Paints every page of the document on a paged device (printer, PDF writer),
// each page with its own paper size and orientation and no margins of the
// device's own. Throws FileError when the device cannot be painted on; false
// when `progress` stopped it (the device then holds an unfinished document).
bool paint(const Document& document, QPagedPaintDevice& device, const Progress& progress = {});

} // namespace kalvenor::engine
