#pragma once

#include "pedigree/graph.h"

#include <array>
#include <cstdint>

namespace kalvenor::pedigree {

// The 30 ancestor boxes of a four-generation chart, in the chart's order:
// both parents, the four grandparents, the eight great-grandparents, the
// sixteen great-great-grandparents; box b of generation g (both from 1) is
// the father (odd b) or mother (even b) of box (b + 1) / 2 of generation g - 1.
inline constexpr int kBoxes = 30;
using Boxes = std::array<std::int32_t, kBoxes>; // a place, or kUnknown

// The index of box b of generation g in Boxes.
constexpr int boxIndex(int generation, int box)
{
    return (1 << generation) - 2 + box - 1;
}

// The boxes above an individual with these parents (a planned pair too).
Boxes chartBoxes(const Analysis& analysis, Parents parents);

// Ancestors that stand in more than one box get one letter each, 'A', 'B',
// … in the order of their first box; every other box gets 0.
std::array<char16_t, kBoxes> repeatedMarks(const Boxes& boxes);

} // namespace kalvenor::pedigree
