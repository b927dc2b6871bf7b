/*
 * Tests reading, writing, scaling and turning pictures, with byte-level checks on the JPEG files
 * produced. Helpers from picturebytes.h build test images and split JPEG data into segments, and
 * expectStoredJpeg checks any stored JPEG for one baseline 8-bit three-component frame with
 * libjpeg's quality-90 tables and a decodable size. Each file test works in its own scratch
 * directory, writing bytes with putFile and reading results with fileBytes. refusal turns a
 * PictureError into its user message, so a case can look for expected words and the file name in
 * it.
 */
#include "picture/bitmap.h"
#include "picture/jpeg.h"
#include "picture/orientation.h"
#include "picture/photo.h"
#include "picture/picture.h"

#include "picturebytes.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// The message of the picture error fn throws ("(no error)" when it does not).
QString refusal(const std::function<void()>& fn)
{
    // Only PictureError is caught; any other exception propagates out of refusal.
    try {
        fn();
    } catch (const PictureError& e) {
        return e.userMessage();
    }
    return u"(no error)"_s;
}

// libjpeg's tables for quality 90: the example tables of the JPEG standard
// (Annex K) scaled by 20 %, in natural order.
std::array<int, 64> quality90(const std::array<int, 64>& base)
{
    std::array<int, 64> out{};
    for (int i = 0; i < 64; ++i)
        out[i] = std::clamp((base[i] * 20 + 50) / 100, 1, 255);
    return out;
}
constexpr std::array<int, 64> kLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Position in natural order of the k-th value of a DQT segment (zigzag order).
constexpr std::array<int, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Checks a stored JPEG file: baseline frame (SOF0, no other), 8 bits, three
// components of the given size, and libjpeg's quality-90 tables.
void expectStoredJpeg(const QByteArray& jpeg, QSize size)
{
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    std::map<int, std::array<int, 64>> tables;
    int frames = 0;
    for (const Segment& s : segments(jpeg)) {
        // Markers C1 to CF are the other frame types, except C4 (Huffman tables), C8 (reserved)
        // and CC (arithmetic conditioning), which are not frames.
        if (s.marker >= 0xC1 && s.marker <= 0xCF && s.marker != 0xC4 && s.marker != 0xC8 &&
            s.marker != 0xCC)
            ADD_FAILURE() << "a frame that is not baseline: " << std::hex << s.marker;
        if (s.marker == 0xC0) {
            ++frames;
            // The payload starts after the length: precision, then height and width as big-endian
            // 16-bit values, then the component count.
            EXPECT_EQ(int(uchar(s.payload[0])), 8);
            EXPECT_EQ(uchar(s.payload[1]) << 8 | uchar(s.payload[2]), size.height());
            EXPECT_EQ(uchar(s.payload[3]) << 8 | uchar(s.payload[4]), size.width());
            EXPECT_EQ(int(uchar(s.payload[5])), 3);
        }
        if (s.marker == 0xDB)
            for (qsizetype i = 0; i + 65 <= s.payload.size(); i += 65) {
                EXPECT_EQ(uchar(s.payload[i]) >> 4, 0) << "8-bit table values";
                std::array<int, 64> t{};
                for (int k = 0; k < 64; ++k)
                    t[kZigzag[k]] = uchar(s.payload[i + 1 + k]);
                // A later table with the same id replaces the earlier one.
                tables[uchar(s.payload[i]) & 0x0F] = t;
            }
    }
    EXPECT_EQ(frames, 1);
    // A table never sent is added here by operator[] with value-initialised entries and so does
    // not match.
    EXPECT_EQ(tables[0], quality90(kLuminance));
    EXPECT_EQ(tables[1], quality90(kChrominance));
    EXPECT_EQ(jpeg::decode(jpeg).size(), size);
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(StoredPhoto, SizesOfTheJpegFilesStored)
{
    struct Case {
        QSize source, photo, thumbnail;
    };
    // The photo fits 800 × 600 and the thumbnail 200 × 150 by the zmen rule: 3000 × 4000 gives 450
    // × 600 and 3000·150/4000 = 112 wide; 640 × 480 is enlarged; 1000 × 900 keeps the landscape
    // width limit, 720 and 180 high.
    const Case cases[] = {
        {{4000, 3000}, {800, 600}, {200, 150}}, {{3000, 4000}, {450, 600}, {112, 150}},
        {{1000, 1000}, {600, 600}, {150, 150}}, {{640, 480}, {800, 600}, {200, 150}},
        {{1000, 900}, {800, 720}, {200, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.width());
        const StoredPhoto stored = storedPhoto(photoLike(c.source.width(), c.source.height()));
        expectStoredJpeg(stored.foto, c.photo);
        expectStoredJpeg(stored.fotoMini, c.thumbnail);
    }
}

TEST(Zmen, EachTargetPixelIsTheSourcePixelUnderItsCentre)
{
    // Small cases by hand: 3 → 2 takes columns 0 and 2; 2 → 4 doubles each.
    QImage three(3, 3, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            three.setPixel(x, y, qRgb(x * 100, y * 100, 7));
    const QImage two = zmen(2, 2, three); // square: height limit 2, width 2
    ASSERT_EQ(two.size(), QSize(2, 2));
    // Target column x takes source column (2x + 1)·3 / 4: 0 for x = 0, 2 for x = 1; rows likewise.
    EXPECT_EQ(two.pixel(0, 0), qRgb(0, 0, 7));
    EXPECT_EQ(two.pixel(1, 0), qRgb(200, 0, 7));
    EXPECT_EQ(two.pixel(1, 1), qRgb(200, 200, 7));
    QImage pair(2, 1, QImage::Format_RGB32);
    pair.setPixel(0, 0, qRgb(255, 0, 0));
    pair.setPixel(1, 0, qRgb(0, 0, 255));
    // Landscape, so width 4 and height 1·4/2 = 2; columns 0 and 1 map to 2/8 = 0 and 6/8 = 0,
    // columns 2 and 3 to 1.
    const QImage four = zmen(4, 100, pair);
    ASSERT_EQ(four.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(
            (std::array{four.pixel(0, y), four.pixel(1, y), four.pixel(2, y), four.pixel(3, y)}),
            (std::array<QRgb, 4>{qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255),
                                 qRgb(0, 0, 255)}));

    // Every pixel of a reduction and of an enlargement, against the rule.
    for (const QSize size : {QSize(1237, 911), QSize(97, 130)}) {
        QImage source(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                source.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 4));
        // 1237 × 911 is reduced to 800 wide; 97 × 130, portrait, is enlarged to 600 high.
        const QImage target = zmen(800, 600, source);
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                // The source pixel under the target pixel's centre, (x + ½)·W / w rounded down, in
                // 64-bit integers.
                const qint64 sx = (2 * x + 1) * qint64(size.width()) / (2 * target.width());
                const qint64 sy = (2 * y + 1) * qint64(size.height()) / (2 * target.height());
                wrong += target.pixel(x, y) != source.pixel(int(sx), int(sy));
            }
        EXPECT_EQ(wrong, 0) << size.width();
    }
}

TEST(PictureFile, TheLastThreeCharactersChooseBitmapOrJpeg)
{
    const QString dir = scratchDir(u"picture-names"_s);
    const QImage image = quarters(40, 30);
    const QByteArray jpegBytes = jpeg::encode(image);
    const QByteArray bmpBytes = bitmap::encode(image);
    struct Case {
        QString name;
        bool bitmap;
    };
    // Only the last three characters count, in any case: dbmp, with no dot, is a bitmap, while
    // f.jpeg, bez and h.png are all read as JPEG.
    const Case cases[] = {
        {u"a.bmp"_s, true},  {u"b.BMP"_s, true},  {u"c.Bmp"_s, true},
        {u"dbmp"_s, true},   {u"e.jpg"_s, false}, {u"f.jpeg"_s, false},
        {u"g.JPG"_s, false}, {u"bez"_s, false},   {u"h.png"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = dir + u'/' + c.name;
        EXPECT_EQ(picture::isBitmapName(path), c.bitmap);
        putFile(path, c.bitmap ? bmpBytes : jpegBytes);
        const picture::Picture p = picture::readFile(path);
        EXPECT_EQ(p.image.size(), QSize(40, 30));
        EXPECT_EQ(quarterColours(p.image), quarterColours(image));
        // A JPEG keeps its file; a bitmap has none.
        EXPECT_EQ(p.jpegFile, c.bitmap ? QByteArray() : jpegBytes);

        // The other kind of data under the same name is refused, naming the file.
        putFile(path, c.bitmap ? jpegBytes : bmpBytes);
        // The message must name the file and contain the phrase for the kind its name asked for.
        const QString message = refusal([&] { picture::readFile(path); });
        EXPECT_TRUE(message.contains(c.name)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.bitmap ? u"ako obrázok BMP"_s : u"ako obrázok JPEG"_s))
            << message.toStdString();
    }
}

TEST(PictureFile, WritingKeepsAJpegReadAndAddsNoExtension)
{
    const QString dir = scratchDir(u"picture-write"_s);
    // Quality 75, not the 90 used when encoding, so equal bytes below show the read file was kept
    // rather than encoded again.
    const QByteArray original = jpeg::encode(quarters(64, 48), 75);
    putFile(dir + u"/in.jpg"_s, original);
    const picture::Picture read = picture::readFile(dir + u"/in.jpg"_s);

    // JPEG under any name but *bmp: the bytes as read, no extension added.
    for (const QString& name : {u"out.jpg"_s, u"out"_s, u"out.png"_s}) {
        picture::writeFile(dir + u'/' + name, read);
        EXPECT_EQ(fileBytes(dir + u'/' + name), original) << name.toStdString();
    }
    // Names are used as given: no .jpg is appended and a name not ending in bmp never gets a
    // bitmap.
    EXPECT_FALSE(QFile::exists(dir + u"/out.jpg.jpg"_s));
    EXPECT_FALSE(QFile::exists(dir + u"/out.bmp"_s));

    // A bitmap of the same picture.
    picture::writeFile(dir + u"/out.BMP"_s, read);
    const QImage written = bitmap::decode(fileBytes(dir + u"/out.BMP"_s));
    // The bitmap holds the read pixels as RGB32.
    EXPECT_EQ(written, read.image.convertToFormat(QImage::Format_RGB32));

    // A picture read from a bitmap is encoded at quality 90.
    const picture::Picture fromBitmap = picture::readFile(dir + u"/out.BMP"_s);
    // A picture read from a bitmap has no JPEG bytes, so writeFile encodes; again has no extension
    // and still becomes a JPEG.
    picture::writeFile(dir + u"/again"_s, fromBitmap);
    const QByteArray again = fileBytes(dir + u"/again"_s);
    expectStoredJpeg(again, QSize(64, 48));

    // Nothing to save: a clear message, the earlier file stays.
    const QString message = refusal([&] { picture::writeFile(dir + u"/out"_s, {}); });
    EXPECT_EQ(message, u"Nie je zobrazený žiadny obrázok na uloženie."_s) << message.toStdString();
    EXPECT_EQ(fileBytes(dir + u"/out"_s), original);

    // A file that cannot be written: an error naming it.
    putFile(dir + u"/subor"_s, "x");
    try {
        picture::writeFile(dir + u"/subor/vnutri.jpg"_s, read);
        ADD_FAILURE() << "writing succeeded";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.userMessage().contains(u"vnutri.jpg"_s));
    }
}

TEST(PictureFile, ADamagedOrForeignFileIsRefusedWithAMessage)
{
    const QString dir = scratchDir(u"picture-bad"_s);
    const QByteArray good = jpeg::encode(photoLike(320, 240));
    const QByteArray goodBmp = bitmap::encode(quarters(20, 10));

    // s.at is where the segment's marker starts: after marker, length and precision byte, the
    // height is at offset 5 and the width at 7; 0xFDE8 is 65000.
    QByteArray huge = good; // the frame header declares 65000 × 65000
    for (const Segment& s : segments(good))
        if (s.marker == 0xC0)
            for (int k : {5, 7})
                huge[s.at + k] = char(0xFD), huge[s.at + k + 1] = char(0xE8);
    QByteArray twelveBit = good;
    for (const Segment& s : segments(good))
        if (s.marker == 0xC0)
            twelveBit[s.at + 4] = 12;
    QByteArray garbage = good; // bytes that do not belong between two markers
    // Inserted just before the last segment's marker, so the bytes stand between two markers.
    garbage.insert(segments(good).back().at, QByteArray("\x12\x34\x56", 3));
    QByteArray offsetPastEnd = goodBmp;
    // Bytes 10 and 11 are the low half of the little-endian offset of the BMP pixel data, now
    // 0x1000, past the end of this small file.
    offsetPastEnd[10] = char(0x00), offsetPastEnd[11] = char(0x10);

    struct Case {
        QString name;
        QByteArray bytes;
        QString says;
    };
    // Cuts at 60 % and at 200 bytes both count as incomplete, as does the bitmap short by 40
    // bytes.
    const Case cases[] = {
        {u"obrovsky.jpg"_s, huge, u"priveľa bodov (65000 × 65000)"_s},
        {u"polovica.jpg"_s, good.left(good.size() * 6 / 10), u"neúplný"_s},
        {u"hlavicka.jpg"_s, good.left(200), u"neúplný"_s},
        {u"obrazok.png.jpg"_s, png(quarters(20, 10)), u"nie sú obrázok JPEG"_s},
        {u"prazdny.jpg"_s, QByteArray(), u"nie sú obrázok JPEG"_s},
        {u"dvanast.jpg"_s, twelveBit, u"12-bitové"_s},
        {u"smeti.jpg"_s, garbage, u"poškodený"_s},
        {u"posun.bmp"_s, offsetPastEnd, u"mimo súboru"_s},
        {u"kratky.bmp"_s, goodBmp.left(goodBmp.size() - 40), u"neúplný"_s},
        {u"jpeg.bmp"_s, good, u"nie sú obrázok BMP"_s},
    };
    for (const Case& c : cases) {
        const QString path = dir + u'/' + c.name;
        putFile(path, c.bytes);
        const QString message = refusal([&] { picture::readFile(path); });
        EXPECT_TRUE(message.contains(c.says) && message.contains(c.name))
            << c.name.toStdString() << ": " << message.toStdString();
    }
}

TEST(PictureFile, OversizedFilesAreRefusedBeforeTheyAreRead)
{
    const QString dir = scratchDir(u"picture-size"_s);
    // Sparse files: nothing of them is ever read.
    struct Case {
        QString name;
        qint64 size;
        QString says;
    };
    // Each size is one byte over its limit.
    const Case cases[] = {
        {u"velky.jpg"_s, kMaxJpegFileBytes + 1, u"väčší ako 64 MB"_s},
        {u"velky.bmp"_s, kMaxBitmapFileBytes + 1, u"120 miliónmi bodov"_s},
    };
    for (const Case& c : cases) {
        QFile f(dir + u'/' + c.name);
        // resize extends the file without writing data, so only a size check made before reading
        // can pass this case.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(c.size));
        f.close();
        const QString message = refusal([&] { picture::readFile(f.fileName()); });
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
    }
    // The codecs refuse such data themselves too.
    QByteArray big(kMaxJpegFileBytes + 1, '\0');
    big[0] = char(0xFF), big[1] = char(0xD8);
    EXPECT_TRUE(refusal([&] { jpeg::decode(big); }).contains(u"64 MB"_s));
}

TEST(Jpeg, TooManyScansAreRefused)
{
    // The first scan of a baseline file repeated: 100 scans pass the count, 101 do not.
    const QByteArray good = jpeg::encode(photoLike(16, 16));
    // The last segment is taken as the start of the scan; scan holds the bytes from there to just
    // before EOI.
    const qsizetype sos = segments(good).back().at;
    const qsizetype eoi = good.lastIndexOf("\xFF\xD9");
    const QByteArray scan = good.mid(sos, eoi - sos);
    for (int scans : {100, 101}) {
        const QByteArray bytes = good.left(sos) + scan.repeated(scans) + good.mid(eoi);
        const QString message = refusal([&] { jpeg::decode(bytes); });
        // Only 101 copies may produce the scan-count message; the 100-copy file is not refused for
        // its count.
        EXPECT_EQ(message.contains(u"priveľa prechodov"_s), scans > 100) << message.toStdString();
    }
}

TEST(Jpeg, EncodesBaselineColourFromAnyFormat)
{
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
          QImage::Format_Grayscale8, QImage::Format_Indexed8}) {
        QImage image = quarters(48, 32).convertToFormat(format);
        const QByteArray bytes = jpeg::encode(image);
        // Grayscale and indexed input must also give three components and the quality-90 tables.
        expectStoredJpeg(bytes, QSize(48, 32));
        const QImage back = jpeg::decode(bytes);
        EXPECT_EQ(back.format(), QImage::Format_RGB32);
        // decode returns RGB32, so the source is converted before its quarters are compared.
        EXPECT_EQ(quarterColours(back), quarterColours(image.convertToFormat(QImage::Format_RGB32)))
            << format;
    }
    // A null image is refused with a message.
    EXPECT_FALSE(refusal([] { jpeg::encode(QImage()); }).isEmpty());
}

TEST(Orientation, EveryExifOrientationIsTurnedUpright)
{
    const QColor R = kTopLeft, G = kTopRight, B = kBottomLeft, Y = kBottomRight;
    struct Case {
        int orientation;
        QSize size;
        std::vector<QColor> quarters; // top left, top right, bottom left, bottom right
    };
    // The camera stored a 64 × 32 picture of quarters R G / B Y.
    const Case cases[] = {
        {1, {64, 32}, {R, G, B, Y}}, {2, {64, 32}, {G, R, Y, B}}, {3, {64, 32}, {Y, B, G, R}},
        {4, {64, 32}, {B, Y, R, G}}, {5, {32, 64}, {R, B, G, Y}}, {6, {32, 64}, {B, R, Y, G}},
        {7, {32, 64}, {Y, G, B, R}}, {8, {32, 64}, {G, Y, R, B}}, {0, {64, 32}, {R, G, B, Y}},
        {9, {64, 32}, {R, G, B, Y}},
    };
    const QByteArray stored = jpeg::encode(quarters(64, 32));
    for (const Case& c : cases)
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(c.orientation);
            const QImage image = jpeg::decode(withOrientation(stored, c.orientation, bigEndian));
            EXPECT_EQ(image.size(), c.size);
            EXPECT_EQ(quarterColours(image), c.quarters);
            // The same turn on the pixels alone, exactly.
            const QImage direct = picture::upright(quarters(64, 32), c.orientation);
            EXPECT_EQ(quarterColours(direct), c.quarters);
        }
}

TEST(Orientation, MalformedExifMeansNoTurn)
{
    // Dropping the first six bytes leaves the block exifOrientation reads, which the offsets below
    // count from: 6 bytes of Exif header, 8 of TIFF header, 2 for the entry count, then 12-byte
    // entries.
    const QByteArray good = withOrientation(QByteArray("\xFF\xD8", 2), 6).mid(6);
    ASSERT_EQ(picture::exifOrientation(good), 6);
    QByteArray wrongType = good;
    wrongType[6 + 8 + 2 + 12 + 2] = 4; // LONG instead of SHORT
    QByteArray farIfd = good;
    // Byte 4 of the TIFF header begins the first-IFD offset, which this changes.
    farIfd[6 + 4] = char(0x7F);
    QByteArray oneEntry = good; // the orientation is the second entry
    // With a count of one only the first entry is read, so the orientation is never reached.
    oneEntry[6 + 8] = 1;
    const QByteArray cases[] = {
        QByteArray(), good.left(20), good.left(6 + 8 + 2 + 12),       wrongType,
        farIfd,       oneEntry,      QByteArray("Exif\0\0XX*\0", 10), good.mid(1)};
    for (const QByteArray& c : cases)
        EXPECT_EQ(picture::exifOrientation(c), 1) << c.toHex().toStdString();
}

TEST(Orientation, ACameraPictureTurnedUprightBeforeScaling)
{
    const QString dir = scratchDir(u"picture-orientation"_s);
    // 4000 × 3000 as stored, orientation 6: upright 3000 × 4000.
    const QByteArray file = withOrientation(jpeg::encode(quarters(4000, 3000)), 6);
    putFile(dir + u"/fotak.jpg"_s, file);
    const picture::Picture read = picture::readFile(dir + u"/fotak.jpg"_s);
    EXPECT_EQ(read.image.size(), QSize(3000, 4000));
    // storedPhoto scales the upright 3000 × 4000 picture to 600 high, 450 wide; the thumbnail to
    // 150 high, 112 wide.
    const StoredPhoto stored = storedPhoto(read.image);
    expectStoredJpeg(stored.foto, QSize(450, 600));
    expectStoredJpeg(stored.fotoMini, QSize(112, 150));
    // Turned by orientation 6, the stored bottom-left quarter becomes the upright top left.
    const std::vector<QColor> upright = {kBottomLeft, kTopLeft, kBottomRight, kTopRight};
    EXPECT_EQ(quarterColours(jpeg::decode(stored.foto)), upright);

    // Written back as JPEG: the file as read; as a bitmap: the upright pixels.
    picture::writeFile(dir + u"/kopia.jpg"_s, read);
    // The JPEG copy is byte for byte the file read, orientation tag included.
    EXPECT_EQ(fileBytes(dir + u"/kopia.jpg"_s), file);
    picture::writeFile(dir + u"/kopia.bmp"_s, read);
    const QImage bmp = bitmap::decode(fileBytes(dir + u"/kopia.bmp"_s));
    EXPECT_EQ(bmp.size(), QSize(3000, 4000));
    EXPECT_EQ(quarterColours(bmp), upright);
}

TEST(PictureFile, AStoredPhotoThatCannotBeDecodedShowsNothing)
{
    // fromStored gives a null picture for empty, foreign or half-cut data instead of throwing.
    EXPECT_TRUE(picture::fromStored({}).isNull());
    EXPECT_TRUE(picture::fromStored("not a picture").isNull());
    const QByteArray good = jpeg::encode(quarters(20, 10));
    EXPECT_TRUE(picture::fromStored(QByteArrayView(good).first(good.size() / 2)).isNull());
    const picture::Picture p = picture::fromStored(good);
    EXPECT_EQ(p.image.size(), QSize(20, 10));
}
