/*
 * Exercises the BMP reader and writer by assembling files field by field with Bmp, decoding them
 * and comparing the pixels, listed top row first. An encode-then-decode round trip checks the row
 * padding and the file size. Table-driven cases cover palette depths, 16- and 32-bit masks, and
 * RLE8 and RLE4 runs clipped to the picture. Malformed headers must throw a PictureError whose
 * user message names the fault, and every truncated prefix of a valid RLE4 file must be refused.
 */
#include "picture/bitmap.h"

#include "picturebytes.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

// A Windows bitmap file put together field by field.
struct Bmp {
    // 12 selects the core header with 16-bit width and height and no compression fields. Any other
    // size gets the 40-byte field layout, cut or zero-padded to this size.
    quint32 headerSize = 40;
    qint32 width = 2, height = 2;
    quint16 bpp = 24;
    quint32 compression = 0;
    quint32 colours = 0;
    QByteArray extra; // masks after a 40-byte header, then the palette
    QByteArray pixels;
    qint64 offset = -1; // right after extra when -1

    // Produces the 14-byte file header ("BM", file size, a zero reserved word, pixel offset), then
    // the info header, extra and pixels, all little-endian. With the defaults the offset is 14 +
    // 40 + 0 = 54.
    QByteArray bytes() const
    {
        // Keeps the low 16 bits of v, low byte first.
        const auto u16 = [](quint32 v) {
            const char b[] = {char(v), char(v >> 8)};
            return QByteArray(b, 2);
        };
        const auto u32 = [&](quint32 v) -> QByteArray { return u16(v & 0xFFFF) + u16(v >> 16); };
        QByteArray info = u32(headerSize);
        if (headerSize == 12) {
            info += u16(quint32(width)) + u16(quint32(height)) + u16(1) + u16(bpp);
        } else {
            info += u32(quint32(width)) + u32(quint32(height)) + u16(1) + u16(bpp);
            // The image-size field is set to the length of pixels whatever the dimensions, and
            // 2835 fills both resolution fields.
            info += u32(compression) + u32(quint32(pixels.size())) + u32(2835) + u32(2835);
            info += u32(colours) + u32(0);
        }
        // A 108-byte V4 header is zero past its first 40 bytes, so its masks stay zero until the
        // test writes them. headerSize 20 cuts the 40 bytes down to 20. For 12 the core fields
        // already make 4 + 2 + 2 + 2 + 2 = 12 bytes.
        info.resize(headerSize, '\0');
        const qint64 start = 14 + info.size() + extra.size();
        const qint64 at = offset < 0 ? start : offset;
        // The size field counts from the offset, so with an explicit offset it is that offset plus
        // the pixels, not the real length of the bytes.
        QByteArray out = "BM" + u32(quint32(at + pixels.size())) + u32(0) + u32(quint32(at));
        return out + info + extra + pixels;
    }
};

// Each entry is blue, green, red and a zero byte, the 4-byte form used after a 40-byte header; the
// core-header case writes its 3-byte entries by hand.
QByteArray palette(std::initializer_list<QRgb> colours)
{
    QByteArray out;
    for (QRgb c : colours)
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    return out;
}

// Little-endian 32-bit words. A stored row of up to four bytes fits one word, so the row's first
// byte is the value's low byte.
QByteArray u32s(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (quint32 v : values)
        out.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24));
    return out;
}

// Returns the PictureError's user message, or "(decoded)" when decode succeeds; any other
// exception passes through.
QString refusal(const QByteArray& bytes)
{
    try {
        bitmap::decode(bytes);
    } catch (const PictureError& e) {
        return e.userMessage();
    }
    return u"(decoded)"_s;
}

// Row by row from the top, the order the expected vectors use.
std::vector<QRgb> pixels(const QImage& image)
{
    std::vector<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

const QRgb kBlack = qRgb(0, 0, 0), kWhite = qRgb(255, 255, 255), kRed = qRgb(255, 0, 0),
           kBlue = qRgb(0, 0, 255);

} // namespace

TEST(Bitmap, WritesAndReadsBackEveryPixel)
{
    // Odd widths exercise the row padding.
    for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(130, 41)}) {
        QImage image = test::photoLike(size.width(), size.height());
        const QByteArray bytes = bitmap::encode(image);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // 54 header bytes plus rows of 3 bytes a pixel, padded to a multiple of 4. Width 7 gives
        // 21 bytes padded to 24, and 3 rows make 72, so the file is 126 bytes.
        EXPECT_EQ(bytes.size(), 54 + (size.width() * 3 + 3) / 4 * 4 * size.height());
        EXPECT_EQ(bitmap::decode(bytes), image) << size.width();
    }
}

TEST(Bitmap, DepthsPalettesAndMasks)
{
    struct Case {
        const char* what;
        Bmp bmp;
        std::vector<QRgb> expected; // top row first
    };
    // In the 1-bit case the bottom row is 0x40; read from the high bit it gives indices 0 and 1,
    // black then white, and the top row 0x80 gives white then black. In the 4-bit case colours = 2
    // limits the palette to two entries, so index 15 in the top row comes out black.
    const Case cases[] = {
        // Bottom-up: the first stored row is the picture's bottom row.
        {"24 bits",
         {.pixels = QByteArray("\0\0\xFF\xFF\xFF\xFF\0\0"
                               "\0\0\0\xFF\0\0\0\0",
                               16)},
         {kBlack, kBlue, kRed, kWhite}},
        {"24 bits top-down",
         {.height = -2,
          .pixels = QByteArray("\0\0\xFF\xFF\xFF\xFF\0\0"
                               "\0\0\0\xFF\0\0\0\0",
                               16)},
         {kRed, kWhite, kBlack, kBlue}},
        {"1 bit",
         {.bpp = 1, .extra = palette({kBlack, kWhite}), .pixels = u32s({0x40, 0x80})},
         {kWhite, kBlack, kBlack, kWhite}},
        {"2 bits",
         {.bpp = 2, .extra = palette({kBlack, kWhite, kRed, kBlue}), .pixels = u32s({0xE4, 0x1B})},
         {kBlack, kWhite, kBlue, kRed}},
        {"4 bits, short palette, index past it black",
         {.bpp = 4, .colours = 2, .extra = palette({kRed, kWhite}), .pixels = u32s({0x10, 0xF0})},
         {kBlack, kRed, kWhite, kRed}},
        {"8 bits, core header and 3-byte palette",
         {.headerSize = 12,
          .bpp = 8,
          .extra = QByteArray("\0\0\xFF\xFF\xFF\xFF", 6),
          .pixels = u32s({0x0001, 0x0100})},
         {kRed, kWhite, kWhite, kRed}},
        {"16 bits 5-5-5",
         {.bpp = 16, .pixels = u32s({0x7FFF7C00, 0x0000001F})},
         {kBlue, kBlack, kRed, kWhite}},
        {"16 bits 5-6-5 bit fields",
         {.bpp = 16,
          .compression = 3,
          .extra = u32s({0xF800, 0x07E0, 0x001F}),
          .pixels = u32s({0x001FF800, 0xFFFF0000})},
         {kBlack, kWhite, kRed, kBlue}},
        {"32 bits, masks in a V4 header, alpha ignored",
         {.headerSize = 108,
          .bpp = 32,
          .compression = 3,
          .pixels = u32s({0x00FF0000, 0xFFFFFFFF, 0x000000FF, 0x80000000})},
         {kBlue, kBlack, kRed, kWhite}},
    };
    for (const Case& c : cases) {
        Bmp bmp = c.bmp;
        // The V4 masks sit right after the header's first 40 bytes, at file offset 14 + 40, and
        // are written over the zeros that bytes() left there. The fourth word is the alpha mask,
        // whose bits do not reach the result. This path has no catch, so a PictureError ends the
        // test.
        if (bmp.headerSize == 108) {
            QByteArray bytes = bmp.bytes();
            bytes.replace(14 + 40, 16, u32s({0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}));
            EXPECT_EQ(pixels(bitmap::decode(bytes)), c.expected) << c.what;
            continue;
        }
        try {
            EXPECT_EQ(pixels(bitmap::decode(bmp.bytes())), c.expected) << c.what;
        } catch (const PictureError& e) {
            // ADD_FAILURE records the case and lets the loop go on to the rest.
            ADD_FAILURE() << c.what << ": " << e.message().toStdString();
        }
    }
}

TEST(Bitmap, RunLengthStaysInsideThePicture)
{
    // Index 0 is black, 1 is white and 2 is red.
    const QByteArray pal = palette({kBlack, kWhite, kRed});
    struct Case {
        const char* what;
        quint32 compression;
        quint16 bpp;
        QByteArray data;
        std::vector<QRgb> expected; // 3 × 2, top row first
    };
    // In the cut-run case the first pair asks for 255 pixels of index 2, which fill only the
    // bottom row's three. 00 00 ends the row, the next run fills the top row with white, and 00 01
    // ends the picture.
    const Case cases[] = {
        // Bottom row: a run of two whites and one red; the end leaves the top row black.
        {"RLE8",
         1,
         8,
         QByteArray("\x02\x01\x01\x02\x00\x00\x00\x01", 8),
         {kBlack, kBlack, kBlack, kWhite, kWhite, kRed}},
        {"RLE8 with absolute pixels",
         1,
         8,
         QByteArray("\x00\x03\x02\x01\x02\x00"
                    "\x00\x00"
                    "\x01\x00\x01\x01\x01\x00"
                    "\x00\x01",
                    16),
         {kBlack, kWhite, kBlack, kRed, kWhite, kRed}},
        {"a run past the row's end is cut",
         1,
         8,
         QByteArray("\xFF\x02\x00\x00\xFF\x01\x00\x01", 8),
         {kWhite, kWhite, kWhite, kRed, kRed, kRed}},
        {"a delta out of the picture ends it",
         1,
         8,
         QByteArray("\x01\x02\x00\x02\xFF\xFF\x01\x01\x00\x01", 10),
         {kBlack, kBlack, kBlack, kRed, kBlack, kBlack}},
        {"RLE4 alternates",
         2,
         4,
         QByteArray("\x03\x12\x00\x00\x03\x21\x00\x01", 8),
         {kRed, kWhite, kRed, kWhite, kRed, kWhite}},
    };
    for (const Case& c : cases) {
        // Height keeps its default of 2, so each case is a 3 × 2 picture.
        Bmp bmp{
            .width = 3, .bpp = c.bpp, .compression = c.compression, .extra = pal, .pixels = c.data};
        try {
            EXPECT_EQ(pixels(bitmap::decode(bmp.bytes())), c.expected) << c.what;
        } catch (const PictureError& e) {
            ADD_FAILURE() << c.what << ": " << e.message().toStdString();
        }
    }
}

TEST(Bitmap, TheHeaderIsCheckedBeforeAnyPixel)
{
    // The default 2 × 2 picture at 24 bits needs 6 bytes a row, padded to 8. So row is one stored
    // row and row + row is a full image.
    const QByteArray pal = palette({kBlack, kWhite});
    const QByteArray row = QByteArray(8, '\0');
    struct Case {
        const char* what;
        Bmp bmp;
        QString says;
    };
    // Each case breaks one field of an otherwise valid file and is matched by a fragment of its
    // message. An offset of 20 points into the header and is refused like one past the end.
    const Case cases[] = {
        {"offset past the end", {.pixels = row + row, .offset = 5000}, u"mimo súboru"_s},
        {"offset inside the header", {.pixels = row + row, .offset = 20}, u"mimo súboru"_s},
        {"unknown header size", {.headerSize = 20, .pixels = row + row}, u"neznámu hlavičku"_s},
        {"no width", {.width = 0, .pixels = row}, u"neplatné rozmery"_s},
        {"no height", {.height = 0, .pixels = row}, u"neplatné rozmery"_s},
        {"negative width", {.width = -3, .pixels = row}, u"neplatné rozmery"_s},
        {"most negative height", {.height = INT32_MIN, .pixels = row}, u"neplatné rozmery"_s},
        {"65000 × 65000", {.width = 65000, .height = 65000, .pixels = row}, u"priveľa bodov"_s},
        {"3 bits a pixel", {.bpp = 3, .pixels = row + row}, u"farebnú hĺbku"_s},
        {"RLE8 at 24 bits", {.compression = 1, .pixels = row}, u"kompresiu"_s},
        {"JPEG inside", {.compression = 4, .pixels = row}, u"kompresiu"_s},
        {"PNG inside", {.compression = 5, .pixels = row}, u"kompresiu"_s},
        {"bit fields at 24 bits",
         {.compression = 3, .extra = u32s({0xFF, 0xFF00, 0xFF0000}), .pixels = row + row},
         u"kompresiu"_s},
        {"overlapping masks",
         {.bpp = 16,
          .compression = 3,
          .extra = u32s({0xFF00, 0x0FF0, 0x000F}),
          .pixels = row + row},
         u"masky"_s},
        {"a mask with a gap",
         {.bpp = 16,
          .compression = 3,
          .extra = u32s({0xF00F, 0x00F0, 0x0F00}),
          .pixels = row + row},
         u"masky"_s},
        {"a mask past 16 bits",
         {.bpp = 16, .compression = 3, .extra = u32s({0x1F0000, 0x3E0, 0x1F}), .pixels = row + row},
         u"masky"_s},
        {"no masks at all",
         {.bpp = 32, .compression = 3, .extra = u32s({0, 0, 0}), .pixels = row + row},
         u"masky"_s},
        {"masks cut off",
         {.bpp = 32, .compression = 3, .extra = QByteArray(4, '\xFF')},
         u"neúplný"_s},
        {"more colours than the depth holds",
         {.bpp = 1, .colours = 3, .extra = pal, .pixels = row + row},
         u"veľkosť palety"_s},
        {"no palette", {.bpp = 8, .pixels = row + row}, u"paletu"_s},
        {"pixels cut off", {.width = 30, .height = 30, .pixels = row}, u"neúplný"_s},
        {"RLE without its end",
         {.bpp = 8, .compression = 1, .extra = pal, .pixels = QByteArray("\x02\x01\x00\x00", 4)},
         u"neúplný"_s},
        {"RLE absolute run cut",
         {.bpp = 8, .compression = 1, .extra = pal, .pixels = QByteArray("\x00\x09\x01\x01", 4)},
         u"neúplný"_s},
        {"not a bitmap", {}, u"nie sú obrázok BMP"_s},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.bmp.bytes();
        // bytes() always writes "BM", so replacing the first byte is the way to break the
        // signature.
        if (std::string_view(c.what) == "not a bitmap")
            bytes[0] = 'X';
        const QString message = refusal(bytes);
        EXPECT_TRUE(message.contains(c.says)) << c.what << ": " << message.toStdString();
    }
    // Input shorter than the file header gets the same message as a wrong signature, checked here
    // as the whole text.
    EXPECT_EQ(refusal(QByteArray()), u"Údaje nie sú obrázok BMP."_s);
    EXPECT_EQ(refusal("BM"), u"Údaje nie sú obrázok BMP."_s);
    // The size limit is inclusive: kMaxBitmapFileBytes passes and one byte more throws.
    EXPECT_NO_THROW(bitmap::checkFileSize(kMaxBitmapFileBytes));
    EXPECT_THROW(bitmap::checkFileSize(kMaxBitmapFileBytes + 1), PictureError);
}

// The whole file is a 5 × 3 RLE4 picture whose data ends with the end-of-picture code. Every
// shorter prefix, down to zero bytes, lacks data the decoder needs, so it must come back as a
// refusal rather than as a picture.
TEST(Bitmap, EveryCutOfAFileIsRefusedOrDecoded)
{
    // Whatever the length, a clear answer and no read outside the data.
    const QByteArray whole =
        Bmp{.width = 5,
            .height = 3,
            .bpp = 4,
            .compression = 2,
            .extra = palette({kBlack, kWhite, kRed}),
            .pixels =
                QByteArray("\x05\x12\x00\x00\x00\x05\x01\x20\x10\x00\x00\x00\x03\x22\x00\x01", 16)}
            .bytes();
    ASSERT_EQ(bitmap::decode(whole).size(), QSize(5, 3));
    for (qsizetype n = 0; n < whole.size(); ++n) {
        // A copy of exactly n bytes, so a read past them is a read past the buffer.
        const QByteArray cut(whole.constData(), n);
        EXPECT_NE(refusal(cut), u"(decoded)"_s) << n;
    }
}
