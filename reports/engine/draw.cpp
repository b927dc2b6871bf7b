#include "reports/engine/draw.h"

#include "data/error.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kalvenor::engine {

namespace {

constexpr double kMmPerInch = 25.4;
// Texts are measured at this resolution with design metrics, so the result
// is the same whatever device they are drawn on.
constexpr int kMeasureDpi = 1200;
constexpr double kPxPerMm = kMeasureDpi / kMmPerInch;
// Drawn widths may differ from measured ones by rounding on a device.
constexpr double kWidthReserve = 0.99;
constexpr double kStep = 0.1; // points
constexpr QStringView kEllipsis = u"…";

QTextOption designMetrics(QTextOption::WrapMode wrap)
{
    QTextOption o;
    o.setUseDesignMetrics(true);
    o.setWrapMode(wrap);
    return o;
}

// Measures texts of one font at the measuring resolution.
class Measure {
public:
    Measure() : device_(1, 1, QImage::Format_ARGB32)
    {
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
    }

    void setFont(const Font& font, double pointSize)
    {
        font_ = qfont(font, pointSize);
        const QFontMetricsF m(font_, &device_);
        ascent_ = m.ascent() / kPxPerMm;
        descent_ = m.descent() / kPxPerMm;
        spacing_ = m.lineSpacing() / kPxPerMm;
    }

    // Width in millimetres.
    double width(const QString& text)
    {
        if (text.isEmpty())
            return 0;
        QTextLayout layout(text, font_, &device_);
        layout.setTextOption(designMetrics(QTextOption::NoWrap));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        return line.naturalTextWidth() / kPxPerMm;
    }

    // A paragraph broken into lines no wider than `width` millimetres: at
    // word boundaries, inside a word only when the word alone is wider.
    QStringList wrap(const QString& paragraph, double width)
    {
        if (paragraph.isEmpty())
            return {QString()};
        QTextLayout layout(paragraph, font_, &device_);
        layout.setTextOption(designMetrics(QTextOption::WrapAtWordBoundaryOrAnywhere));
        QStringList out;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * kPxPerMm);
            out << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        for (QString& l : out) {
            while (!l.isEmpty() && l.back().isSpace())
                l.chop(1);
        }
        return out;
    }

    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double spacing() const { return spacing_; }

private:
    QImage device_;
    QFont font_;
    double ascent_ = 0, descent_ = 0, spacing_ = 0;
};

// The longest start of `text`, cut at a whole character, that fits with an
// ellipsis after it.
QString withEllipsis(Measure& m, QString text, double width)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.width(text.left(mid) + kEllipsis) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Never between the halves of a surrogate pair.
    if (lo > 0 && lo < text.size() && text[lo - 1].isHighSurrogate())
        --lo;
    QString kept = text.left(lo);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return m.width(kept + kEllipsis) <= width ? kept + kEllipsis : QString();
}

QStringList paragraphs(const QString& text)
{
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    QStringList out = t.split(u'\n');
    // Every line of a memo is followed by a line break: no line after the last.
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

bool heightFits(const Measure& m, int lines, double height)
{
    if (lines <= 0)
        return true;
    return (lines - 1) * m.spacing() + m.ascent() + m.descent() <= height;
}

FittedText fitLine(const Component& c, Measure& m, double width, double height)
{
    FittedText out;
    const QString text = paragraphs(c.text).join(u' ');
    double size = c.font.size;
    m.setFont(c.font, size);
    // Tall enough first, then wide enough; both shrink the same way.
    if (m.ascent() + m.descent() > height)
        size = std::max(c.font.minSize, size * height / (m.ascent() + m.descent()));
    m.setFont(c.font, size);
    double w = m.width(text);
    if (w > width) {
        size = std::max(c.font.minSize, std::floor(size * width / w / kStep) * kStep);
        m.setFont(c.font, size);
        w = m.width(text);
        while (w > width && size - kStep >= c.font.minSize) {
            size -= kStep;
            m.setFont(c.font, size);
            w = m.width(text);
        }
    }
    out.pointSize = size;
    if (m.ascent() + m.descent() > height) {
        out.cut = !text.isEmpty();
    } else if (w > width) {
        out.cut = true;
        const QString shown = withEllipsis(m, text, width);
        if (!shown.isEmpty())
            out.lines << shown;
    } else if (!text.isEmpty()) {
        out.lines << text;
    }
    return out;
}

FittedText fitMemo(const Component& c, Measure& m, double width, double height)
{
    FittedText out;
    const QStringList paras = paragraphs(c.text);
    auto layout = [&](double size) {
        m.setFont(c.font, size);
        QStringList lines;
        for (const QString& p : paras)
            lines << m.wrap(p, width);
        return lines;
    };
    double size = c.font.size;
    QStringList lines = layout(size);
    while (!heightFits(m, int(lines.size()), height) && size - kStep >= c.font.minSize) {
        size -= std::max(kStep, size * 0.03);
        size = std::max(size, c.font.minSize);
        lines = layout(size);
    }
    out.pointSize = size;
    if (!heightFits(m, int(lines.size()), height)) {
        out.cut = true;
        int keep = int(lines.size());
        while (keep > 0 && !heightFits(m, keep, height))
            --keep;
        lines = lines.first(keep);
        if (keep > 0) {
            // The last line shown says that more follows.
            QString shown = lines.back();
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            lines.back() = m.width(shown + kEllipsis) <= width ? shown + kEllipsis
                                                               : withEllipsis(m, shown, width);
        }
    }
    out.lines = lines;
    return out;
}

void fillAndFrame(const Component& c, QPainter& p, double px)
{
    const QRectF r(c.rect.x() * px, c.rect.y() * px, c.rect.width() * px, c.rect.height() * px);
    const bool frame = c.penWidth > 0;
    if (!c.fill.isValid() && !frame)
        return;
    p.save();
    p.setBrush(c.fill.isValid() ? QBrush(c.fill) : QBrush(Qt::NoBrush));
    if (frame) {
        QPen pen(c.pen, c.penWidth * px);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    // The frame's line lies inside the box.
    const double inset = frame ? c.penWidth * px / 2 : 0;
    const QRectF inner = r.adjusted(inset, inset, -inset, -inset);
    if (c.radius > 0)
        p.drawRoundedRect(inner, c.radius * px, c.radius * px);
    else
        p.drawRect(inner);
    p.restore();
}

void drawText(const Component& c, QPainter& p, double px)
{
    const FittedText f = fit(c);
    if (f.lines.isEmpty())
        return;
    const QFont font = qfont(c.font, f.pointSize);
    const double top = textTop(c, f);
    p.save();
    p.setPen(c.color);
    for (qsizetype i = 0; i < f.lines.size(); ++i) {
        QTextLayout layout(f.lines[i], font, p.device());
        layout.setTextOption(designMetrics(QTextOption::NoWrap));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        const double width = line.naturalTextWidth();
        double x = c.rect.left() * px;
        if (c.alignment & Qt::AlignHCenter)
            x += (c.rect.width() * px - width) / 2;
        else if (c.alignment & Qt::AlignRight)
            x += c.rect.width() * px - width;
        const double baseline = (top + double(i) * f.lineSpacing + f.ascent) * px;
        layout.draw(&p, QPointF(x, baseline - line.ascent()));
    }
    p.restore();
}

void drawPicture(const Component& c, QPainter& p, double px)
{
    if (c.picture.isNull())
        return;
    const QRectF mm = pictureRect(c);
    const QRectF target(mm.x() * px, mm.y() * px, mm.width() * px, mm.height() * px);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, c.picture);
    p.restore();
}

void drawLine(const Component& c, QPainter& p, double px)
{
    if (c.penWidth <= 0)
        return;
    p.save();
    QPen pen(c.pen, c.penWidth * px);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(QPointF(c.rect.left() * px, c.rect.top() * px),
               QPointF(c.rect.right() * px, c.rect.bottom() * px));
    p.restore();
}

} // namespace

QFont qfont(const Font& font, double pointSize)
{
    QFont f(font.family);
    f.setPointSizeF(pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double textTop(const Component& c, const FittedText& f)
{
    const double total = (f.lines.size() - 1) * f.lineSpacing + f.ascent + f.descent;
    double top = c.rect.top();
    if (c.alignment & Qt::AlignVCenter)
        top += (c.rect.height() - total) / 2;
    else if (c.alignment & Qt::AlignBottom)
        top += c.rect.height() - total;
    return top;
}

QRectF pictureRect(const Component& c)
{
    QSizeF size = c.pictureSize.isValid() ? QSizeF(c.pictureSize) : QSizeF(c.picture.size());
    size.scale(c.rect.size(), Qt::KeepAspectRatio);
    return QRectF(c.rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

double lineBoxTop(const Component& c, const FittedText& f)
{
    const double leading = f.lineSpacing - (f.ascent + f.descent);
    return textTop(c, f) - leading / 2;
}

QColor textGround(const Page& page, std::size_t index)
{
    const Component& c = page.components.at(index);
    if (c.fill.isValid())
        return c.fill;
    const QRectF box = c.rect.normalized();
    for (std::size_t i = index; i-- > 0;) {
        const Component& under = page.components[i];
        if (under.fill.isValid() && under.kind != Kind::Line &&
            under.rect.normalized().contains(box))
            return under.fill;
    }
    return {};
}

FontFallback fontFallback(const QString& family)
{
    const QString lower = family.toLower();
    if (lower.contains(u"mono"_s) || lower.contains(u"courier"_s))
        return {FontFallback::Kind::Mono, u"Courier New"_s};
    if (lower.contains(u"serif"_s) && !lower.contains(u"sans"_s))
        return {FontFallback::Kind::Serif, u"Times New Roman"_s};
    return {FontFallback::Kind::Sans, u"Arial"_s};
}

FittedText fit(const Component& c)
{
    Measure m;
    const double width = c.rect.width() * kWidthReserve;
    const double height = c.rect.height();
    FittedText f =
        c.kind == Kind::Memo ? fitMemo(c, m, width, height) : fitLine(c, m, width, height);
    m.setFont(c.font, f.pointSize);
    f.ascent = m.ascent();
    f.descent = m.descent();
    f.lineSpacing = m.spacing();
    return f;
}

void draw(const Page& page, QPainter& painter, double pxPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Component& c : page.components) {
        switch (c.kind) {
        case Kind::Box:
            fillAndFrame(c, painter, pxPerMm);
            break;
        case Kind::Line:
            drawLine(c, painter, pxPerMm);
            break;
        case Kind::Picture:
            fillAndFrame(c, painter, pxPerMm);
            drawPicture(c, painter, pxPerMm);
            break;
        case Kind::Text:
        case Kind::Memo:
        case Kind::Label:
            fillAndFrame(c, painter, pxPerMm);
            drawText(c, painter, pxPerMm);
            break;
        }
    }
    painter.restore();
}

bool paint(const Document& document, QPagedPaintDevice& device, const Progress& progress)
{
    auto layoutOf = [](const Page& page) {
        const QSizeF portrait = page.landscape ? page.size.transposed() : page.size;
        QPageLayout l(QPageSize(portrait, QPageSize::Millimeter),
                      page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        l.setMode(QPageLayout::FullPageMode);
        return l;
    };
    const int count = document.pageCount();
    if (count == 0)
        return true;
    if (progress && !progress(1))
        return false;
    Page page = document.page(0);
    const QPageLayout first = layoutOf(page);
    // A printer of the printing system (CUPS) keeps the orientation only when
    // it is set on its own; with the layout alone a landscape chart went out
    // on a portrait sheet, cut at the right.
    device.setPageOrientation(first.orientation());
    device.setPageLayout(first);
    QPainter painter;
    if (!painter.begin(&device))
        throw FileError(u"Zostavu sa nepodarilo začať kresliť."_s);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (progress && !progress(i + 1))
                return false;
            page = document.page(i);
            device.setPageLayout(layoutOf(page));
            device.newPage();
        }
        draw(page, painter, device.logicalDpiX() / kMmPerInch);
    }
    painter.end();
    return true;
}

} // namespace kalvenor::engine
