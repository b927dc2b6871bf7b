// Picture files written by other projects (their README says what the readers
// must do with each), read through the program's own file reader.
#include "picture/bitmap.h"
#include "picture/picture.h"

#include "picturebytes.h"

#include "support/printing.h"

#include <QDir>
#include <QDirIterator>
#include <QTransform>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

// The environment variable, when set and not empty, overrides the folder fixed at build time by
// KALVENOR_TESTIMAGES.
QString imagesDir()
{
    const QString dir = qEnvironmentVariable("KALVENOR_TESTIMAGES");
    return dir.isEmpty() ? QStringLiteral(KALVENOR_TESTIMAGES) : dir;
}

// What reading a file must end in: an image, a PictureError, or either one, as for the files in
// bmp/lenient.
enum class Must { Decode, Refuse, Either };

// One table entry: size is checked only when the file decodes, and says only when the file must be
// refused.
struct Expected {
    Must must;
    QSize size; // when decoded
    QString says = {};
};

Expected decode(int w, int h)
{
    // decode and either differ only in must; refuse leaves size empty, since no image is made.
    return {Must::Decode, {w, h}};
}
Expected either(int w, int h)
{
    return {Must::Either, {w, h}};
}
// The default text is a phrase every refusal message must carry anyway, so a plain refuse() only
// checks that the file was refused.
Expected refuse(const QString& says = u"sa nedá prečítať ako obrázok"_s)
{
    return {Must::Refuse, {}, says};
}

const std::map<QString, Expected>& expectations()
{
    // Keys are paths relative to imagesDir with forward slashes, as QDir::relativeFilePath gives
    // them. Each file found must have an entry and each entry must be found, so adding or removing
    // a test image means editing this table. The table is built once, on the first call.
    static const std::map<QString, Expected> table = {
        {u"jpeg/ljt-testorig.jpg"_s, decode(227, 149)},
        {u"jpeg/ljt-testimgint.jpg"_s, decode(227, 149)},
        {u"jpeg/ljt-testimgari.jpg"_s, decode(227, 149)},
        {u"jpeg/ljt-monkey12.jpg"_s, refuse(u"12-bitové vzorky"_s)},
        {u"jpeg/irs-exif-xmp-metadata.jpg"_s, decode(5, 5)},
        {u"jpeg/irs-iptc.jpg"_s, decode(64, 48)},
        {u"jpeg/irs-portrait_2.jpg"_s, decode(113, 150)},
        {u"jpeg/irs-progressive-3.jpg"_s, decode(650, 470)},
        {u"jpeg/irs-progressive-cat.jpg"_s, decode(320, 240)},
        {u"jpeg/irs-progressive-test.jpg"_s, decode(32, 23)},
        {u"jpeg/bad-oss-fuzz-36829.jpeg"_s, refuse(u"poškodený"_s)},

        {u"bmp/good/Core_1_Bit.bmp"_s, decode(435, 353)},
        {u"bmp/good/Core_4_Bit.bmp"_s, decode(435, 353)},
        {u"bmp/good/Core_8_Bit.bmp"_s, decode(435, 353)},
        {u"bmp/good/Info_1_Bit.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_1_Bit_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_4_Bit.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_4_Bit_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_8_Bit.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_8_Bit_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_A8_R8_G8_B8.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_A8_R8_G8_B8_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_R8_G8_B8.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_R8_G8_B8_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_X1_R5_G5_B5.bmp"_s, decode(6, 6)},
        {u"bmp/good/Info_X1_R5_G5_B5_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_A1_R5_G5_B5.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_A1_R5_G5_B5_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_A4_R4_G4_B4.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_A4_R4_G4_B4_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_R5_G6_B5.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_R5_G6_B5_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_X4_R4_G4_B4.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_X4_R4_G4_B4_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_X8_R8_G8_B8.bmp"_s, decode(6, 6)},
        {u"bmp/good/V3_X8_R8_G8_B8_Top_Down.bmp"_s, decode(6, 6)},
        {u"bmp/good/V4_24_Bit.bmp"_s, decode(435, 353)},
        {u"bmp/good/V4_A8_R8_G8_B8.bmp"_s, decode(16, 16)},
        {u"bmp/good/V4_R5_G6_B5.bmp"_s, decode(16, 16)},
        {u"bmp/good/V5_24_Bit.bmp"_s, decode(435, 353)},
        {u"bmp/good/V5_A1_R5_G5_B5.bmp"_s, decode(16, 16)},
        {u"bmp/good/V5_A8_R8_G8_B8_Rgb.bmp"_s, decode(32, 32)},
        {u"bmp/good/ljt-shira_bird8.bmp"_s, decode(192, 144)},
        {u"bmp/good/ljt-vgl_6434_0018a.bmp"_s, decode(119, 96)},
        {u"bmp/good/ljt-vgl_6548_0026a.bmp"_s, decode(128, 95)},
        {u"bmp/good/pal2.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal2color.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal4rle.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal4rletrns.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal8os2-hs.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal8os2-sz.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal8os2sp.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal8rle.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal8v4.bmp"_s, decode(127, 64)},
        {u"bmp/good/pal8v5.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb16-231.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb16-565.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb16.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb24.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb24prof.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb24prof2.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb24rle24.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb32-111110.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb32.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgb32bf.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgba16-1924.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgba32-61754.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgba32.bmp"_s, decode(127, 64)},
        {u"bmp/good/rgba32abf.bmp"_s, decode(127, 64)},

        {u"bmp/lenient/V5_A8_R8_G8_B8_Rgb_BadMask.bmp"_s, either(4, 4)},
        {u"bmp/lenient/badpalettesize.bmp"_s, either(127, 64)},
        {u"bmp/lenient/badplanes.bmp"_s, either(127, 64)},
        {u"bmp/lenient/badrle.bmp"_s, either(127, 64)},
        {u"bmp/lenient/imagemagick_invalid_run_length_issue_2321.bmp"_s, either(25, 22)},
        {u"bmp/lenient/pal4rlecut.bmp"_s, either(127, 64)},
        {u"bmp/lenient/pal8badindex.bmp"_s, either(127, 64)},
        {u"bmp/lenient/pal8oversizepal.bmp"_s, either(127, 64)},
        {u"bmp/lenient/rgb16-880.bmp"_s, either(127, 64)},
        {u"bmp/lenient/rle_overflow.bmp"_s, either(2, 2)},
        {u"bmp/lenient/rletopdown.bmp"_s, either(127, 64)},

        {u"bmp/bad/Bad_badbitcount.bmp"_s, refuse(u"farebnú hĺbku"_s)},
        {u"bmp/bad/Bad_clrsUsed.bmp"_s, refuse(u"veľkosť palety"_s)},
        {u"bmp/bad/Bad_height.bmp"_s, refuse(u"priveľa bodov"_s)},
        {u"bmp/bad/Bad_reallybig.bmp"_s, refuse(u"priveľa bodov"_s)},
        {u"bmp/bad/Bad_shortfile.bmp"_s, refuse(u"neúplný"_s)},
        {u"bmp/bad/Bad_unusual_extend_buffer_usage.bmp"_s, refuse(u"neúplný"_s)},
        {u"bmp/bad/Bad_width.bmp"_s, refuse(u"priveľa bodov"_s)},
    };
    return table;
}

// Expands to an unbraced if, so it must stand as its own statement. GTEST_SKIP returns from the
// test when the folder is absent.
#define REQUIRE_IMAGES()                                                                           \
    if (!QDir(imagesDir()).exists())                                                               \
    GTEST_SKIP() << "no test images at " << imagesDir().toStdString()                              \
                 << " (set KALVENOR_TESTIMAGES at configure or run time)"

// Only PictureError becomes nullopt; any other exception escapes into the test.
std::optional<QImage> read(const QString& relative)
{
    try {
        return picture::readFile(imagesDir() + u'/' + relative).image;
    } catch (const PictureError&) {
        return std::nullopt;
    }
}

// The largest difference of one colour channel between two pictures of one size.
int difference(const QImage& a, const QImage& b)
{
    // Pictures of different sizes report 1000, above any channel difference of 0 to 255, so no
    // tolerance passes them.
    if (a.size() != b.size())
        return 1000;
    // Both are brought to one format so pixel() gives comparable values; only red, green and blue
    // are compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int most = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

TEST(TestImages, EveryFileIsReadOrRefusedAsItsReadmeSays)
{
    REQUIRE_IMAGES();
    // Walks every .bmp, .jpg and .jpeg file under the folder and its subfolders.
    QDirIterator it(imagesDir(), {u"*.bmp"_s, u"*.jpg"_s, u"*.jpeg"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    int seen = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(imagesDir()).relativeFilePath(path);
        // Labels each failure below with the file it concerns.
        SCOPED_TRACE(relative.toStdString());
        const auto found = expectations().find(relative);
        // A file without an entry fails but is not counted in seen, so the count check at the end
        // still measures the table.
        if (found == expectations().end()) {
            ADD_FAILURE() << "a test image without an expectation";
            continue;
        }
        ++seen;
        const Expected& e = found->second;
        try {
            // A decoded file must not be marked Refuse, must have the expected size and must come
            // out as Format_RGB32. An Either file is held to the same checks when it decodes.
            const picture::Picture p = picture::readFile(path);
            EXPECT_NE(e.must, Must::Refuse) << "decoded";
            EXPECT_EQ(p.image.size(), e.size);
            EXPECT_EQ(p.image.format(), QImage::Format_RGB32);
        } catch (const PictureError& error) {
            const QString message = error.userMessage();
            // Either accepts a refusal too, so only Decode entries fail here. For Decode and
            // Either the specific phrase below is the empty string, which any message contains.
            EXPECT_NE(e.must, Must::Decode) << message.toStdString();
            // Clear: names the file, says what it was read as and why not.
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)) &&
                        message.contains(u"sa nedá prečítať ako obrázok"_s) &&
                        message.contains(e.must == Must::Refuse ? e.says : u""_s))
                << message.toStdString();
        }
    }
    // seen counts files that matched an entry, so a smaller number means table entries whose files
    // were not found.
    EXPECT_EQ(seen, int(expectations().size())) << "test images missing from the folder";
}

TEST(TestImages, BitmapsAgreeWithQtsReaderWhereItReadsThem)
{
    REQUIRE_IMAGES();
    // Qt expands 5-bit colours by shifting, the reader here by scaling (to 255).
    const std::pair<const char*, int> files[] = {
        {"Core_1_Bit", 0},
        {"Core_4_Bit", 0},
        {"Core_8_Bit", 0},
        {"Info_1_Bit", 0},
        {"Info_4_Bit", 0},
        {"Info_8_Bit", 0},
        {"Info_R8_G8_B8", 0},
        {"Info_X1_R5_G5_B5", 7},
        {"V4_24_Bit", 0},
        {"V5_24_Bit", 0},
        {"V4_A8_R8_G8_B8", 0},
        {"V4_R5_G6_B5", 7},
        {"V5_A8_R8_G8_B8_Rgb", 0},
        {"ljt-shira_bird8", 0},
        {"ljt-vgl_6434_0018a", 0},
        {"ljt-vgl_6548_0026a", 0},
        {"pal4rle", 0},
        {"pal8rle", 0},
        {"pal8v4", 0},
        {"pal8v5", 0},
        {"rgb16", 7},
        {"rgb24", 0},
        {"rgb32", 0},
        {"rgb32bf", 0},
    };
    // Tolerance 7 covers a 5-bit channel at its top: Qt shifts 31 to 248, while this reader scales
    // it to 255. A file this reader refuses becomes a null image, whose size mismatch makes the
    // difference 1000.
    for (const auto& [name, tolerance] : files) {
        const QString relative = u"bmp/good/"_s + QLatin1StringView(name) + u".bmp"_s;
        const QImage ours = read(relative).value_or(QImage());
        const QImage qt(imagesDir() + u'/' + relative, "BMP");
        // Qt must read each listed file; otherwise the whole test stops here.
        ASSERT_FALSE(qt.isNull()) << name;
        EXPECT_LE(difference(ours, qt), tolerance) << name;
    }
}

TEST(TestImages, OnePictureInManyEncodingsDecodesAlike)
{
    REQUIRE_IMAGES();
    struct Case {
        const char* file;
        const char* reference;
        int tolerance;
    };
    // Each file is compared with another file of the same picture decoded by the same reader, so
    // no outside decoder is needed for the headers Qt skips. Non-zero tolerances allow for
    // channels whose bit width differs from the reference's, where scaling to 8 bits rounds
    // differently.
    const Case cases[] = {
        // Headers Qt does not read, and the top-down twins.
        {"good/V3_A1_R5_G5_B5", "good/Info_R8_G8_B8", 0},
        {"good/V3_A4_R4_G4_B4", "good/Info_R8_G8_B8", 0},
        {"good/V3_R5_G6_B5", "good/Info_R8_G8_B8", 0},
        {"good/V3_X4_R4_G4_B4", "good/Info_R8_G8_B8", 0},
        {"good/V3_X8_R8_G8_B8", "good/Info_R8_G8_B8", 0},
        {"good/Info_1_Bit_Top_Down", "good/Info_1_Bit", 0},
        {"good/Info_4_Bit_Top_Down", "good/Info_R8_G8_B8", 0},
        {"good/Info_8_Bit_Top_Down", "good/Info_R8_G8_B8", 0},
        {"good/Info_A8_R8_G8_B8_Top_Down", "good/Info_R8_G8_B8", 0},
        {"good/Info_R8_G8_B8_Top_Down", "good/Info_R8_G8_B8", 0},
        {"good/Info_X1_R5_G5_B5_Top_Down", "good/Info_R8_G8_B8", 0},
        {"good/V3_X8_R8_G8_B8_Top_Down", "good/V3_X8_R8_G8_B8", 0},
        {"good/V5_A1_R5_G5_B5", "good/V4_R5_G6_B5", 4},
        // The same 256-colour picture: OS/2 headers, a short palette, RLE24.
        {"good/pal8os2-hs", "good/pal8v4", 0},
        {"good/pal8os2-sz", "good/pal8v4", 0},
        {"good/pal8os2sp", "good/pal8v4", 0},
        {"good/rgb24rle24", "good/pal8v4", 0},
        {"lenient/rletopdown", "good/pal8v4", 0},
        // Bit fields of other widths.
        {"good/rgb24prof", "good/rgb24", 0},
        {"good/rgb16-565", "good/rgb24", 4},
        {"good/rgb32-111110", "good/rgb24", 1},
        {"good/rgba32abf", "good/rgba32", 0},
        {"good/rgba32-61754", "good/rgba32", 4},
    };
    for (const Case& c : cases) {
        // Names are relative to the bmp folder, so cases can point into good and lenient alike.
        const auto path = [](const char* name) -> QString {
            return u"bmp/"_s + QLatin1StringView(name) + u".bmp"_s;
        };
        const std::optional<QImage> image = read(path(c.file));
        const std::optional<QImage> reference = read(path(c.reference));
        // Both files must decode; a refusal of either stops the test at the first such case.
        ASSERT_TRUE(image && reference) << c.file;
        EXPECT_LE(difference(*image, *reference), c.tolerance) << c.file;
    }
}

TEST(TestImages, AMirroredCameraPictureIsTurnedBack)
{
    REQUIRE_IMAGES();
    // EXIF orientation 2: stored mirrored; Qt's plain reader leaves it so.
    const QString relative = u"jpeg/irs-portrait_2.jpg"_s;
    // Qt's reader gives the pixels as stored, which after flipping become the reference to compare
    // against.
    const QImage asStored(imagesDir() + u'/' + relative, "JPEG");
    ASSERT_FALSE(asStored.isNull());
    // mirrored(true, false) flips left to right, the turn orientation 2 calls for. The tolerance
    // of 2 allows for the two JPEG decoders rounding differently, and a refusal yields a null
    // image that fails at 1000.
    EXPECT_LE(difference(read(relative).value_or(QImage()), asStored.mirrored(true, false)), 2);
}
