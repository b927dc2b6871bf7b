#pragma once

#include <QByteArray>
#include <QImage>

#include <stdexcept>

namespace kalvenor::jpeg {

// A picture that libjpeg could not read or write.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Baseline colour JPEG file bytes of the picture.
QByteArray encode(const QImage& image, int quality = 90);
// The picture of JPEG file bytes; throws Error for data that is not a JPEG picture.
QImage decode(QByteArrayView data);

} // namespace kalvenor::jpeg
