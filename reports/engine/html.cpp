#include "reports/engine/html.h"

#include "data/savefile.h"
#include "picture/jpeg.h"
#include "reports/engine/draw.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kalvenor::engine {

namespace {

// A number with at most `places` decimals and no trailing zeros.
QString decimal(double v, int places)
{
    const double scale = std::pow(10.0, places);
    QString s = QString::number(std::round(v * scale) / scale, 'f', places);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == u"-0"_s)
        s = u"0"_s;
    return s;
}

QString mm(double v)
{
    return decimal(v, 3) + u"mm"_s;
}

QString pt(double v)
{
    return decimal(v, 2) + u"pt"_s;
}

QString colour(const QColor& c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb).toUpper();
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(
        QString::number(c.alphaF(), 'f', 3));
}

// Text for an element or attribute: markup characters as references, and
// what an HTML page may not hold (controls, lone surrogates) as U+FFFD.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || (u < 0x20 && u != u'\t') || (u >= 0x7F && u < 0xA0)) {
            out += QChar(0xFFFD);
        } else if (u == u'&') {
            out += u"&amp;"_s;
        } else if (u == u'<') {
            out += u"&lt;"_s;
        } else if (u == u'>') {
            out += u"&gt;"_s;
        } else if (u == u'"') {
            out += u"&quot;"_s;
        } else if (u == u'\'') {
            out += u"&#39;"_s;
        } else {
            out += c;
        }
    }
    return out;
}

// The family, then its metric twins and the generic family, so the page
// looks the same where the family itself is missing.
QString fontFamilies(const QString& family)
{
    QString name;
    for (QChar c : family) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            name += c;
    }
    const QString out = u"'"_s + name + u"'"_s;
    switch (fontFallback(family).kind) {
    case FontFallback::Kind::Mono:
        return out + u",'Courier New',Courier,monospace"_s;
    case FontFallback::Kind::Serif:
        return out + u",'Times New Roman',Times,serif"_s;
    case FontFallback::Kind::Sans:
        break;
    }
    return out + u",Arial,Helvetica,sans-serif"_s;
}

class Writer {
public:
    explicit Writer(const QString& title) : title_(title) {}

    QByteArray write(const Report& report)
    {
        double offset = 0; // pages one below the other, each one paper high
        for (const Page& page : report.pages) {
            for (std::size_t i = 0; i < page.components.size(); ++i)
                component(page, i, offset);
            offset += page.size.height();
        }
        const Page* first = report.pages.empty() ? nullptr : &report.pages.front();
        QString head = u"<!DOCTYPE html>\n<html lang=\"sk\">\n<head>\n<meta charset=\"utf-8\">\n"_s;
        head += u"<title>"_s + escaped(title_) + u"</title>\n<style>\n"_s;
        head += u"@page { size: "_s + pageSize(first) + u"; margin: 0 }\n"_s;
        head += u"html, body { margin: 0; padding: 0; background: #FFFFFF }\n"_s;
        // Rounded corners by class: office programs that take them from the
        // element's own style lose a side of the frame.
        for (qsizetype i = 0; i < radii_.size(); ++i)
            head += u".r"_s + QString::number(i + 1) + u" { border-radius: "_s + mm(radii_[i]) +
                    u" }\n"_s;
        head += u"</style>\n</head>\n<body>\n"_s;
        return (head + out_ + u"</body>\n</html>\n"_s).toUtf8();
    }

private:
    static QString pageSize(const Page* page)
    {
        if (!page)
            return u"A4 landscape"_s;
        const QSizeF s = page->size;
        const bool a4 = (std::abs(s.width() - 297) < 0.5 && std::abs(s.height() - 210) < 0.5) ||
                        (std::abs(s.width() - 210) < 0.5 && std::abs(s.height() - 297) < 0.5);
        if (a4)
            return s.width() > s.height() ? u"A4 landscape"_s : u"A4 portrait"_s;
        return mm(s.width()) + u' ' + mm(s.height());
    }

    static QString place(const QRectF& r, double offset)
    {
        return u"position:absolute;left:"_s + mm(r.left()) + u";top:"_s + mm(r.top() + offset) +
               u";width:"_s + mm(r.width()) + u";height:"_s + mm(r.height());
    }

    void element(const QString& tag, const QString& style, const QString& content = {},
                 const QString& attributes = {})
    {
        out_ += u'<' + tag + attributes + u" style=\""_s + style + u"\">"_s + content + u"</"_s +
                tag + u">\n"_s;
    }

    // Fill and frame; the frame's line lies inside the box, as on paper.
    void box(const Component& c, double offset)
    {
        const bool frame = c.penWidth > 0;
        if (!frame && !c.fill.isValid())
            return;
        QString style = place(c.rect.normalized(), offset) + u";box-sizing:border-box"_s;
        if (frame)
            style += u";border:"_s + mm(c.penWidth) + u" solid "_s + colour(c.pen);
        if (c.fill.isValid())
            style += u";background:"_s + colour(c.fill);
        QString attributes;
        if (c.radius > 0)
            attributes = u" class=\""_s + radiusClass(c.radius) + u'"';
        element(u"div"_s, style, {}, attributes);
    }

    // A line as a picture of itself: office programs that read HTML give
    // every placed element an opaque background, which a picture does not
    // have beyond its own pixels.
    void line(const Component& c, double offset)
    {
        if (c.penWidth <= 0)
            return;
        const QPointF a = c.rect.topLeft(), b = c.rect.bottomRight();
        const double w = c.penWidth;
        QRectF r = c.rect.normalized();
        const bool straight = r.width() < 1e-9 || r.height() < 1e-9;
        // Square ends: half the pen's width beyond each end, as on paper.
        const double end = straight ? w / 2 : w; // a slanted end reaches further
        r.adjust(-end, -end, end, end);
        const auto n = [](double v) { return QString::number(std::round(v * 1000) / 1000); };
        QString svg = u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""_s + n(r.width()) +
                      u"mm\" height=\""_s + n(r.height()) + u"mm\" viewBox=\"0 0 "_s +
                      n(r.width()) + u' ' + n(r.height()) + u"\">"_s;
        if (straight) {
            svg += u"<rect width=\""_s + n(r.width()) + u"\" height=\""_s + n(r.height()) +
                   u"\" fill=\""_s + colour(c.pen) + u"\"/>"_s;
        } else {
            svg += u"<line x1=\""_s + n(a.x() - r.left()) + u"\" y1=\""_s + n(a.y() - r.top()) +
                   u"\" x2=\""_s + n(b.x() - r.left()) + u"\" y2=\""_s + n(b.y() - r.top()) +
                   u"\" stroke=\""_s + colour(c.pen) + u"\" stroke-width=\""_s + n(w) +
                   u"\" stroke-linecap=\"square\"/>"_s;
        }
        svg += u"</svg>"_s;
        out_ += u"<img alt=\"\" style=\""_s + place(r, offset) +
                u"\" src=\"data:image/svg+xml;base64,"_s +
                QString::fromLatin1(svg.toUtf8().toBase64()) + u"\">\n"_s;
    }

    void text(const Page& page, std::size_t index, double offset)
    {
        const Component& c = page.components[index];
        const FittedText f = fit(c);
        if (f.lines.isEmpty())
            return;
        // One line box per line as far apart as on paper, the baselines where
        // they are drawn: the leading is shared above and below a line.
        const QRectF r(c.rect.left(), lineBoxTop(c, f), c.rect.width(),
                       f.lines.size() * f.lineSpacing);
        QString style = place(r, offset) + u";margin:0;padding:0;white-space:pre;font-family:"_s +
                        fontFamilies(c.font.family) + u";font-size:"_s + pt(f.pointSize) +
                        u";line-height:"_s + mm(f.lineSpacing) + u";color:"_s + colour(c.color);
        if (c.font.bold)
            style += u";font-weight:bold"_s;
        if (c.font.italic)
            style += u";font-style:italic"_s;
        if (c.alignment & Qt::AlignHCenter)
            style += u";text-align:center"_s;
        else if (c.alignment & Qt::AlignRight)
            style += u";text-align:right"_s;
        // Office programs give a placed text a background of the page's
        // colour, which would hide a coloured box beneath it.
        if (const QColor ground = textGround(page, index); ground.isValid())
            style += u";background:"_s + colour(ground);
        QStringList lines;
        for (const QString& l : f.lines)
            lines << escaped(l);
        // A text cut short on paper keeps its whole content as a tooltip.
        QString attributes;
        if (f.cut)
            attributes =
                u" title=\""_s + escaped(QString(c.text).replace(u"\r\n"_s, u"\n"_s)) + u'"';
        element(u"div"_s, style, lines.join(u"<br>"_s), attributes);
    }

    void picture(const Component& c, double offset)
    {
        if (c.picture.isNull())
            return;
        const QByteArray jpeg = jpeg::encode(c.picture, 90);
        out_ += u"<img alt=\"\" style=\""_s + place(pictureRect(c), offset) +
                u"\" src=\"data:image/jpeg;base64,"_s + QString::fromLatin1(jpeg.toBase64()) +
                u"\">\n"_s;
    }

    void component(const Page& page, std::size_t index, double offset)
    {
        const Component& c = page.components[index];
        switch (c.kind) {
        case Kind::Box:
            box(c, offset);
            break;
        case Kind::Line:
            line(c, offset);
            break;
        case Kind::Picture:
            box(c, offset);
            picture(c, offset);
            break;
        case Kind::Text:
        case Kind::Memo:
        case Kind::Label:
            box(c, offset);
            text(page, index, offset);
            break;
        }
    }

    QString radiusClass(double radius)
    {
        qsizetype i = radii_.indexOf(radius);
        if (i < 0) {
            radii_ << radius;
            i = radii_.size() - 1;
        }
        return u"r"_s + QString::number(i + 1);
    }

    QString title_;
    QString out_;
    QList<double> radii_;
};

} // namespace

QByteArray html(const Report& report, const QString& title)
{
    return Writer(title).write(report);
}

void writeHtml(const Report& report, const QString& fileName, const QString& title)
{
    writeFile(fileName, html(report, title));
}

} // namespace kalvenor::engine
