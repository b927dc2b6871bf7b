/*
 * Reads the EXIF orientation from a JPEG APP1 payload and turns or mirrors a picture to match it.
 * exifOrientation parses just enough TIFF structure, the byte-order mark, the magic number and the
 * first directory, through TiffReader, which checks bounds and reads 16- and 32-bit values in the
 * file's byte order; anything malformed gives orientation 1. upright maps each upright pixel back
 * to its stored position through a pair of source steps and copies whole 32-bit pixels tile by
 * tile.
 */
#include "picture/orientation.h"

#include "picture/pictureerror.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kalvenor::picture {

namespace {

// Reads do no bounds checks of their own; callers first confirm the range with has.
struct TiffReader {
    const uchar* data;
    qsizetype size;
    bool bigEndian;

    bool has(qsizetype offset, qsizetype length) const
    {
        // Written as length <= size - offset so a large offset cannot overflow a sum; e.g. size
        // 20, offset 10, length 12 fails since 12 > 10.
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }
    quint32 u16(qsizetype at) const
    {
        return bigEndian ? quint32(data[at] << 8 | data[at + 1])
                         : quint32(data[at] | data[at + 1] << 8);
    }
    quint32 u32(qsizetype at) const
    {
        // Built from two 16-bit reads in the same byte order; e.g. little-endian bytes 08 00 00 00
        // give 8.
        return bigEndian ? u16(at) << 16 | u16(at + 2) : u16(at) | u16(at + 2) << 16;
    }
};

} // namespace

int exifOrientation(QByteArrayView app1)
{
    static constexpr char kExif[] = "Exif\0\0";
    if (app1.size() < 6 || std::memcmp(app1.data(), kExif, 6) != 0)
        return 1;
    const auto* tiff = reinterpret_cast<const uchar*>(app1.data()) + 6;
    const qsizetype size = app1.size() - 6;
    if (size < 8)
        return 1;
    TiffReader r{tiff, size, false};
    // II marks little-endian, MM big-endian; size >= 8 covers the mark, the magic 42 and the
    // directory offset.
    if (tiff[0] == 'M' && tiff[1] == 'M')
        r.bigEndian = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return 1;
    if (r.u16(2) != 42)
        return 1;
    // The directory offset counts from the start of the TIFF header, six bytes into the payload.
    const qsizetype ifd = qsizetype(r.u32(4));
    if (!r.has(ifd, 2))
        return 1;
    const quint32 entries = r.u16(ifd);
    for (quint32 i = 0; i < entries; ++i) {
        // Each 12-byte entry follows the 2-byte count; an entry running past the end gives 1
        // rather than reading on.
        const qsizetype entry = ifd + 2 + qsizetype(i) * 12;
        if (!r.has(entry, 12))
            return 1;
        // 0x0112 is the EXIF orientation tag; other tags are skipped.
        if (r.u16(entry) != 0x0112)
            continue;
        // SHORT, at least one value, held in the entry itself.
        if (r.u16(entry + 2) != 3 || r.u32(entry + 4) < 1)
            return 1;
        const quint32 value = r.u16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

QImage upright(const QImage& stored, int orientation)
{
    // Orientation 1, unknown values and null pictures are returned as they are, without
    // conversion.
    if (orientation < 2 || orientation > 8 || stored.isNull())
        return stored;
    // Any 32-bit format is kept, since pixels are copied only as whole words.
    const QImage src = stored.depth() == 32 ? stored : stored.convertToFormat(QImage::Format_RGB32);
    const qsizetype w = src.width(), h = src.height();
    // Orientations 5 to 8 swap width and height.
    const bool turned = orientation >= 5;
    QImage dst(int(turned ? h : w), int(turned ? w : h), src.format());
    if (dst.isNull())
        throw PictureError(u"Obrázok je na otočenie priveľký."_s);

    // Upright pixel (x, y) is stored pixel (x0 + x*dxx + y*dxy, y0 + x*dyx + y*dyy).
    qsizetype x0 = 0, y0 = 0, dxx = 1, dxy = 0, dyx = 0, dyy = 1;
    switch (orientation) {
    case 2:
        x0 = w - 1, dxx = -1;
        break;
    case 3:
        x0 = w - 1, y0 = h - 1, dxx = -1, dyy = -1;
        break;
    case 4:
        y0 = h - 1, dyy = -1;
        break;
    case 5:
        dxx = 0, dxy = 1, dyx = 1, dyy = 0;
        break;
    case 6:
        // E.g. a 4×3 stored picture becomes 3×4; upright (0, 0) is stored (0, 2), and moving right
        // climbs stored column 0.
        y0 = h - 1, dxx = 0, dxy = 1, dyx = -1, dyy = 0;
        break;
    case 7:
        x0 = w - 1, y0 = h - 1, dxx = 0, dxy = -1, dyx = -1, dyy = 0;
        break;
    case 8:
        x0 = w - 1, dxx = 0, dxy = -1, dyx = 1, dyy = 0;
        break;
    }
    const auto* base = reinterpret_cast<const quint32*>(src.constBits());
    // The stride in pixels, so steps and offsets index whole words even when rows are padded.
    const qsizetype stride = src.bytesPerLine() / 4;
    const qsizetype stepX = dxx + dyx * stride; // source step for one upright pixel right
    const qsizetype stepY = dxy + dyy * stride; // and for one upright row down
    const qsizetype dw = dst.width(), dh = dst.height();
    // In tiles, so that the columns a quarter turn reads stay in the cache.
    constexpr qsizetype kTile = 64;
    for (qsizetype ty = 0; ty < dh; ty += kTile) {
        const qsizetype yEnd = std::min(dh, ty + kTile);
        for (qsizetype tx = 0; tx < dw; tx += kTile) {
            const qsizetype xEnd = std::min(dw, tx + kTile);
            for (qsizetype y = ty; y < yEnd; ++y) {
                auto* out = reinterpret_cast<quint32*>(dst.scanLine(int(y)));
                // The source index of this row's first pixel in the tile, advanced by stepX for
                // each pixel.
                qsizetype in = x0 + y0 * stride + tx * stepX + y * stepY;
                for (qsizetype x = tx; x < xEnd; ++x, in += stepX)
                    out[x] = base[in];
            }
        }
    }
    return dst;
}

} // namespace kalvenor::picture
