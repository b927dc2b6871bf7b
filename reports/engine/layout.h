#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <vector>

namespace kalvenor::engine {

// What a component is: filled texts (a single line, or a word-wrapped memo),
// a picture, and what the definition alone draws (static label, line, box).
enum class Kind { Text, Memo, Picture, Label, Line, Box };

struct Font {
    QString family = QStringLiteral("Liberation Sans");
    double size = 9;      // points
    double minSize = 6.5; // a text that does not fit shrinks down to this size
    bool bold = false;
    bool italic = false;
};

// One component of a page. Positions and sizes are millimetres from the
// page's top-left corner; a line runs from the rectangle's top-left to its
// bottom-right corner (a zero height or width makes it straight).
struct Component {
    QString name;
    Kind kind = Kind::Label;
    QRectF rect;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black; // text colour
    // Text and label: the text. Memo: its lines, each followed by CR LF.
    QString text;
    QColor pen = Qt::black; // line and box
    double penWidth = 0.25; // millimetres; 0 draws no frame
    QColor fill;            // box and memo background; invalid: none
    double radius = 0;      // box corners, millimetres
    // Fill and frame only when the text is not empty (a mark that may or
    // may not be there), and the text this far inside them (millimetres from
    // the left, top, right and bottom edge).
    bool whenFilled = false;
    QMarginsF padding;
    // Picture: the image and the size it was set with, in pixels.
    QImage picture;
    QSize pictureSize;
};

struct Page {
    QString name;
    QSizeF size; // millimetres, as the page is oriented
    bool landscape = false;
    QMarginsF margins;
    std::vector<Component> components; // in drawing order

    Component* find(QStringView componentName);
    const Component* find(QStringView componentName) const;
    // Rebuilds the name index after components were added.
    void index();

private:
    QHash<QString, qsizetype> byName_;
};

// The page as the writers draw it: a component whose fill and frame are
// drawn only when filled, or whose text lies inside a padding, becomes a box
// (when it is drawn) and its text on its own. Names stay with the texts.
void settle(Page& page);

struct Report {
    QString name;
    std::vector<Page> pages;
    Page* page(QStringView pageName);
};

// A loaded definition file: its reports; the first one runs on execute.
struct Definition {
    std::vector<Report> reports;
    Report* report(QStringView reportName);
};

} // namespace kalvenor::engine
