/*
 * Reads and writes picture files, choosing Windows bitmap or JPEG by the file name alone, and
 * decodes stored photos. readFile checks the size limit before reading, then decodes, and for JPEG
 * keeps the original bytes so writeFile can write them back unchanged.
 */
#include "picture/picture.h"

#include "data/error.h"
#include "data/savefile.h"
#include "picture/bitmap.h"
#include "picture/jpeg.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kalvenor::picture {

bool isBitmapName(const QString& path)
{
    // right(3) of a shorter name is the whole name, so a name that is just "bmp" also counts.
    return path.right(3).compare(u"BMP"_s, Qt::CaseInsensitive) == 0;
}

Picture readFile(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    const bool bmp = isBitmapName(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(u"Súbor "_s + name + u" sa nedá otvoriť: "_s + f.errorString());
    Picture p;
    try {
        // Sizes are checked before the file is read into memory.
        if (bmp)
            bitmap::checkFileSize(f.size());
        else
            jpeg::checkFileSize(f.size());
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw FileError(u"Súbor "_s + name + u" sa nedá prečítať: "_s + f.errorString());
        if (bmp) {
            p.image = bitmap::decode(bytes);
        } else {
            p.image = jpeg::decode(bytes);
            // Kept so writeFile can write the same bytes back without encoding again.
            p.jpegFile = bytes;
        }
    } catch (const Error& e) {
        // Decoder errors get the file name and the format in front of their own message.
        throw Error(u"Súbor "_s + name +
                    (bmp ? u" sa nedá prečítať ako obrázok BMP. "_s
                         : u" sa nedá prečítať ako obrázok JPEG. "_s) +
                    e.message());
    }
    return p;
}

void writeFile(const QString& path, const Picture& picture)
{
    if (picture.isNull())
        throw Error(u"Nie je zobrazený žiadny obrázok na uloženie."_s);
    if (isBitmapName(path))
        kalvenor::writeFile(path, bitmap::encode(picture.image));
    else
        kalvenor::writeFile(path, picture.jpegFile.isEmpty() ? jpeg::encode(picture.image)
                                                             : picture.jpegFile);
}

Picture fromStored(QByteArrayView foto)
{
    Picture p;
    // An empty value gives a null picture without calling the decoder.
    if (foto.isEmpty())
        return p;
    try {
        p.image = jpeg::decode(foto);
    } catch (const Error&) {
        // A stored photo that cannot be decoded shows nothing.
    }
    return p;
}

} // namespace kalvenor::picture
