#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvenor::pedigree {

// Number keys and the individual each one names, kept compact for a register
// of millions: the keys' bytes in one buffer and an open-addressed table of
// entries, instead of a node and a string per key.
class KeyTable {
public:
    struct Entry {
        std::uint32_t at = 0, size = 0; // the key's bytes in the buffer
        std::int32_t place = 0;         // the first individual added with it
        std::uint32_t count = 0;        // how many have it
    };

    // Counts one more individual with the key; the first one added stays the
    // one the key names. Returns the key's entry.
    std::int32_t add(std::string_view key, std::int32_t place);
    std::optional<std::int32_t> find(std::string_view key) const;
    const Entry& entry(std::int32_t e) const { return entries_[std::size_t(e)]; }
    QByteArray bytesOf(const Entry& e) const
    {
        return QByteArray(pool_.data() + e.at, qsizetype(e.size));
    }
    std::size_t bytes() const;

private:
    std::size_t slotOf(std::string_view key, std::uint32_t hash) const;
    std::string_view keyOf(const Entry& e) const
    {
        return std::string_view(pool_).substr(e.at, e.size);
    }
    void grow();

    std::string pool_;
    std::vector<Entry> entries_;
    // Per slot the key's hash (high half) and its entry + 1 (low half; 0 for
    // none): most probes end on the hash without touching the key's bytes.
    std::vector<std::uint64_t> slots_;
};

} // namespace kalvenor::pedigree
