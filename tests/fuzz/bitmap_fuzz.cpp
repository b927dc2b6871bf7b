// Bitmap files: any bytes are either a picture within the limits or a
// refusal, never a crash or a read or write outside the buffers.
#include "picture/bitmap.h"
#include "picture/pictureerror.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const QImage image = kalvenor::bitmap::decode(
            QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (image.isNull())
            std::abort();
    } catch (const kalvenor::PictureError&) {
    }
    return 0;
}
