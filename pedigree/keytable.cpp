#include "pedigree/keytable.h"

#include <functional>

namespace kalvenor::pedigree {

namespace {

std::uint32_t hashOf(std::string_view key)
{
    return std::uint32_t(std::hash<std::string_view>{}(key));
}

std::int32_t entryIn(std::uint64_t slot)
{
    return std::int32_t(slot & 0xffffffffU) - 1;
}

} // namespace

std::size_t KeyTable::slotOf(std::string_view key, std::uint32_t hash) const
{
    // Linear probing in a table at most half full.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (;; slot = (slot + 1) & mask) {
        const std::uint64_t s = slots_[slot];
        if (s == 0)
            return slot;
        if (std::uint32_t(s >> 32) == hash && keyOf(entries_[std::size_t(entryIn(s))]) == key)
            return slot;
    }
}

void KeyTable::grow()
{
    std::vector<std::uint64_t> old(std::max<std::size_t>(16, slots_.size() * 2), 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t s : old) {
        if (s == 0)
            continue;
        std::size_t slot = std::uint32_t(s >> 32) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = s;
    }
}

std::int32_t KeyTable::add(std::string_view key, std::int32_t place)
{
    if (2 * (entries_.size() + 1) > slots_.size())
        grow();
    const std::uint32_t hash = hashOf(key);
    const std::size_t slot = slotOf(key, hash);
    if (slots_[slot] == 0) {
        slots_[slot] = (std::uint64_t(hash) << 32) | std::uint64_t(entries_.size() + 1);
        entries_.push_back({std::uint32_t(pool_.size()), std::uint32_t(key.size()), place, 0});
        pool_.append(key);
    }
    const std::int32_t e = entryIn(slots_[slot]);
    ++entries_[std::size_t(e)].count;
    return e;
}

std::optional<std::int32_t> KeyTable::find(std::string_view key) const
{
    if (slots_.empty())
        return std::nullopt;
    const std::uint64_t s = slots_[slotOf(key, hashOf(key))];
    return s == 0 ? std::nullopt : std::optional<std::int32_t>(entryIn(s));
}

std::size_t KeyTable::bytes() const
{
    return pool_.capacity() + entries_.capacity() * sizeof(Entry) +
           slots_.capacity() * sizeof(std::uint64_t);
}

} // namespace kalvenor::pedigree
