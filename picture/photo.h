#pragma once

#include <QByteArray>
#include <QImage>

namespace kalvenor {

// The stored photo's limits.
inline constexpr int kPhotoWidth = 800, kPhotoHeight = 600;
inline constexpr int kThumbWidth = 200, kThumbHeight = 150;

// Scaled copy of a picture: a landscape picture gets the width limit, any
// other the height limit, the other side in proportion (integer division);
// nearest-pixel resampling, enlarging small pictures the same way.
QImage zmen(int widthLimit, int heightLimit, const QImage& source);

// The two JPEG files stored for a picture (foto, foto_mini).
struct StoredPhoto {
    QByteArray foto;
    QByteArray fotoMini;
};
StoredPhoto storedPhoto(const QImage& picture);

} // namespace kalvenor
