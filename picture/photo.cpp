/*
 * Scales a picture by nearest-pixel sampling and encodes the two stored JPEG sizes from it. zmen
 * picks the target size from the limits, computes the source column for each target column once,
 * then copies one source row for each target row; storedPhoto runs it twice and encodes both
 * results at the default quality.
 */
#include "picture/photo.h"

#include "picture/jpeg.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// The source pixel under the centre of target pixel i of n: floor((i + ½)·size/n).
qint64 nearest(qint64 i, qint64 size, qint64 n)
{
    // E.g. size 10, n = 4: i = 0 gives 1·10/8 = 1 and i = 3 gives 7·10/8 = 8; the result stays
    // below size because 2i + 1 < 2n.
    return (2 * i + 1) * size / (2 * n);
}

} // namespace

QImage zmen(int widthLimit, int heightLimit, const QImage& source)
{
    const qint64 w = source.width();
    const qint64 h = source.height();
    if (w <= 0 || h <= 0)
        throw PictureError(u"Obrázok je prázdny."_s);
    qint64 tw, th;
    // A square picture takes the height limit; e.g. 1000×500 with limits 800, 600 gives 800×400.
    if (w > h) {
        tw = widthLimit;
        th = widthLimit * h / w;
    } else {
        th = heightLimit;
        tw = heightLimit * w / h;
    }
    // A very thin picture could round a side down to 0; it is raised to 1.
    tw = std::max<qint64>(tw, 1);
    th = std::max<qint64>(th, 1);

    const QImage src = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    QImage target(int(tw), int(th), QImage::Format_RGB32);
    if (target.isNull())
        throw PictureError(u"Obrázok je priveľký."_s);
    std::vector<qint64> columns(static_cast<size_t>(tw));
    for (qint64 x = 0; x < tw; ++x)
        columns[size_t(x)] = nearest(x, w, tw);
    for (qint64 y = 0; y < th; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(int(nearest(y, h, th))));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(int(y)));
        for (qint64 x = 0; x < tw; ++x)
            out[x] = in[columns[size_t(x)]];
    }
    return target;
}

StoredPhoto storedPhoto(const QImage& picture)
{
    return {jpeg::encode(zmen(kPhotoWidth, kPhotoHeight, picture)),
            jpeg::encode(zmen(kThumbWidth, kThumbHeight, picture))};
}

} // namespace kalvenor
