#include "pedigree/boxes.h"

namespace kalvenor::pedigree {

Boxes chartBoxes(const Analysis& analysis, Parents parents)
{
    Boxes boxes;
    boxes.fill(kUnknown);
    boxes[0] = parents.sire;
    boxes[1] = parents.dam;
    for (int g = 2; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b) {
            const std::int32_t child = boxes[std::size_t(boxIndex(g - 1, (b + 1) / 2))];
            if (child == kUnknown)
                continue;
            const Parents& p = analysis.parents(child);
            boxes[std::size_t(boxIndex(g, b))] = b % 2 == 1 ? p.sire : p.dam;
        }
    }
    return boxes;
}

std::array<char16_t, kBoxes> repeatedMarks(const Boxes& boxes)
{
    std::array<char16_t, kBoxes> marks{};
    char16_t next = u'A';
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i] == kUnknown || marks[i] != 0)
            continue;
        bool repeated = false;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[j] == boxes[i]) {
                marks[j] = next;
                repeated = true;
            }
        }
        if (repeated)
            marks[i] = next++;
    }
    return marks;
}

} // namespace kalvenor::pedigree
