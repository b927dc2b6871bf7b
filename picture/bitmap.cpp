#include "picture/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace kalvenor::bitmap {

namespace {

constexpr qint64 kFileHeader = 14;

enum Compression : quint32 {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    Bitfields = 3, // OS/2 2.x: Huffman 1D
    Jpeg = 4,      // OS/2 2.x: RLE24
    Png = 5,
    AlphaBitfields = 6,
};

[[noreturn]] void refuse(const QString& message)
{
    throw PictureError(message);
}

quint32 u16(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 u32(const uchar* p)
{
    return u16(p) | u16(p + 2) << 16;
}

// One colour of a bit-field pixel, scaled to 8 bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel of(quint32 mask)
    {
        Channel c;
        c.mask = mask;
        if (mask) {
            c.shift = std::countr_zero(mask);
            c.bits = std::popcount(mask);
        }
        return c;
    }
    bool contiguous() const { return !mask || std::countr_one(mask >> shift) == bits; }
    uint value(quint32 pixel) const
    {
        if (!bits)
            return 0;
        const quint32 v = (pixel & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        const quint32 max = (quint32(1) << bits) - 1;
        return (v * 255 + max / 2) / max;
    }
};

enum class Kind { Core, Info, Os2 };

// Everything the header says, checked before any pixel is read.
struct Header {
    Kind kind = Kind::Info;
    qint64 offset = 0;
    qint64 width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    quint32 compression = Rgb;
    Channel red, green, blue;
    QRgb palette[256];
    qint64 stride = 0;
    bool rle() const
    {
        return kind != Kind::Core && compression != Rgb && compression != Bitfields &&
               compression != AlphaBitfields;
    }
};

QString incomplete()
{
    return u"Obrázok BMP je neúplný."_s;
}

Header readHeader(const uchar* p, qint64 n)
{
    if (n < kFileHeader + 4 || p[0] != 'B' || p[1] != 'M')
        refuse(u"Údaje nie sú obrázok BMP."_s);
    Header h;
    h.offset = u32(p + 10);
    const qint64 headerSize = u32(p + 14);
    switch (headerSize) {
    case 12:
        h.kind = Kind::Core;
        break;
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
        h.kind = Kind::Info;
        break;
    case 16:
    case 64:
        h.kind = Kind::Os2;
        break;
    default:
        refuse(u"Obrázok BMP má neznámu hlavičku (%1 bajtov)."_s.arg(headerSize));
    }
    if (n - kFileHeader < headerSize)
        refuse(incomplete());
    const uchar* info = p + kFileHeader;
    qint64 width, height;
    quint32 colours = 0;
    if (h.kind == Kind::Core) {
        width = u16(info + 4);
        height = u16(info + 6);
        h.bpp = int(u16(info + 10));
    } else {
        width = qint32(u32(info + 4));
        height = qint32(u32(info + 8));
        h.bpp = int(u16(info + 14));
        if (headerSize >= 40) {
            h.compression = u32(info + 16);
            colours = u32(info + 32);
        }
    }
    // (The number of planes is ignored: some writers put nonsense there.)
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        refuse(u"Obrázok BMP má neplatné rozmery (%1 × %2)."_s.arg(width).arg(height));
    h.topDown = height < 0;
    h.width = width;
    h.height = height < 0 ? -height : height;
    if (h.width * h.height > kMaxPicturePixels)
        refuse(tooManyPixelsMessage(h.width, h.height));
    switch (h.bpp) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        refuse(u"Obrázok BMP má nepodporovanú farebnú hĺbku (%1 bitov na bod)."_s.arg(h.bpp));
    }

    bool known = false;
    switch (h.compression) {
    case Rgb:
        known = true;
        break;
    case Rle8:
        known = h.bpp == 8;
        break;
    case Rle4:
        known = h.bpp == 4;
        break;
    case Bitfields:
    case AlphaBitfields:
        known = h.kind == Kind::Info && (h.bpp == 16 || h.bpp == 32);
        break;
    case Jpeg:
        known = h.kind == Kind::Os2 && h.bpp == 24; // RLE24
        break;
    }
    if (!known)
        refuse(u"Obrázok BMP má nepodporovanú kompresiu (%1) pri %2 bitoch na bod."_s
                   .arg(h.compression)
                   .arg(h.bpp));

    // Colour masks: in the header from V2 on, else right after a 40-byte one.
    qint64 tables = kFileHeader + headerSize;
    if (h.compression == Bitfields || h.compression == AlphaBitfields) {
        const uchar* masks = info + 40;
        if (headerSize == 40) {
            const qint64 size = h.compression == AlphaBitfields ? 16 : 12;
            if (n - tables < size)
                refuse(incomplete());
            masks = p + tables;
            tables += size;
        }
        h.red = Channel::of(u32(masks));
        h.green = Channel::of(u32(masks + 4));
        h.blue = Channel::of(u32(masks + 8));
    } else if (h.bpp == 16) {
        h.red = Channel::of(0x7C00), h.green = Channel::of(0x03E0), h.blue = Channel::of(0x001F);
    } else if (h.bpp == 32) {
        h.red = Channel::of(0xFF0000), h.green = Channel::of(0xFF00), h.blue = Channel::of(0xFF);
    }
    if (h.bpp == 16 || h.bpp == 32) {
        const quint64 limit = h.bpp == 16 ? 0xFFFF : 0xFFFFFFFF;
        const Channel* cs[] = {&h.red, &h.green, &h.blue};
        bool valid = (h.red.mask | h.green.mask | h.blue.mask) != 0 &&
                     !(h.red.mask & h.green.mask) && !(h.red.mask & h.blue.mask) &&
                     !(h.green.mask & h.blue.mask);
        for (const Channel* c : cs)
            valid = valid && c->contiguous() && c->mask <= limit;
        if (!valid)
            refuse(u"Obrázok BMP má neplatné bitové masky farieb."_s);
    }

    if (h.offset < tables || h.offset >= n)
        refuse(u"Obrázok BMP má začiatok obrazových údajov mimo súboru."_s);

    std::fill(std::begin(h.palette), std::end(h.palette), qRgb(0, 0, 0));
    if (h.bpp <= 8) {
        const quint32 entries = quint32(1) << h.bpp;
        if (colours > entries)
            refuse(u"Obrázok BMP má neplatnú veľkosť palety (%1 farieb)."_s.arg(colours));
        const qint64 entrySize = h.kind == Kind::Core ? 3 : 4;
        // A palette shorter than declared ends where the pixels begin.
        const qint64 count =
            std::min<qint64>(colours ? colours : entries, (h.offset - tables) / entrySize);
        if (count <= 0)
            refuse(u"Obrázok BMP nemá paletu farieb."_s);
        for (qint64 i = 0; i < count; ++i) {
            const uchar* e = p + tables + i * entrySize;
            h.palette[i] = qRgb(e[2], e[1], e[0]);
        }
    }

    h.stride = (h.width * h.bpp + 31) / 32 * 4;
    if (!h.rle()) {
        // The last row's padding may be missing.
        const qint64 needed = h.stride * (h.height - 1) + (h.width * h.bpp + 7) / 8;
        if (n - h.offset < needed)
            refuse(incomplete());
    }
    return h;
}

// Runs an RLE8, RLE4 or RLE24 stream, handing each pixel inside the picture to
// put(x, row from the first stored, value); pixels outside it are dropped.
// False when the data ends before the picture does.
template <class Put> bool runLength(const uchar* p, qint64 n, const Header& h, Put put)
{
    qint64 x = 0, y = 0, i = 0;
    const auto pixel = [&](quint32 value) {
        if (x < h.width && y < h.height)
            put(x, y, value);
        ++x;
    };
    const auto rgb = [](const uchar* c) { return quint32(qRgb(c[2], c[1], c[0])); };
    while (y < h.height) {
        if (n - i < 2)
            return false;
        const uint count = p[i], code = p[i + 1];
        i += 2;
        if (count > 0) {
            // A run of count pixels of one value (RLE4: two alternating).
            quint32 values[2] = {code, code};
            if (h.bpp == 4)
                values[0] = code >> 4, values[1] = code & 0x0F;
            else if (h.bpp == 24) {
                if (n - i < 2)
                    return false;
                values[0] = values[1] = rgb(p + i - 1);
                i += 2;
            }
            if (x >= h.width) {
                x += count;
                continue;
            }
            for (uint k = 0; k < count; ++k)
                pixel(values[k & 1]);
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (n - i < 2)
                return false;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {
            // code pixels as they are, padded to a 16-bit boundary.
            const qint64 bytes = h.bpp == 4 ? (code + 1) / 2 : qint64(code) * (h.bpp / 8);
            if (n - i < bytes)
                return false;
            const uchar* in = p + i;
            for (uint k = 0; k < code; ++k) {
                if (h.bpp == 8)
                    pixel(in[k]);
                else if (h.bpp == 4)
                    pixel(k & 1 ? in[k / 2] & 0x0F : in[k / 2] >> 4);
                else
                    pixel(rgb(in + 3 * k));
            }
            i = std::min(n, i + bytes + (bytes & 1));
        }
    }
    return true;
}

} // namespace

void checkFileSize(qint64 bytes)
{
    if (bytes > kMaxBitmapFileBytes)
        refuse(u"Obrázok BMP je väčší, než môže byť obrázok so 120 miliónmi bodov (%1 MB)."_s.arg(
            bytes >> 20));
}

QImage decode(QByteArrayView data)
{
    checkFileSize(data.size());
    const auto* p = reinterpret_cast<const uchar*>(data.data());
    const qint64 n = data.size();
    const Header h = readHeader(p, n);
    const uchar* pixels = p + h.offset;
    const qint64 available = n - h.offset;
    // A compressed picture must run to its end before memory is taken for it.
    if (h.rle() && !runLength(pixels, available, h, [](qint64, qint64, quint32) {}))
        refuse(incomplete());

    QImage image(int(h.width), int(h.height), QImage::Format_RGB32);
    if (image.isNull())
        refuse(u"Obrázok BMP je na spracovanie priveľký."_s);
    const auto row = [&](qint64 stored) {
        return reinterpret_cast<QRgb*>(
            image.scanLine(int(h.topDown ? stored : h.height - 1 - stored)));
    };
    if (h.rle()) {
        // Pixels the stream skips keep the first palette colour (black for RLE24).
        image.fill(h.bpp == 24 ? qRgb(0, 0, 0) : h.palette[0]);
        if (h.bpp == 24)
            runLength(pixels, available, h, [&](qint64 x, qint64 y, quint32 v) { row(y)[x] = v; });
        else
            runLength(pixels, available, h,
                      [&](qint64 x, qint64 y, quint32 v) { row(y)[x] = h.palette[v & 0xFF]; });
        return image;
    }
    for (qint64 y = 0; y < h.height; ++y) {
        const uchar* in = pixels + y * h.stride;
        QRgb* out = row(y);
        switch (h.bpp) {
        case 1:
        case 2:
        case 4:
        case 8: {
            const int perByte = 8 / h.bpp;
            const uint mask = (1u << h.bpp) - 1;
            for (qint64 x = 0; x < h.width; ++x) {
                const int shift = 8 - h.bpp * int(x % perByte + 1);
                out[x] = h.palette[(in[x / perByte] >> shift) & mask];
            }
            break;
        }
        case 16:
        case 32:
            for (qint64 x = 0; x < h.width; ++x) {
                const quint32 v = h.bpp == 16 ? u16(in + 2 * x) : u32(in + 4 * x);
                out[x] = qRgb(int(h.red.value(v)), int(h.green.value(v)), int(h.blue.value(v)));
            }
            break;
        case 24:
            for (qint64 x = 0; x < h.width; ++x)
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            break;
        }
    }
    return image;
}

QByteArray encode(const QImage& image)
{
    if (image.isNull())
        refuse(u"Obrázok je prázdny."_s);
    const QImage src = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    const qint64 w = src.width(), h = src.height();
    const qint64 stride = (w * 3 + 3) / 4 * 4;
    const qint64 pixelBytes = stride * h;
    const qint64 total = kFileHeader + 40 + pixelBytes;
    if (total > std::numeric_limits<qint32>::max())
        refuse(u"Obrázok je priveľký na zápis ako BMP."_s);
    QByteArray out(total, '\0');
    auto* p = reinterpret_cast<uchar*>(out.data());
    const auto put16 = [&](qint64 at, quint32 v) { p[at] = uchar(v), p[at + 1] = uchar(v >> 8); };
    const auto put32 = [&](qint64 at, quint32 v) { put16(at, v), put16(at + 2, v >> 16); };
    p[0] = 'B', p[1] = 'M';
    put32(2, quint32(total));
    put32(10, kFileHeader + 40);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h)); // bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(pixelBytes));
    put32(38, 2835); // 72 dpi
    put32(42, 2835);
    for (qint64 y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(int(y)));
        uchar* o = p + kFileHeader + 40 + (h - 1 - y) * stride;
        for (qint64 x = 0; x < w; ++x, o += 3) {
            o[0] = uchar(qBlue(in[x]));
            o[1] = uchar(qGreen(in[x]));
            o[2] = uchar(qRed(in[x]));
        }
    }
    return out;
}

} // namespace kalvenor::bitmap
