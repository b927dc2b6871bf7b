/*
 * Checks the scaling function zmen and the jpeg codec round trip. zmen is expected to fit a
 * landscape picture to the width limit and any other picture to the height limit, rounding down.
 * jpeg::encode must write a baseline three-component frame that jpeg::decode reads back close to
 * its colour, and decode must throw jpeg::Error on damaged data.
 */
#include "picture/jpeg.h"
#include "picture/photo.h"

#include "support/printing.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

TEST(Zmen, LimitsByOrientationWithIntegerDivision)
{
    struct Case {
        QSize source;
        int wl, hl;
        QSize target;
    };
    // 1000 × 900 at 800 wide gives 900·800/1000 = 720 high, over hl, which a landscape source
    // ignores; 900 × 1000 gives 600 high, 540 wide; the square takes hl; 30 × 20 gives 20·200/30 =
    // 133.
    const Case cases[] = {
        {{1000, 900}, 800, 600, {800, 720}}, {{1000, 900}, 200, 150, {200, 180}},
        {{900, 1000}, 800, 600, {540, 600}}, {{500, 500}, 800, 600, {600, 600}},
        {{30, 20}, 200, 150, {200, 133}},    {{1001, 3}, 800, 600, {800, 2}},
    };
    for (const Case& c : cases) {
        QImage src(c.source, QImage::Format_RGB32);
        src.fill(Qt::red);
        EXPECT_EQ(zmen(c.wl, c.hl, src).size(), c.target) << c.source.width();
    }
}

TEST(Jpeg, EncodesBaselineColourAndDecodesBack)
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 40));
    const QByteArray data = jpeg::encode(img);
    ASSERT_TRUE(data.startsWith("\xFF\xD8"));
    // A baseline frame (SOF0) with three components.
    const qsizetype sof = data.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // After the SOF0 marker come the length (2), precision (1), height (2) and width (2), so
    // offset 9 is the component count.
    EXPECT_EQ(int(data.at(sof + 9)), 3);
    const QImage back = jpeg::decode(data);
    EXPECT_EQ(back.size(), img.size());
    const QColor c = back.pixelColor(32, 24);
    EXPECT_NEAR(c.red(), 200, 6);
    EXPECT_NEAR(c.green(), 30, 6);
}

TEST(Jpeg, DamagedDataThrowsInsteadOfCrashing)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QByteArray good = jpeg::encode(img);
    const QByteArray cases[] = {QByteArray(), QByteArray("not a picture"),
                                good.left(good.size() / 3), QByteArray("\x89PNG\r\n\x1a\n")};
    for (const QByteArray& bad : cases)
        EXPECT_THROW(jpeg::decode(bad), jpeg::Error);
}
