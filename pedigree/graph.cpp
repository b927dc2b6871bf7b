#include "pedigree/graph.h"

#include <algorithm>
#include <array>

namespace kalvenor::pedigree {

namespace {

// Generations of the completeness: the parents, then four more.
constexpr int kCompletenessGenerations = 5;

// Puts the places in order of depth, ascending: by counting when the depths
// span little, by sorting when a deep and narrow pedigree spans much.
void byDepth(std::vector<std::int32_t>& places, const std::vector<std::int32_t>& depth,
             std::vector<std::int32_t>& counts, std::vector<std::int32_t>& scratch)
{
    if (places.size() < 2)
        return;
    std::int32_t low = depth[std::size_t(places.front())], high = low;
    for (std::int32_t p : places) {
        low = std::min(low, depth[std::size_t(p)]);
        high = std::max(high, depth[std::size_t(p)]);
    }
    const auto span = std::size_t(high - low) + 1;
    if (span > 4 * places.size()) {
        std::stable_sort(places.begin(), places.end(), [&](std::int32_t a, std::int32_t b) {
            return depth[std::size_t(a)] < depth[std::size_t(b)];
        });
        return;
    }
    counts.assign(span + 1, 0);
    for (std::int32_t p : places)
        ++counts[std::size_t(depth[std::size_t(p)] - low) + 1];
    for (std::size_t i = 1; i <= span; ++i)
        counts[i] += counts[i - 1];
    scratch.resize(places.size());
    for (std::int32_t p : places)
        scratch[std::size_t(counts[std::size_t(depth[std::size_t(p)] - low)]++)] = p;
    places.swap(scratch);
}

} // namespace

Analysis::Analysis(std::vector<Parents> parents, const std::atomic<bool>* cancel)
    : parents_(std::move(parents))
{
    order();
    generations();
    coefficients(cancel);
}

std::size_t Analysis::bytes() const
{
    return parents_.capacity() * sizeof(Parents) + depth_.capacity() * sizeof(std::int32_t) +
           topological_.capacity() * sizeof(std::int32_t) +
           inbreeding_.capacity() * sizeof(double) + complete_.capacity() * sizeof(std::int16_t) +
           equivalent_.capacity() * sizeof(float) + completeness_.capacity() * sizeof(float);
}

void Analysis::order()
{
    // Kahn's method: an individual is placed once both its known parents are;
    // whoever is never placed is its own ancestor or descends from one.
    const std::size_t n = parents_.size();
    std::vector<std::int32_t> offsets(n + 1, 0);
    std::vector<std::uint8_t> waiting(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::int32_t p : {parents_[i].sire, parents_[i].dam}) {
            if (p != kUnknown) {
                ++offsets[std::size_t(p) + 1];
                ++waiting[i];
            }
        }
    }
    for (std::size_t i = 1; i <= n; ++i)
        offsets[i] += offsets[i - 1];
    std::vector<std::int32_t> offspring(static_cast<std::size_t>(offsets[n]));
    {
        std::vector<std::int32_t> next(offsets.begin(), offsets.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::int32_t p : {parents_[i].sire, parents_[i].dam}) {
                if (p != kUnknown)
                    offspring[std::size_t(next[std::size_t(p)]++)] = std::int32_t(i);
            }
        }
    }

    depth_.assign(n, -1);
    topological_.clear();
    topological_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (waiting[i] == 0) {
            depth_[i] = 0;
            topological_.push_back(std::int32_t(i));
        }
    }
    for (std::size_t at = 0; at < topological_.size(); ++at) {
        const auto i = std::size_t(topological_[at]);
        for (std::int32_t k = offsets[i]; k < offsets[i + 1]; ++k) {
            const auto c = std::size_t(offspring[std::size_t(k)]);
            depth_[c] = std::max(depth_[c], depth_[i] + 1);
            if (--waiting[c] == 0)
                topological_.push_back(std::int32_t(c));
        }
    }
    // Those left waiting: in a loop, or below one.
    for (std::size_t i = 0; i < n; ++i) {
        if (waiting[i] != 0)
            depth_[i] = -1;
    }
}

void Analysis::generations()
{
    const std::size_t n = parents_.size();
    complete_.assign(n, 0);
    equivalent_.assign(n, 0.0F);
    completeness_.assign(n, 0.0F);
    // Known ancestors in each of the first four generations above an individual.
    std::vector<std::array<std::uint8_t, kCompletenessGenerations - 1>> known(n);
    for (std::int32_t place : topological_) {
        const auto i = std::size_t(place);
        const Parents& p = parents_[i];
        double equivalent = 0;
        std::array<double, 2> side{};
        for (int parent = 0; parent < 2; ++parent) {
            const std::int32_t q = parent == 0 ? p.sire : p.dam;
            if (q == kUnknown)
                continue;
            const auto& above = known[std::size_t(q)];
            equivalent += 0.5 * (1.0 + equivalent_[std::size_t(q)]);
            // The parent fills one of the generation's two places; its own
            // known ancestors fill the side's places further up.
            double share = 0.5;
            for (int g = 0; g < kCompletenessGenerations - 1; ++g)
                share += double(above[std::size_t(g)]) / double(4 << g);
            side[std::size_t(parent)] = share / kCompletenessGenerations;
            for (int g = 0; g < kCompletenessGenerations - 1; ++g)
                known[i][std::size_t(g)] = std::uint8_t(known[i][std::size_t(g)] +
                                                        (g == 0 ? 1 : above[std::size_t(g - 1)]));
        }
        equivalent_[i] = float(equivalent);
        if (p.sire != kUnknown && p.dam != kUnknown)
            complete_[i] = std::int16_t(
                1 + std::min(complete_[std::size_t(p.sire)], complete_[std::size_t(p.dam)]));
        // Each side holds at most half of every generation, so a complete
        // pedigree gives 4 * 1/2 * 1/2 / 1 = 1.
        const double sum = side[0] + side[1];
        completeness_[i] = sum > 0 ? float(4 * side[0] * side[1] / sum) : 0.0F;
    }
}

void Analysis::coefficients(const std::atomic<bool>* cancel)
{
    const std::size_t n = parents_.size();
    inbreeding_.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (depth_[i] < 0)
            inbreeding_[i] = -1.0; // none
    }

    // The offspring of each sire whose dam is known too; the others are not
    // inbred as far as the pedigree knows.
    std::vector<std::int32_t> offsets(n + 1, 0);
    for (std::int32_t place : topological_) {
        const Parents& p = parents_[std::size_t(place)];
        if (p.sire != kUnknown && p.dam != kUnknown)
            ++offsets[std::size_t(p.sire) + 1];
    }
    for (std::size_t i = 1; i <= n; ++i)
        offsets[i] += offsets[i - 1];
    std::vector<std::int32_t> offspring(static_cast<std::size_t>(offsets[n]));
    {
        std::vector<std::int32_t> next(offsets.begin(), offsets.end() - 1);
        for (std::int32_t place : topological_) {
            const Parents& p = parents_[std::size_t(place)];
            if (p.sire != kUnknown && p.dam != kUnknown)
                offspring[std::size_t(next[std::size_t(p.sire)]++)] = place;
        }
    }

    // The Mendelian sampling variance of an individual, from its parents' coefficients.
    auto sampling = [&](std::size_t j) {
        const Parents& p = parents_[j];
        const bool sire = p.sire != kUnknown, dam = p.dam != kUnknown;
        if (sire && dam)
            return 0.5 -
                   0.25 * (inbreeding_[std::size_t(p.sire)] + inbreeding_[std::size_t(p.dam)]);
        if (sire || dam)
            return 0.75 - 0.25 * inbreeding_[std::size_t(sire ? p.sire : p.dam)];
        return 1.0;
    };

    std::vector<double> up(n, 0.0), down(n, 0.0);
    std::vector<std::uint32_t> mark(n, 0);
    std::uint32_t stamp = 0;
    std::vector<std::int32_t> ancestors, further, counts, scratch;
    // Adds the ancestors of the places not yet seen for this sire (marked
    // below `seen`), marking them `as`.
    auto collect = [&](std::vector<std::int32_t>& places, std::uint32_t seen, std::uint32_t as) {
        for (std::size_t at = 0; at < places.size(); ++at) {
            const Parents& p = parents_[std::size_t(places[at])];
            for (std::int32_t q : {p.sire, p.dam}) {
                if (q != kUnknown && mark[std::size_t(q)] < seen) {
                    mark[std::size_t(q)] = as;
                    places.push_back(q);
                }
            }
        }
    };

    // Sires in order, parents first: every ancestor's coefficient is known
    // before it is needed.
    for (std::int32_t sire : topological_) {
        const auto s = std::size_t(sire);
        if (offsets[s] == offsets[s + 1])
            continue;
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            cancelled_ = true;
            return;
        }
        // Stamps: the sire's own ancestry, then his mates' further ancestry.
        stamp += 2;
        const std::uint32_t own = stamp - 1, mates = stamp;

        // Up: the sire's share in each of his ancestors.
        ancestors.assign(1, sire);
        mark[s] = own;
        collect(ancestors, own, own);
        byDepth(ancestors, depth_, counts, scratch);
        up[s] = 1.0;
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
            const auto j = std::size_t(*it);
            const double u = up[j];
            if (u == 0.0)
                continue;
            const Parents& p = parents_[j];
            if (p.sire != kUnknown)
                up[std::size_t(p.sire)] += 0.5 * u;
            if (p.dam != kUnknown)
                up[std::size_t(p.dam)] += 0.5 * u;
        }
        for (std::int32_t a : ancestors)
            down[std::size_t(a)] = up[std::size_t(a)] * sampling(std::size_t(a));

        // Down: the sire's relationship to each mate through their common ancestors.
        further.clear();
        for (std::int32_t k = offsets[s]; k < offsets[s + 1]; ++k) {
            const std::int32_t dam = parents_[std::size_t(offspring[std::size_t(k)])].dam;
            if (mark[std::size_t(dam)] < own) {
                mark[std::size_t(dam)] = mates;
                further.push_back(dam);
            }
        }
        collect(further, own, mates);
        further.insert(further.end(), ancestors.begin(), ancestors.end());
        byDepth(further, depth_, counts, scratch);
        for (std::int32_t place : further) {
            const auto j = std::size_t(place);
            const Parents& p = parents_[j];
            double v = down[j];
            if (p.sire != kUnknown)
                v += 0.5 * down[std::size_t(p.sire)];
            if (p.dam != kUnknown)
                v += 0.5 * down[std::size_t(p.dam)];
            down[j] = v;
        }
        for (std::int32_t k = offsets[s]; k < offsets[s + 1]; ++k) {
            const auto c = std::size_t(offspring[std::size_t(k)]);
            inbreeding_[c] = 0.5 * down[std::size_t(parents_[c].dam)];
        }
        work_ += ancestors.size() + further.size();
        for (std::int32_t place : further) {
            up[std::size_t(place)] = 0.0;
            down[std::size_t(place)] = 0.0;
        }
    }
}

} // namespace kalvenor::pedigree
