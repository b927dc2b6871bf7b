#include "resources/icons.h"

#include "support/printing.h"

#include <QGuiApplication>
#include <QList>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kalvenor;
using namespace Qt::StringLiterals;

struct Entry {
    int list;
    int index;
};

QImage imageOf(Entry e, int size)
{
    return e.list == 1 ? icons::imageList1Image(e.index, size)
                       : icons::imageList2Image(e.index, size);
}

QString nameOf(Entry e, int size)
{
    return u"list %1 index %2 at %3 px"_s.arg(e.list).arg(e.index).arg(size);
}

const Entry pictures[] = {{1, 0}, {1, 1}, {1, 2}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {2, 1}};
const Entry empties[] = {{1, 3}, {1, 4}, {1, 5}, {2, 0}};
const int sizes[] = {16, 32};

struct Coverage {
    int opaque = 0;
    int visible = 0;
};

Coverage coverageOf(const QImage& image)
{
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            c.visible += alpha > 0;
            c.opaque += alpha >= 128;
        }
    return c;
}

TEST(Icons, PicturesHaveTheirSizeAndAShape)
{
    for (const Entry e : pictures)
        for (const int size : sizes) {
            SCOPED_TRACE(nameOf(e, size).toStdString());
            const QImage image = imageOf(e, size);
            ASSERT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            // Neither empty nor a filled square: between a tenth and four fifths of the area.
            const int area = size * size;
            const Coverage c = coverageOf(image);
            EXPECT_GT(c.opaque, area / 10);
            EXPECT_LT(c.visible, area * 4 / 5);
        }
}

TEST(Icons, UnusedAndEmptyPositionsAreTransparent)
{
    for (const Entry e : empties)
        for (const int size : sizes) {
            SCOPED_TRACE(nameOf(e, size).toStdString());
            const QImage image = imageOf(e, size);
            ASSERT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(coverageOf(image).visible, 0);
        }
}

TEST(Icons, TickIsGreenAndCrossIsRed)
{
    struct Hue {
        int index;
        bool green;
    };
    for (const Hue h : {Hue{0, true}, Hue{1, false}, Hue{2, true}})
        for (const int size : sizes) {
            SCOPED_TRACE(nameOf({1, h.index}, size).toStdString());
            const QImage image =
                icons::imageList1Image(h.index, size).convertToFormat(QImage::Format_ARGB32);
            int opaque = 0;
            int matching = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb px = image.pixel(x, y);
                    if (qAlpha(px) < 128)
                        continue;
                    ++opaque;
                    const int r = qRed(px), g = qGreen(px), b = qBlue(px);
                    matching += h.green ? (g > r + 40 && g > b + 40) : (r > g + 60 && r > b + 60);
                }
            ASSERT_GT(opaque, 0);
            EXPECT_GE(matching * 10, opaque * 8);
        }
}

class IconsWithGui : public ::testing::Test {
protected:
    // Pixmaps need a GUI application; make one unless the test runner already did.
    static void SetUpTestSuite()
    {
        if (QGuiApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "icons_test";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }

    static inline std::unique_ptr<QGuiApplication> app;
};

TEST_F(IconsWithGui, IconsCarryBothSizes)
{
    for (const Entry e : pictures) {
        SCOPED_TRACE(nameOf(e, 0).toStdString());
        const QIcon icon = e.list == 1 ? icons::imageList1(e.index) : icons::imageList2(e.index);
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> available = icon.availableSizes();
        EXPECT_TRUE(available.contains(QSize(16, 16)));
        EXPECT_TRUE(available.contains(QSize(32, 32)));
    }
    for (const int unused : {3, 4, 5, -1, 10})
        EXPECT_TRUE(icons::imageList1(unused).isNull()) << unused;
    // The empty row icon still takes its place, so rows line up.
    EXPECT_FALSE(icons::imageList2(0).isNull());
    EXPECT_TRUE(icons::imageList2(2).isNull());
}

} // namespace
