#include "resources/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kalvenor::icons {
namespace {

// A flat fill with a darker line of the same hue, so the shape reads on white and on grey.
struct Tone {
    QRgb fill;
    QRgb line;
};

constexpr Tone green{0x43a047, 0x1b5e20};
constexpr Tone red{0xe53935, 0x8e1c1c};
constexpr Tone paper{0xffffff, 0x607d8b};
constexpr Tone metal{0x90a4ae, 0x37474f};
constexpr Tone dark{0x546e7a, 0x263238};
constexpr Tone glass{0x81d4fa, 0x1e4f7a};
constexpr Tone face{0xe8f1fc, 0x1e5aa8};
constexpr QRgb ink = 0x263238;

// Paints on a 16-unit grid scaled to the image: whole-unit edges fall on pixel edges at
// 16 and 32 px, so straight lines stay sharp and every line is one unit thick.
class Canvas {
public:
    explicit Canvas(QImage& image) : p(&image)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.scale(image.width() / 16.0, image.height() / 16.0);
    }

    // A rectangle with its line drawn inside its edge.
    void box(const QRectF& r, Tone t, qreal radius = 0)
    {
        rounded(r, radius, QColor(t.line));
        rounded(r.adjusted(1, 1, -1, -1), std::max<qreal>(radius - 1, 0), QColor(t.fill));
    }

    void disc(const QRectF& r, Tone t)
    {
        p.setBrush(QColor(t.line));
        p.drawEllipse(r);
        p.setBrush(QColor(t.fill));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }

    void fill(const QRectF& r, QRgb c, qreal radius = 0) { rounded(r, radius, QColor(c)); }

    void ellipse(const QRectF& r, QColor c)
    {
        p.setBrush(c);
        p.drawEllipse(r);
    }

    void polygon(const QPolygonF& poly, QColor c)
    {
        p.setBrush(c);
        p.drawPolygon(poly);
    }

    // Thick strokes outlined as one shape: every line first, the fills on top.
    void strokes(const QList<QPainterPath>& paths, qreal width, Tone t,
                 Qt::PenCapStyle cap = Qt::SquareCap, Qt::PenJoinStyle join = Qt::MiterJoin)
    {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(t.line), width, Qt::SolidLine, cap, join));
        for (const auto& path : paths)
            p.drawPath(path);
        p.setPen(QPen(QColor(t.fill), width - 2, Qt::SolidLine, cap, join));
        for (const auto& path : paths)
            p.drawPath(path);
        p.setPen(Qt::NoPen);
    }

    void line(const QPainterPath& path, qreal width, QColor c, Qt::PenCapStyle cap = Qt::FlatCap)
    {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, width, Qt::SolidLine, cap, Qt::MiterJoin));
        p.drawPath(path);
        p.setPen(Qt::NoPen);
    }

private:
    void rounded(const QRectF& r, qreal radius, QColor c)
    {
        p.setBrush(c);
        if (radius > 0)
            p.drawRoundedRect(r, radius, radius);
        else
            p.drawRect(r);
    }

    QPainter p;
};

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const auto& pt : points) {
        if (path.elementCount() == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    return path;
}

void drawTick(Canvas& c)
{
    c.strokes({polyline({{3.25, 8.25}, {6.5, 11.5}, {12.75, 5.25}})}, 4.5, green, Qt::RoundCap);
}

void drawCross(Canvas& c)
{
    c.strokes({polyline({{4.5, 4.5}, {11.5, 11.5}}), polyline({{11.5, 4.5}, {4.5, 11.5}})}, 4.5,
              red, Qt::RoundCap);
}

void drawPlus(Canvas& c)
{
    // Both bars in line colour first, then the inner fill, so the outline runs round the union.
    c.fill({6, 2, 4, 12}, green.line);
    c.fill({2, 6, 12, 4}, green.line);
    c.fill({7, 3, 2, 10}, green.fill);
    c.fill({3, 7, 10, 2}, green.fill);
}

void drawHistory(Canvas& c)
{
    // A clock whose rim ends in an arrow running anticlockwise: time going back.
    c.ellipse({2, 1, 13, 13}, QColor(face.fill));
    const QRectF rim(3, 2, 11, 11);
    QPainterPath arc;
    arc.arcMoveTo(rim, 180);
    arc.arcTo(rim, 180, -300);
    c.line(arc, 2, QColor(face.line));
    c.polygon(QPolygonF({{0, 7}, {6, 7}, {3, 10}}), QColor(face.line));
    c.fill({8, 4, 1, 4}, ink);
    c.fill({8, 7, 3, 1}, ink);
}

void drawPrinter(Canvas& c)
{
    c.box({4, 1, 8, 6}, paper);
    c.box({1, 5, 14, 7}, metal, 1.5);
    c.fill({12, 7, 1, 1}, 0x7cfc00);
    c.box({4, 9, 8, 6}, paper);
    c.fill({6, 11, 4, 1}, paper.line);
    c.fill({6, 13, 3, 1}, paper.line);
}

void drawMagnifier(Canvas& c)
{
    c.strokes({polyline({{10.5, 10.5}, {13.25, 13.25}})}, 4, dark, Qt::RoundCap);
    c.disc({1, 1, 11, 11}, glass);
    c.ellipse({3.5, 3.5, 3, 3}, QColor(255, 255, 255, 200));
}

void drawCamera(Canvas& c, bool small)
{
    if (small) {
        c.box({5, 3, 4, 3}, dark, 0.5);
        c.box({2, 5, 12, 8}, dark, 1.5);
        c.disc({5, 6, 6, 6}, glass);
        return;
    }
    c.box({4, 2, 5, 4}, dark, 0.5);
    c.box({1, 4, 14, 10}, dark, 1.5);
    c.fill({11, 6, 2, 1}, 0xfff59d);
    c.disc({4, 5, 8, 8}, metal);
    c.disc({5, 6, 6, 6}, glass);
    c.ellipse({6.5, 7.5, 1.5, 1.5}, QColor(255, 255, 255, 220));
}

QImage blank(int size)
{
    if (size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage paintList1(int index, int size)
{
    QImage image = blank(size);
    if (image.isNull())
        return image;
    Canvas c(image);
    switch (index) {
    case 0:
        drawTick(c);
        break;
    case 1:
        drawCross(c);
        break;
    case 2:
        drawPlus(c);
        break;
    case 6:
        drawHistory(c);
        break;
    case 7:
        drawPrinter(c);
        break;
    case 8:
        drawMagnifier(c);
        break;
    case 9:
        drawCamera(c, false);
        break;
    default:
        break;
    }
    return image;
}

QImage paintList2(int index, int size)
{
    QImage image = blank(size);
    if (index == 1 && !image.isNull()) {
        Canvas c(image);
        drawCamera(c, true);
    }
    return image;
}

bool usedInList1(int index)
{
    return (index >= 0 && index <= 2) || (index >= 6 && index <= 9);
}

constexpr int list1Count = 10;
constexpr int list2Count = 2;

// The two common sizes are drawn once; list models ask for them on every repaint.
template <int Count, QImage (*Paint)(int, int)> QImage cached(int index, int size)
{
    using Sheet = std::array<QImage, Count>;
    static const std::array<Sheet, 2> sheets = [] {
        std::array<Sheet, 2> all;
        for (int i = 0; i < Count; ++i) {
            all[0][i] = Paint(i, 16);
            all[1][i] = Paint(i, 32);
        }
        return all;
    }();
    if (index >= 0 && index < Count) {
        if (size == 16)
            return sheets[0][index];
        if (size == 32)
            return sheets[1][index];
    }
    return Paint(index, size);
}

QIcon iconOf(QImage (*image)(int, int), int index)
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image(index, 16)));
    icon.addPixmap(QPixmap::fromImage(image(index, 32)));
    return icon;
}

} // namespace

QImage imageList1Image(int index, int size)
{
    return cached<list1Count, paintList1>(index, size);
}

QImage imageList2Image(int index, int size)
{
    return cached<list2Count, paintList2>(index, size);
}

QIcon imageList1(int index)
{
    if (!usedInList1(index))
        return {};
    return iconOf(imageList1Image, index);
}

QIcon imageList2(int index)
{
    if (index < 0 || index >= list2Count)
        return {};
    return iconOf(imageList2Image, index);
}

} // namespace kalvenor::icons
