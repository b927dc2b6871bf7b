/*
 * Builds and takes apart test pictures and files for the picture tests. fileBytes and putFile move
 * bytes to and from disk, quarters and photoLike draw synthetic images, and quarterColours checks
 * a decoded quarters image. segments and withOrientation walk and patch a JPEG's marker segments.
 * The functions share no state: quarters and quarterColours agree only through the four colour
 * constants, and withOrientation inserts its segment straight after the first two bytes, where
 * segments starts reading.
 */
#include "picturebytes.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace kalvenor::test {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed open or a short write stops the whole test run with qFatal, so no test goes on with
    // a half-written input.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Odd sizes give the right and bottom halves the extra pixel: width 5 puts columns 2
            // to 4 on the right.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const QColor& c =
                bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
            image.setPixel(x, y, c.rgb());
        }
    return image;
}

std::vector<QColor> quarterColours(const QImage& image)
{
    const int w = image.width(), h = image.height();
    // Samples the centre of each quarter; for a 100 by 60 image these are (25,15), (75,15),
    // (25,45) and (75,45).
    const QPoint middles[] = {
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    std::vector<QColor> out;
    for (const QPoint& p : middles) {
        const QColor c = image.pixelColor(p);
        QColor found(Qt::black);
        // A colour matches when its red, green and blue differences add up to under 40. The four
        // reference colours lie far more than 80 apart, so at most one can match.
        for (const QColor& k : {kTopLeft, kTopRight, kBottomLeft, kBottomRight})
            if (std::abs(c.red() - k.red()) + std::abs(c.green() - k.green()) +
                    std::abs(c.blue() - k.blue()) <
                40)
                found = k;
        out.push_back(found);
    }
    return out;
}

QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::vector<double> across(static_cast<size_t>(width)), down(static_cast<size_t>(height));
    for (int x = 0; x < width; ++x)
        across[size_t(x)] = std::sin(x * 0.013);
    for (int y = 0; y < height; ++y)
        down[size_t(y)] = std::cos(y * 0.011);
    // The fixed seed makes each call with the same size draw the same picture.
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Takes the top four bits of the linear congruential state, 0 to 15, and shifts them
            // to noise from -8 to 7.
            const int n = int(noise >> 28) - 8;
            const double s = across[size_t(x)] * down[size_t(y)];
            // Red follows the sine-cosine product (28 to 228 before noise), green ramps left to
            // right, and blue ramps top to bottom plus a step of 0, 20 or 40 that changes every 7
            // columns and every 5 rows. clamp keeps each channel within 0 to 255.
            line[x] = qRgb(std::clamp(int(128 + 100 * s) + n, 0, 255),
                           std::clamp(x * 255 / width + n, 0, 255),
                           std::clamp(y * 255 / height + ((x / 7 + y / 5) % 3) * 20, 0, 255));
        }
    }
    return image;
}

std::vector<Segment> segments(const QByteArray& jpeg)
{
    std::vector<Segment> out;
    // Starts past the two-byte start-of-image marker, and stops at the first byte that is not 0xFF
    // or when fewer than four bytes remain.
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        Segment s;
        s.at = i;
        s.marker = uchar(jpeg[i + 1]);
        // The big-endian length counts its own two bytes but not the marker. FF E0 00 10 gives
        // length 16, a 14-byte payload, and the next segment 18 bytes on; a payload cut short by
        // the end of the data is kept as far as it goes.
        const int length = uchar(jpeg[i + 2]) << 8 | uchar(jpeg[i + 3]);
        s.payload = jpeg.mid(i + 4, length - 2);
        out.push_back(s);
        // 0xDA starts the entropy-coded scan data, which is not laid out as segments, so the walk
        // ends after it.
        if (s.marker == 0xDA)
            break;
        i += 2 + length;
    }
    return out;
}

QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool bigEndian)
{
    // Writes the low 16 bits of v in the chosen byte order.
    const auto u16 = [&](int v) {
        const char b[] = {char(bigEndian ? v >> 8 : v), char(bigEndian ? v : v >> 8)};
        return QByteArray(b, 2);
    };
    const auto u32 = [&](int v) -> QByteArray {
        return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
    };
    // TIFF header: the byte-order mark, the number 42 and offset 8, where IFD0 follows at once.
    QByteArray tiff = bigEndian ? QByteArray("MM") : QByteArray("II");
    tiff += u16(42) + u32(8);
    // IFD0: an unrelated entry, the orientation, no next IFD.
    tiff += u16(2);
    // Entry layout: tag, type, count, then a 4-byte value field. "Cam" with its terminating zero
    // fills that field as four ASCII bytes.
    tiff += u16(0x010F) + u16(2) + u32(4) + QByteArray("Cam", 4);
    // The orientation is a single SHORT, so it fills the first two bytes of the value field and a
    // zero pads the rest.
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
    tiff += u32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The TIFF block is 38 bytes, so the payload is 44 and the length field, which counts itself,
    // is 46.
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

} // namespace kalvenor::test
