/*
 * Renders a report or document to PDF bytes in memory through draw's paint, and writes those bytes
 * to a file only once rendering has finished.
 */
#include "reports/engine/pdf.h"

#include "data/savefile.h"
#include "reports/engine/draw.h"

#include <QBuffer>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace kalvenor::engine {

QByteArray pdf(const Report& report, const QString& title)
{
    return *pdf(ReportDocument(report), title);
}

void writePdf(const Report& report, const QString& fileName, const QString& title)
{
    writeFile(fileName, pdf(report, title));
}

std::optional<QByteArray> pdf(const Document& document, const QString& title,
                              const Progress& progress)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // 300 pixels per inch, about 11.81 per millimetre (300 / 25.4).
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(u"Kalvenor"_s);
        if (!paint(document, writer, progress))
            return std::nullopt;
    }
    return bytes;
}

bool writePdf(const Document& document, const QString& fileName, const QString& title,
              const Progress& progress)
{
    const std::optional<QByteArray> bytes = pdf(document, title, progress);
    if (!bytes)
        return false;
    writeFile(fileName, *bytes);
    return true;
}

} // namespace kalvenor::engine
