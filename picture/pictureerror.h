#pragma once

#include <QString>

#include "data/error.h"

namespace kalvenor {

// A picture that could not be read or written (JPEG or bitmap), with a Slovak
// message; nothing was changed.
class PictureError : public Error {
public:
    using Error::Error;
};

// What the picture readers accept at most; larger input is refused before
// anything is allocated for it.
inline constexpr qint64 kMaxPicturePixels = 120'000'000;
inline constexpr qint64 kMaxJpegFileBytes = qint64(64) << 20;
inline constexpr int kMaxJpegScans = 100;
// The bitmap file of the largest picture: 32 bits a pixel, with room for the
// headers, a palette and a colour profile.
inline constexpr qint64 kMaxBitmapFileBytes = kMaxPicturePixels * 4 + (qint64(16) << 20);

// The message for a picture of more than kMaxPicturePixels pixels.
QString tooManyPixelsMessage(qint64 width, qint64 height);

} // namespace kalvenor
