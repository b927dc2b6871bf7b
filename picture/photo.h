#pragma once

#include <QByteArray>
#include <QImage>

namespace kalvenor {

// The stored photo's limits.
inline constexpr int kPhotoWidth = 800, kPhotoHeight = 600;
inline constexpr int kThumbWidth = 200, kThumbHeight = 150;

// Scaled copy of a picture: a landscape picture gets the width limit, any
// other the height limit, the other side in proportion (integer division);
// each target pixel takes the source pixel under its centre (no smoothing),
// enlarging small pictures the same way. Format_RGB32.
QImage zmen(int widthLimit, int heightLimit, const QImage& source);

// The two JPEG files stored for a picture (foto, foto_mini): baseline colour
// JPEG of quality 90, scaled by zmen (800, 600) and (200, 150).
struct StoredPhoto {
    QByteArray foto;
    QByteArray fotoMini;
};
StoredPhoto storedPhoto(const QImage& picture);

} // namespace kalvenor
