#include "picture/photo.h"

#include "picture/jpeg.h"

namespace kalvenor {

QImage zmen(int widthLimit, int heightLimit, const QImage& source)
{
    const qint64 w = source.width();
    const qint64 h = source.height();
    if (w <= 0 || h <= 0)
        throw jpeg::Error(QStringLiteral("Obrázok je prázdny."));
    int tw, th;
    if (w > h) {
        tw = widthLimit;
        th = int(widthLimit * h / w);
    } else {
        th = heightLimit;
        tw = int(heightLimit * w / h);
    }
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    return source.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

StoredPhoto storedPhoto(const QImage& picture)
{
    return {jpeg::encode(zmen(kPhotoWidth, kPhotoHeight, picture)),
            jpeg::encode(zmen(kThumbWidth, kThumbHeight, picture))};
}

} // namespace kalvenor
