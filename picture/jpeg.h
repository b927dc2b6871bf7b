#pragma once

#include <QByteArray>
#include <QImage>

#include "data/error.h"

namespace kalvenor::jpeg {

// A picture that libjpeg could not read or write.
class Error : public kalvenor::Error {
public:
    using kalvenor::Error::Error;
};

// Baseline colour JPEG file bytes of the picture.
QByteArray encode(const QImage& image, int quality = 90);
// The picture of JPEG file bytes; throws Error for data that is not a JPEG picture.
QImage decode(QByteArrayView data);

} // namespace kalvenor::jpeg
