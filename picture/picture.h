#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "picture/pictureerror.h"

namespace kalvenor::picture {

// The picture error (also jpeg::Error).
using Error = PictureError;

// A shown photo: the decoded picture (upright) and, when it was just read
// from a JPEG file, that file's bytes (so it can be written back unchanged).
struct Picture {
    QImage image;
    QByteArray jpegFile;
    bool isNull() const { return image.isNull(); }
};

// Whether a file name's last three characters are "BMP" in any case.
bool isBitmapName(const QString& path);

// Reads a picture file: a name whose last three characters are "BMP" (any
// case) as a Windows bitmap, any other as JPEG. Throws PictureError (the
// same type as jpeg::Error), with a Slovak message naming the file, when the
// file cannot be read that way; FileError when it cannot be opened.
Picture readFile(const QString& path);

// Writes the picture: a name ending in "BMP" (any case) as a Windows bitmap,
// any other as JPEG; a picture read from a JPEG file keeps its bytes, any
// other is encoded at quality 90. No extension is added. Through the
// file-writing helper: a failed write leaves an existing file intact.
// Throws PictureError when there is no picture.
void writeFile(const QString& path, const Picture& picture);

// A stored photo (`foto`): the decoded picture, or a null picture for an
// empty or undecodable value (a stored photo that cannot be shown shows nothing).
Picture fromStored(QByteArrayView foto);

} // namespace kalvenor::picture
