#include "reports/engine/pdf.h"

#include "data/savefile.h"
#include "reports/engine/draw.h"

#include <QBuffer>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace kalvenor::engine {

QByteArray pdf(const Report& report, const QString& title)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(u"Kalvenor"_s);
        paint(report, writer);
    }
    return bytes;
}

void writePdf(const Report& report, const QString& fileName, const QString& title)
{
    writeFile(fileName, pdf(report, title));
}

} // namespace kalvenor::engine
