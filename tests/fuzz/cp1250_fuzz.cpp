// Any bytes decode; every character a decode gives either encodes back to its
// byte or is the replacement of a byte the code page leaves undefined.
#include "data/cp1250.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = kalvenor::cp1250::decode(bytes);
    if (text.size() != bytes.size())
        std::abort();
    const QString fitted = kalvenor::cp1250::fit(text);
    const QByteArray back = kalvenor::cp1250::encode(fitted);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (text[i] != QChar(0xFFFD) && back[i] != bytes[i])
            std::abort();
    }
    // Text from anywhere: encode refuses or round-trips, never crashes.
    const QString wide = QString::fromUtf8(bytes);
    try {
        if (kalvenor::cp1250::decode(kalvenor::cp1250::encode(wide)) != wide)
            std::abort();
    } catch (const kalvenor::EncodingError&) {
        if (kalvenor::cp1250::firstForeign(wide).isNull())
            std::abort();
    }
    return 0;
}
