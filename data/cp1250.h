#pragma once

#include <QByteArray>
#include <QString>

#include "data/error.h"

namespace kalvenor {

// A text holds a character that code page 1250 cannot carry.
class EncodingError : public Error {
public:
    EncodingError(QChar character, const QString& message);
    QChar character() const { return character_; }

private:
    QChar character_;
};

namespace cp1250 {

// True when the character has a byte in code page 1250.
bool holds(QChar c);
// The first character the code page cannot carry, or a null QChar.
QChar firstForeign(QStringView text);
// The text with every character the code page cannot carry replaced by "?".
QString fit(QStringView text);
// Text to cp1250 bytes; throws EncodingError on a character the code page lacks.
QByteArray encode(QStringView text);
// cp1250 bytes to text. Bytes the code page leaves undefined become U+FFFD.
QString decode(QByteArrayView bytes);

} // namespace cp1250
} // namespace kalvenor
