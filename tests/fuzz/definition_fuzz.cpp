// Report-definition files are read from next to the program: any bytes are
// either a layout or a DefinitionError naming the file, never a crash.
#include "reports/engine/definition.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)kalvenor::engine::parseDefinition(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
            QStringLiteral("kalvenor.rav"));
    } catch (const kalvenor::engine::DefinitionError&) {
    }
    return 0;
}
