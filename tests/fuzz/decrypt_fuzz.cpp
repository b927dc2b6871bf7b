// Unscrambling stored settings: any bytes and any key give a text, and
// scrambling it again gives the same bytes back.
#include "data/cp1250.h"
#include "session/scramble.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const quint16 key = quint16(data[0] << 8 | data[1]);
    const QByteArrayView scrambled(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QByteArray clear = kalvenor::scramble::decrypt(scrambled, key);
    if (clear.size() != scrambled.size())
        std::abort();
    if (kalvenor::scramble::encrypt(clear, key) != scrambled)
        std::abort();
    (void)kalvenor::cp1250::decode(clear);
    return 0;
}
