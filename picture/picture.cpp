#include "picture/picture.h"

#include "data/error.h"
#include "data/savefile.h"
#include "picture/jpeg.h"

#include <QBuffer>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kalvenor::picture {

namespace {

bool isBitmapName(const QString& path)
{
    return path.right(3).toUpper() == u"BMP"_s;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(u"Súbor "_s + path + u" sa nedá otvoriť: "_s + f.errorString());
    return f.readAll();
}

} // namespace

Picture readFile(const QString& path)
{
    const QByteArray bytes = readAll(path);
    Picture p;
    if (isBitmapName(path)) {
        p.image = QImage::fromData(bytes, "BMP");
        if (p.image.isNull())
            throw jpeg::Error(u"Súbor "_s + path + u" nie je čitateľný obrázok BMP."_s);
        return p;
    }
    p.image = jpeg::decode(bytes);
    p.jpegFile = bytes;
    return p;
}

void writeFile(const QString& path, const Picture& picture)
{
    if (picture.isNull())
        throw jpeg::Error(u"Nie je zobrazený žiadny obrázok na uloženie."_s);
    if (isBitmapName(path)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
            throw jpeg::Error(u"Obrázok sa nedá zapísať ako BMP."_s);
        kalvenor::writeFile(path, bytes);
        return;
    }
    kalvenor::writeFile(path, picture.jpegFile.isEmpty() ? jpeg::encode(picture.image)
                                                         : picture.jpegFile);
}

Picture fromStored(QByteArrayView foto)
{
    Picture p;
    if (foto.isEmpty())
        return p;
    try {
        p.image = jpeg::decode(foto);
    } catch (const jpeg::Error&) {
        // A stored photo that cannot be decoded shows nothing.
    }
    return p;
}

} // namespace kalvenor::picture
