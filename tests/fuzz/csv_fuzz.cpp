// Any bytes given to the individuals import: the reader reads them or refuses
// them with its own error, and what it read is written and read back as the
// same fields (the formula guard undone exactly).
#include "exchange/csv.h"
#include "exchange/csvimport.h"

#include <cstdint>
#include <cstdlib>

using namespace kalvenor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    csv::Table table;
    try {
        table = csv::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const csv::ReadError&) {
        return 0;
    }
    try {
        csvimport::mapHeader(table.header);
    } catch (const csv::ReadError&) {
    }
    QByteArray written("H\r\n");
    for (const csv::Record& r : table.records) {
        for (qsizetype i = 0; i < r.fields.size(); ++i) {
            if (i)
                written.append(csv::kSeparator);
            csv::appendField(written, r.fields[i]);
        }
        written.append(csv::kRecordEnd);
    }
    const csv::Table again = csv::read(written);
    if (again.records.size() != table.records.size())
        std::abort();
    for (std::size_t i = 0; i < again.records.size(); ++i) {
        if (again.records[i].fields != table.records[i].fields)
            std::abort();
    }
    return 0;
}
