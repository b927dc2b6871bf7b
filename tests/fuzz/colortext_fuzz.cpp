// Colour texts come from the report settings row: any text reads as a colour
// or as none, and a colour written back reads as the same colour.
#include "data/colortext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<kalvenor::colortext::WinColor> colour = kalvenor::colortext::read(text);
    if (colour && kalvenor::colortext::read(kalvenor::colortext::write(*colour)) != colour)
        std::abort();
    return 0;
}
