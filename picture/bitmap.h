#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include "picture/pictureerror.h"

namespace kalvenor::bitmap {

// The picture of Windows bitmap file bytes as Format_RGB32 (alpha is not
// kept: the photo is stored as JPEG). Reads 1, 2, 4, 8, 16, 24 and 32 bits a
// pixel, uncompressed, RLE8, RLE4, bit fields, OS/2 1.x and 2.x headers (with
// OS/2 RLE24), bottom-up and top-down. The header is checked whole before
// any pixel is read or any memory is allocated for them; throws
// PictureError with a Slovak message for what it refuses.
QImage decode(QByteArrayView data);

// A 24-bit uncompressed Windows bitmap file of the picture.
QByteArray encode(const QImage& image);

// Refuses a bitmap file larger than the largest acceptable picture could need.
void checkFileSize(qint64 bytes);

} // namespace kalvenor::bitmap
