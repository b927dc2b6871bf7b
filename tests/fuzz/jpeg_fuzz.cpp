// Photos come from users' files and from the database: any bytes are either a
// picture within the limits or a refusal, never a crash or an overread.
#include "picture/jpeg.h"
#include "picture/pictureerror.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const QImage image = kalvenor::jpeg::decode(
            QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (image.isNull())
            std::abort(); // a decode either gives a picture or throws
    } catch (const kalvenor::PictureError&) {
    }
    return 0;
}
