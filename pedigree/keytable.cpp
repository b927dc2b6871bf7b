#include "pedigree/keytable.h"

#include <functional>

namespace kalvenor::pedigree {

std::size_t KeyTable::slotOf(std::string_view key) const
{
    // Linear probing in a table at most half full.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(key)&mask;
    while (slots_[slot] >= 0 && keyOf(entries_[std::size_t(slots_[slot])]) != key)
        slot = (slot + 1) & mask;
    return slot;
}

void KeyTable::grow()
{
    std::vector<std::int32_t> old(std::max<std::size_t>(16, slots_.size() * 2), -1);
    old.swap(slots_);
    for (std::size_t e = 0; e < entries_.size(); ++e)
        slots_[slotOf(keyOf(entries_[e]))] = std::int32_t(e);
}

std::int32_t KeyTable::add(std::string_view key, std::int32_t place)
{
    if (2 * (entries_.size() + 1) > slots_.size())
        grow();
    const std::size_t slot = slotOf(key);
    if (slots_[slot] < 0) {
        slots_[slot] = std::int32_t(entries_.size());
        entries_.push_back({std::uint32_t(pool_.size()), std::uint32_t(key.size()), place, 0});
        pool_.append(key);
    }
    Entry& e = entries_[std::size_t(slots_[slot])];
    ++e.count;
    return slots_[slot];
}

std::optional<std::int32_t> KeyTable::find(std::string_view key) const
{
    if (slots_.empty())
        return std::nullopt;
    const std::int32_t e = slots_[slotOf(key)];
    return e < 0 ? std::nullopt : std::optional<std::int32_t>(e);
}

std::size_t KeyTable::bytes() const
{
    return pool_.capacity() + entries_.capacity() * sizeof(Entry) +
           slots_.capacity() * sizeof(std::int32_t);
}

} // namespace kalvenor::pedigree
