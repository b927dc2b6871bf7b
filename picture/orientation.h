#pragma once

#include <QByteArrayView>
#include <QImage>

namespace kalvenor::picture {

// The EXIF orientation (1 to 8) of a JPEG APP1 segment's payload (what follows
// its length field); 1 for anything else or anything malformed.
int exifOrientation(QByteArrayView app1);

// The picture turned upright from how a camera with that EXIF orientation
// stored it: 2 mirrored, 3 turned half round, 4 flipped, 5 transposed,
// 6 turned a quarter clockwise, 7 transversed, 8 turned a quarter
// anticlockwise. 1 and unknown values leave it as it is. 32-bit result.
QImage upright(const QImage& stored, int orientation);

} // namespace kalvenor::picture
