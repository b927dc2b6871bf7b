/*
 * Formats the shared refusal message for a picture with too many pixels, naming its width and
 * height.
 */
#include "picture/pictureerror.h"

using namespace Qt::StringLiterals;

namespace kalvenor {

QString tooManyPixelsMessage(qint64 width, qint64 height)
{
    return u"Obrázok má priveľa bodov (%1 × %2); prečítať sa dá najviac 120 miliónov bodov."_s
        .arg(width)
        .arg(height);
}

} // namespace kalvenor
