#pragma once

#include <cstdint>
#include <vector>

namespace kalvenor::pedigree {
class Analysis;
}

namespace kalvenor::breeding {

// A common ancestor of a planned pair and what it adds to the offspring's
// inbreeding by Wright's path formula.
struct CommonAncestor {
    std::int32_t place = -1;
    // Its own coefficient.
    double inbreeding = 0;
    // Paths sire → … → it ← … ← dam on which it is the only individual the
    // two legs share, within the generations looked at.
    int paths = 0;
    // Σ ½^(n₁+n₂+1)·(1 + F) over those paths.
    double contribution = 0;
};

// What a mating of two individuals would give.
struct TrialMating {
    // One of the pair is its own ancestor or descends from one: no figures.
    bool loop = false;
    // The offspring's coefficient, exact for the whole known pedigree.
    double inbreeding = 0;
    // Wright's coefficient of relationship of the pair.
    double relationship = 0;
    // Sorted by contribution, the largest first.
    std::vector<CommonAncestor> ancestors;
    // The contributions added up.
    double pathSum = 0;
    // Known ancestors stand beyond the generations looked at.
    bool cut = false;
    // The list's sum falls short of the exact coefficient.
    bool shortOfExact() const;
};

// Generations above the planned offspring its paths are looked for in.
constexpr int kTrialGenerations = 12;

// The figures of a planned offspring of `sire` and `dam` (places in the
// analysis). The legs of each side are walked as explicit paths, at most
// 2^generations of them, so a line-bred pedigree cannot make it explode.
TrialMating trialMating(const pedigree::Analysis& analysis, std::int32_t sire, std::int32_t dam,
                        int generations = kTrialGenerations);

} // namespace kalvenor::breeding
