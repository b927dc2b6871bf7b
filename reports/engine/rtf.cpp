#include "reports/engine/rtf.h"

#include "data/cp1250.h"
#include "data/savefile.h"
#include "picture/jpeg.h"
#include "reports/engine/draw.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kalvenor::engine {

namespace {

constexpr double kTwipsPerMm = 1440 / 25.4;
constexpr double kEmuPerMm = 36000;

int twips(double mm)
{
    return int(std::lround(mm * kTwipsPerMm));
}

// Text in code page 1250: ASCII as it is, the code page's other characters as
// \'xx, the rest as \uN with "?" for readers without Unicode.
QByteArray encoded(QStringView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u < 0x20 || u == 0x7F) {
            out += '?';
        } else if (cp1250::holds(c)) {
            const auto byte = quint8(cp1250::encode(QStringView(&c, 1)).at(0));
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            // Signed 16-bit units; a character beyond the first plane as its
            // two surrogates.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray number(int v)
{
    return QByteArray::number(v);
}

class Writer {
public:
    explicit Writer(const QString& title) : title_(title) {}

    QByteArray write(const Report& report)
    {
        // Fonts and colours first: the tables precede the pages.
        for (const Page& page : report.pages) {
            for (const Component& c : page.components) {
                if (c.kind == Kind::Text || c.kind == Kind::Memo || c.kind == Kind::Label)
                    fontIndex(c.font.family);
            }
        }
        QByteArray body;
        bool firstPage = true;
        for (const Page& page : report.pages) {
            if (!firstPage)
                body += "\\sect" + section(page);
            firstPage = false;
            body += this->page(page);
        }

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < fonts_.size(); ++i)
            out += fontEntry(int(i), fonts_[i]);
        if (fonts_.isEmpty())
            out += fontEntry(0, Font().family);
        out += "}\n{\\colortbl;";
        for (const QColor& c : colours_)
            out += "\\red" + number(c.red()) + "\\green" + number(c.green()) + "\\blue" +
                   number(c.blue()) + ';';
        out += "}\n{\\info{\\title " + encoded(title_) + "}}\n";
        if (!report.pages.empty()) {
            const Page& first = report.pages.front();
            out += "\\paperw" + number(twips(first.size.width())) + "\\paperh" +
                   number(twips(first.size.height())) +
                   "\\margl0\\margr0\\margt0\\margb0\\gutter0" +
                   (first.landscape ? "\\landscape" : "") + '\n' + section(first);
        }
        out += body;
        out += "}\n";
        return out;
    }

private:
    static QByteArray fontEntry(int index, const QString& family)
    {
        const FontFallback fallback = fontFallback(family);
        const char* kind = fallback.kind == FontFallback::Kind::Mono    ? "\\fmodern"
                           : fallback.kind == FontFallback::Kind::Serif ? "\\froman"
                                                                        : "\\fswiss";
        return "{\\f" + number(index) + kind + "\\fcharset238 " + encoded(family) + "{\\*\\falt " +
               fallback.twin.toLatin1() + "};}";
    }

    static QByteArray section(const Page& page)
    {
        return "\\sectd\\sbkpage\\pgwsxn" + number(twips(page.size.width())) + "\\pghsxn" +
               number(twips(page.size.height())) + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0" +
               (page.landscape ? "\\lndscpsxn" : "") + '\n';
    }

    int fontIndex(const QString& family)
    {
        qsizetype i = fonts_.indexOf(family);
        if (i < 0) {
            fonts_ << family;
            i = fonts_.size() - 1;
        }
        return int(i);
    }

    // Colour table entries count from 1; 0 is the reader's automatic colour.
    int colourIndex(const QColor& colour)
    {
        const QColor opaque = QColor(colour.rgb());
        qsizetype i = colours_.indexOf(opaque);
        if (i < 0) {
            colours_ << opaque;
            i = colours_.size() - 1;
        }
        return int(i) + 1;
    }

    static QByteArray property(const char* name, long long value)
    {
        return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + QByteArray::number(value) + "}}";
    }

    static long long shapeColour(const QColor& c)
    {
        return c.red() + 256LL * c.green() + 65536LL * c.blue();
    }

    // A drawing shape placed on the page behind the texts.
    QByteArray shape(const QRectF& r, const QByteArray& properties)
    {
        ++shapes_;
        return "{\\shp{\\*\\shpinst\\shpleft" + number(twips(r.left())) + "\\shptop" +
               number(twips(r.top())) + "\\shpright" + number(twips(r.right())) + "\\shpbottom" +
               number(twips(r.bottom())) +
               "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0"
               "\\shpfblwtxt1\\shpz" +
               number(shapes_) + "\\shplid" + number(1024 + shapes_) + '\n' + properties +
               property("posrelh", 1) + property("posrelv", 1) + property("fBehindDocument", 1) +
               property("fLayoutInCell", 1) + "}}\n";
    }

    // Fill and frame; the frame's line lies inside the box, as on paper.
    QByteArray box(const Component& c)
    {
        const bool frame = c.penWidth > 0;
        if (!frame && !c.fill.isValid())
            return {};
        const double inset = frame ? c.penWidth / 2 : 0;
        const QRectF r = c.rect.normalized().adjusted(inset, inset, -inset, -inset);
        // Square corners: office programs read a rounded box's corner with
        // a radius of their own, many times the box's.
        QByteArray p = property("shapeType", 1);
        if (c.fill.isValid())
            p += property("fillColor", shapeColour(c.fill)) + property("fFilled", 1);
        else
            p += property("fFilled", 0);
        if (frame)
            p += property("lineColor", shapeColour(c.pen)) +
                 property("lineWidth", std::lround(c.penWidth * kEmuPerMm)) + property("fLine", 1);
        else
            p += property("fLine", 0);
        return shape(r, p);
    }

    QByteArray line(const Component& c)
    {
        if (c.penWidth <= 0)
            return {};
        const QPointF a = c.rect.topLeft(), b = c.rect.bottomRight();
        const double w = c.penWidth;
        QRectF r = c.rect.normalized();
        // Square ends: half the pen's width beyond each end, as on paper.
        if (r.height() < 1e-9)
            r.adjust(-w / 2, 0, w / 2, 0);
        else if (r.width() < 1e-9)
            r.adjust(0, -w / 2, 0, w / 2);
        // A shape's line runs from its top-left to its bottom-right corner
        // unless it is mirrored.
        const bool rising = (b.x() - a.x()) * (b.y() - a.y()) < 0;
        QByteArray p = property("shapeType", 20) + property("lineColor", shapeColour(c.pen)) +
                       property("lineWidth", std::lround(w * kEmuPerMm)) + property("fLine", 1);
        if (rising)
            p += property("fFlipH", 1);
        return shape(r, p);
    }

    // A positioned frame: its paragraphs stay at this place on the page.
    static QByteArray frame(double left, double top, double width, int heightTwips)
    {
        return "\\pard\\plain\\phpg\\pvpg\\posx" + number(twips(left)) + "\\posy" +
               number(twips(top)) + "\\absw" + number(twips(width)) + "\\absh-" +
               number(heightTwips) + "\\nowrap\\sb0\\sa0\\li0\\ri0\\fi0";
    }

    QByteArray text(const Page& page, std::size_t index)
    {
        const Component& c = page.components[index];
        const FittedText f = fit(c);
        if (f.lines.isEmpty())
            return {};
        // Lines exactly as far apart as on paper; the leading is shared above
        // and below a line, so the baselines lie where they are drawn.
        const double top = lineBoxTop(c, f);
        const int spacing = twips(f.lineSpacing);
        QByteArray out = frame(c.rect.left(), top, c.rect.width(), int(f.lines.size()) * spacing) +
                         "\\sl-" + number(spacing) + "\\slmult0";
        if (c.alignment & Qt::AlignHCenter)
            out += "\\qc";
        else if (c.alignment & Qt::AlignRight)
            out += "\\qr";
        else
            out += "\\ql";
        // Office programs give a frame a background of the page's colour,
        // which would hide a coloured box beneath it.
        if (const QColor ground = textGround(page, index); ground.isValid())
            out += "\\cbpat" + number(colourIndex(ground));
        // Sizes go in half points: never larger than the fitted size.
        const int halfPoints = std::max(2, int(std::floor(f.pointSize * 2 + 1e-6)));
        out += "\\f" + number(fontIndex(c.font.family)) + "\\fs" + number(halfPoints) + "\\cf" +
               number(colourIndex(c.color));
        if (c.font.bold)
            out += "\\b";
        if (c.font.italic)
            out += "\\i";
        out += ' ';
        // A line that begins one of the text's own lines starts a paragraph;
        // the others were wrapped to the width.
        QStringList paras =
            QString(c.text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n');
        qsizetype para = 0;
        QString rest = c.kind == Kind::Memo ? paras.value(0) : QString();
        for (qsizetype i = 0; i < f.lines.size(); ++i) {
            const QString& l = f.lines[i];
            if (i > 0) {
                bool newParagraph = false;
                if (c.kind == Kind::Memo) {
                    while (!rest.isEmpty() && rest.front().isSpace())
                        rest.remove(0, 1);
                    if (rest.isEmpty() && para + 1 < paras.size()) {
                        rest = paras[++para];
                        newParagraph = true;
                    }
                }
                out += newParagraph ? "\\par\n" : "\\line\n";
            }
            if (c.kind == Kind::Memo)
                rest.remove(0, std::min(rest.size(), l.size()));
            out += encoded(l);
        }
        return out + "\\par\n";
    }

    QByteArray picture(const Component& c)
    {
        if (c.picture.isNull())
            return {};
        const QRectF r = pictureRect(c);
        const QByteArray hex = jpeg::encode(c.picture, 90).toHex();
        QByteArray out = frame(r.left(), r.top(), r.width(), twips(r.height())) +
                         "\\sl0\\fs2 {\\pict\\jpegblip\\picw" + number(c.picture.width()) +
                         "\\pich" + number(c.picture.height()) + "\\picwgoal" +
                         number(twips(r.width())) + "\\pichgoal" + number(twips(r.height())) + '\n';
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + '\n';
        return out + "}\\par\n";
    }

    QByteArray page(const Page& page)
    {
        QByteArray frames, shapes;
        for (std::size_t i = 0; i < page.components.size(); ++i) {
            const Component& c = page.components[i];
            switch (c.kind) {
            case Kind::Box:
                shapes += box(c);
                break;
            case Kind::Line:
                shapes += line(c);
                break;
            case Kind::Picture:
                shapes += box(c);
                frames += picture(c);
                break;
            case Kind::Text:
            case Kind::Memo:
            case Kind::Label:
                shapes += box(c);
                frames += text(page, i);
                break;
            }
        }
        // The frames, then the page's one paragraph of its own: it anchors
        // the shapes and takes no room.
        return frames + "\\pard\\plain\\sl0\\sb0\\sa0\\fs2\n" + shapes + "\\par\n";
    }

    QString title_;
    QStringList fonts_;
    QList<QColor> colours_;
    int shapes_ = 0;
};

} // namespace

QByteArray rtf(const Report& report, const QString& title)
{
    return Writer(title).write(report);
}

void writeRtf(const Report& report, const QString& fileName, const QString& title)
{
    writeFile(fileName, rtf(report, title));
}

} // namespace kalvenor::engine
