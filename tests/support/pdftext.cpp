#include "support/pdftext.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kalvenor::test {

namespace {

constexpr double kMmPerPt = 25.4 / 72;
// pdftotext rounds its boxes; a word may touch its box's edge.
constexpr double kTolerance = 0.05; // millimetres

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray("(") + program.toUtf8() + QByteArray(" failed: ") +
               p.readAllStandardError() + QByteArray(")");
    return p.readAllStandardOutput();
}

QString unescape(QString s)
{
    s.replace(u"&lt;"_s, u"<"_s);
    s.replace(u"&gt;"_s, u">"_s);
    s.replace(u"&quot;"_s, u"\""_s);
    s.replace(u"&apos;"_s, u"'"_s);
    s.replace(u"&amp;"_s, u"&"_s);
    return s;
}

} // namespace

std::vector<PdfImage> pdfImages(const QString& pdfPath)
{
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const QString out = QString::fromUtf8(run(u"pdfimages"_s, {u"-list"_s, pdfPath}));
    std::vector<PdfImage> images;
    for (const QString& line : out.split(u'\n').mid(2)) {
        const QStringList f = line.simplified().split(u' ');
        if (f.size() < 14 || f[2] == u"smask"_s)
            continue;
        PdfImage i;
        i.page = f[0].toInt();
        i.pixels = QSize(f[3].toInt(), f[4].toInt());
        i.size = QSizeF(i.pixels.width() * 25.4 / f[12].toDouble(),
                        i.pixels.height() * 25.4 / f[13].toDouble());
        images.push_back(i);
    }
    return images;
}

std::vector<PdfWord> pdfWords(const QString& pdfPath)
{
    const QString html = QString::fromUtf8(run(u"pdftotext"_s, {u"-bbox"_s, pdfPath, u"-"_s}));
    static const QRegularExpression page(
        u"<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
        u"xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"_s);
    std::vector<PdfWord> out;
    int pageNumber = 0;
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(u"<page"_s)) {
            ++pageNumber;
            continue;
        }
        PdfWord w;
        w.text = unescape(m.captured(5));
        w.box = QRectF(
            QPointF(m.captured(1).toDouble() * kMmPerPt, m.captured(2).toDouble() * kMmPerPt),
            QPointF(m.captured(3).toDouble() * kMmPerPt, m.captured(4).toDouble() * kMmPerPt));
        w.page = pageNumber;
        out.push_back(w);
    }
    return out;
}

QString pdfText(const QString& pdfPath)
{
    return QString::fromUtf8(run(u"pdftotext"_s, {pdfPath, u"-"_s}));
}

QStringList pdfLines(const QString& pdfPath, int page)
{
    const QString n = QString::number(page);
    const QString text = QString::fromUtf8(
        run(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, n, u"-l"_s, n, pdfPath, u"-"_s}));
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        if (!line.simplified().isEmpty())
            out << line.simplified();
    }
    return out;
}

QStringList pdfFonts(const QString& pdfPath)
{
    return QString::fromUtf8(run(u"pdffonts"_s, {pdfPath})).split(u'\n', Qt::SkipEmptyParts);
}

QStringList wordsOutsideTheirBoxes(const engine::Page& page, const std::vector<PdfWord>& words)
{
    QStringList bad;
    for (const PdfWord& w : words) {
        const engine::Component* holder = nullptr;
        for (const engine::Component& c : page.components) {
            const bool holdsText = c.kind == engine::Kind::Text || c.kind == engine::Kind::Label ||
                                   c.kind == engine::Kind::Memo;
            if (holdsText && c.rect.contains(w.box.center()))
                holder = &c;
        }
        const auto describe = [&w] {
            return u"\"%1\" at %2,%3 %4x%5 mm"_s.arg(w.text)
                .arg(w.box.x(), 0, 'f', 2)
                .arg(w.box.y(), 0, 'f', 2)
                .arg(w.box.width(), 0, 'f', 2)
                .arg(w.box.height(), 0, 'f', 2);
        };
        if (!holder) {
            bad << describe() + u" lies in no text box"_s;
            continue;
        }
        const QRectF allowed =
            holder->rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
        const QString name = holder->name.isEmpty() ? holder->text : holder->name;
        if (!allowed.contains(w.box))
            bad << describe() + u" leaves its box "_s + name;
        QString held = holder->text;
        held.replace(u"\r\n"_s, u" "_s);
        QString word = w.text;
        if (word.endsWith(u"…"_s))
            word.chop(1);
        if (!held.contains(word))
            bad << describe() + u" is not part of "_s + name;
    }
    return bad;
}

} // namespace kalvenor::test
