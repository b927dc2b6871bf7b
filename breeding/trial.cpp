#include "breeding/trial.h"

#include "pedigree/graph.h"

#include <algorithm>
#include <cmath>

namespace kalvenor::breeding {

namespace {

// One place in a parent's ancestor tree: the individual, the place below it
// on the way back to the parent, and the generations up from the parent.
struct Position {
    std::int32_t who;
    std::int32_t below;
    std::int32_t depth;
    std::int32_t dense = 0; // the individual among those of both trees
};

// Every path up from `root` of at most `maxDepth` generations, breadth first.
std::vector<Position> tree(const pedigree::Analysis& a, std::int32_t root, int maxDepth, bool& cut)
{
    std::vector<Position> out{{root, -1, 0}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Position p = out[i];
        const pedigree::Parents& parents = a.parents(p.who);
        for (std::int32_t parent : {parents.sire, parents.dam}) {
            if (parent == pedigree::kUnknown)
                continue;
            if (p.depth >= maxDepth) {
                cut = true;
                continue;
            }
            out.push_back({parent, std::int32_t(i), p.depth + 1});
        }
    }
    return out;
}

} // namespace

bool TrialMating::shortOfExact() const
{
    // Relative: paths cut far up leave a shortfall far below any absolute bound.
    return !loop && std::abs(inbreeding - pathSum) > 1e-9 * inbreeding;
}

TrialMating trialMating(const pedigree::Analysis& a, std::int32_t sire, std::int32_t dam,
                        int generations)
{
    TrialMating out;
    if (a.inLoop(sire) || a.inLoop(dam)) {
        out.loop = true;
        return out;
    }
    const double related = a.relationship(sire, dam);
    out.inbreeding = related / 2;
    out.relationship = related / std::sqrt((1 + a.inbreeding(sire)) * (1 + a.inbreeding(dam)));

    // The offspring is generation 0, its parents 1: a parent's legs reach
    // `generations` - 1 further up.
    const int maxDepth = std::max(0, generations - 1);
    std::vector<Position> sires = tree(a, sire, maxDepth, out.cut);
    std::vector<Position> dams = tree(a, dam, maxDepth, out.cut);

    // The individuals of both trees numbered densely, so the marks of a leg
    // take an array of thousands, not of the whole register.
    struct Entry {
        std::int32_t who;
        bool damSide;
        std::int32_t at;
    };
    std::vector<Entry> entries;
    entries.reserve(sires.size() + dams.size());
    for (std::size_t i = 0; i < sires.size(); ++i)
        entries.push_back({sires[i].who, false, std::int32_t(i)});
    for (std::size_t i = 0; i < dams.size(); ++i)
        entries.push_back({dams[i].who, true, std::int32_t(i)});
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        return x.who != y.who ? x.who < y.who : x.damSide < y.damSide;
    });
    std::int32_t dense = -1;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k == 0 || entries[k].who != entries[k - 1].who)
            ++dense;
        (entries[k].damSide ? dams : sires)[std::size_t(entries[k].at)].dense = dense;
    }
    std::vector<std::uint32_t> mark(std::size_t(dense + 1), 0);
    std::uint32_t stamp = 0;

    for (std::size_t k = 0; k < entries.size();) {
        std::size_t end = k;
        while (end < entries.size() && entries[end].who == entries[k].who)
            ++end;
        std::size_t firstDam = k;
        while (firstDam < end && !entries[firstDam].damSide)
            ++firstDam;
        if (firstDam == k || firstDam == end) {
            k = end;
            continue;
        }
        CommonAncestor ancestor;
        ancestor.place = entries[k].who;
        ancestor.inbreeding = a.inbreeding(ancestor.place);
        for (std::size_t d = firstDam; d < end; ++d) {
            // The dam's leg below this place, marked.
            ++stamp;
            const Position& q = dams[std::size_t(entries[d].at)];
            for (std::int32_t b = q.below; b >= 0; b = dams[std::size_t(b)].below)
                mark[std::size_t(dams[std::size_t(b)].dense)] = stamp;
            for (std::size_t s = k; s < firstDam; ++s) {
                const Position& p = sires[std::size_t(entries[s].at)];
                bool shared = false;
                for (std::int32_t b = p.below; b >= 0 && !shared; b = sires[std::size_t(b)].below)
                    shared = mark[std::size_t(sires[std::size_t(b)].dense)] == stamp;
                if (shared)
                    continue;
                ++ancestor.paths;
                ancestor.contribution +=
                    std::ldexp(1.0, -(p.depth + q.depth + 1)) * (1 + ancestor.inbreeding);
            }
        }
        if (ancestor.paths > 0)
            out.ancestors.push_back(ancestor);
        k = end;
    }
    std::stable_sort(out.ancestors.begin(), out.ancestors.end(),
                     [](const CommonAncestor& x, const CommonAncestor& y) {
                         return x.contribution > y.contribution;
                     });
    for (const CommonAncestor& c : out.ancestors)
        out.pathSum += c.contribution;
    return out;
}

} // namespace kalvenor::breeding
