#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include "picture/pictureerror.h"

namespace kalvenor::jpeg {

// A picture that libjpeg could not read or write (the one picture error).
using Error = PictureError;

// Baseline colour JPEG file bytes of the picture (libjpeg's defaults otherwise).
QByteArray encode(const QImage& image, int quality = 90);

// The picture of JPEG file bytes, turned upright by its EXIF orientation, as
// Format_RGB32. Throws Error, with a Slovak message, for anything that is not
// a complete, undamaged 8-bit JPEG picture within the limits of error.h;
// oversized input is refused before anything is allocated for it.
QImage decode(QByteArrayView data);

// Refuses a JPEG file of more than kMaxJpegFileBytes (before it is read).
void checkFileSize(qint64 bytes);

} // namespace kalvenor::jpeg
