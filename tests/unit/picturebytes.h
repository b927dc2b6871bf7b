#pragma once

// Building and taking apart picture files byte by byte, for the picture tests.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace kalvenor::test {

// A file's bytes ("(missing)" when it cannot be read).
QByteArray fileBytes(const QString& path);
void putFile(const QString& path, const QByteArray& bytes);

// A picture of four coloured quarters: red, green / blue, yellow.
inline const QColor kTopLeft{220, 0, 0}, kTopRight{0, 200, 0}, kBottomLeft{0, 0, 220},
    kBottomRight{230, 230, 0};
QImage quarters(int width, int height);
// The colour nearest to the middle of each quarter, as one of the four above
// (or black when none is near): top left, top right, bottom left, bottom right.
std::vector<QColor> quarterColours(const QImage& image);

// A picture of smooth gradients and fine detail, like a photo.
QImage photoLike(int width, int height);

// One marker segment of a JPEG file (up to the first scan's data).
struct Segment {
    int marker = 0;     // 0xC0 ... 0xFE
    qsizetype at = 0;   // of the 0xFF
    QByteArray payload; // after the length
};
std::vector<Segment> segments(const QByteArray& jpeg);

// A JPEG file with an EXIF APP1 segment holding that orientation after its SOI.
QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = false);

} // namespace kalvenor::test
