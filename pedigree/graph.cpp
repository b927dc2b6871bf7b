#include "pedigree/graph.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace kalvenor::pedigree {

namespace {

// Generations of the completeness: the parents, then four more.
constexpr int kCompletenessGenerations = 5;

// Puts the places in order of depth, ascending: by counting when the depths
// span little, by sorting when a deep and narrow pedigree spans much.
template <class Depth>
void byDepth(std::vector<std::int32_t>& places, const Depth& depthOf,
             std::vector<std::int32_t>& counts, std::vector<std::int32_t>& scratch)
{
    if (places.size() < 2)
        return;
    std::int32_t low = depthOf(places.front()), high = low;
    for (std::int32_t p : places) {
        low = std::min(low, depthOf(p));
        high = std::max(high, depthOf(p));
    }
    const auto span = std::size_t(high - low) + 1;
    if (span > 4 * places.size()) {
        std::stable_sort(places.begin(), places.end(),
                         [&](std::int32_t a, std::int32_t b) { return depthOf(a) < depthOf(b); });
        return;
    }
    counts.assign(span + 1, 0);
    for (std::int32_t p : places)
        ++counts[std::size_t(depthOf(p) - low) + 1];
    for (std::size_t i = 1; i <= span; ++i)
        counts[i] += counts[i - 1];
    scratch.resize(places.size());
    for (std::int32_t p : places)
        scratch[std::size_t(counts[std::size_t(depthOf(p) - low)]++)] = p;
    places.swap(scratch);
}

} // namespace

Analysis::Analysis(std::vector<Parents> parents, const Stop& stop) : parents_(std::move(parents))
{
    order();
    generations();
    coefficients(stop);
}

std::size_t Analysis::bytes() const
{
    return parents_.capacity() * sizeof(Parents) + depth_.capacity() * sizeof(std::int32_t) +
           topological_.capacity() * sizeof(std::int32_t) +
           inbreeding_.capacity() * sizeof(double) + complete_.capacity() * sizeof(std::int16_t) +
           equivalent_.capacity() * sizeof(float) + completeness_.capacity() * sizeof(float) +
           known_.capacity() * sizeof(known_.front()) + scratch_->nodes.capacity() * sizeof(Node);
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
    known_.assign(n, {});
    for (std::int32_t place : topological_)
        generationsOf(std::size_t(place));
}

Analysis::Generations Analysis::generationsAbove(Parents p) const
{
    Generations out;
    std::array<double, 2> side{};
    for (int parent = 0; parent < 2; ++parent) {
        const std::int32_t q = parent == 0 ? p.sire : p.dam;
        if (q == kUnknown)
            continue;
        const auto& above = known_[std::size_t(q)];
        out.equivalent += 0.5 * (1.0 + equivalent_[std::size_t(q)]);
        // The parent fills one of the generation's two places; its own known
        // ancestors fill the side's places further up.
        double share = 0.5;
        for (int g = 0; g < kCompletenessGenerations - 1; ++g)
            share += double(above[std::size_t(g)]) / double(4 << g);
        side[std::size_t(parent)] = share / kCompletenessGenerations;
        for (int g = 0; g < kCompletenessGenerations - 1; ++g)
            out.known[std::size_t(g)] =
                std::uint8_t(out.known[std::size_t(g)] + (g == 0 ? 1 : above[std::size_t(g - 1)]));
    }
    out.complete = p.sire != kUnknown && p.dam != kUnknown
                       ? 1 + std::min(complete_[std::size_t(p.sire)], complete_[std::size_t(p.dam)])
                       : 0;
    // Each side holds at most half of every generation, so a complete
    // pedigree gives 4 * 1/2 * 1/2 / 1 = 1.
    const double sum = side[0] + side[1];
    out.completeness = sum > 0 ? 4 * side[0] * side[1] / sum : 0.0;
    return out;
}

void Analysis::generationsOf(std::size_t i)
{
    const Generations g = generationsAbove(parents_[i]);
    known_[i] = g.known;
    equivalent_[i] = float(g.equivalent);
    complete_[i] = std::int16_t(g.complete);
    completeness_[i] = float(g.completeness);
}

Analysis::Offspring Analysis::offspring(Parents parents) const
{
    Offspring o;
    for (std::int32_t q : {parents.sire, parents.dam})
        o.loop = o.loop || (q != kUnknown && inLoop(q));
    if (o.loop)
        return o;
    const Generations g = generationsAbove(parents);
    o.complete = g.complete;
    o.equivalent = g.equivalent;
    o.completeness = g.completeness;
    if (parents.sire != kUnknown && parents.dam != kUnknown)
        o.inbreeding = 0.5 * relationship(parents.sire, parents.dam);
    return o;
}

void Analysis::coefficients(const Stop& stop)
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

    // Sires in order, parents first: every ancestor's coefficient is known
    // before it is needed.
    Scratch& scratch = *scratch_;
    scratch.nodes.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        scratch.nodes[i] = {parents_[i].sire, parents_[i].dam, depth_[i], 0, 0.0, inbreeding_[i]};
    std::vector<std::int32_t> dams;
    std::vector<double> related;
    for (std::int32_t sire : topological_) {
        const auto s = std::size_t(sire);
        if (offsets[s] == offsets[s + 1])
            continue;
        if (stop && stop()) {
            cancelled_ = true;
            return;
        }
        dams.clear();
        for (std::int32_t k = offsets[s]; k < offsets[s + 1]; ++k)
            dams.push_back(parents_[std::size_t(offspring[std::size_t(k)])].dam);
        pass(sire, dams, scratch, related);
        for (std::int32_t k = offsets[s]; k < offsets[s + 1]; ++k) {
            const auto c = std::size_t(offspring[std::size_t(k)]);
            inbreeding_[c] = scratch.nodes[c].inbreeding =
                0.5 * related[std::size_t(k - offsets[s])];
        }
        work_ = scratch.work;
    }
}

double Analysis::sampling(const std::vector<Node>& nodes, const Node& node)
{
    // The Mendelian sampling variance, from the parents' coefficients.
    const bool sire = node.sire != kUnknown, dam = node.dam != kUnknown;
    if (sire && dam)
        return 0.5 - 0.25 * (nodes[std::size_t(node.sire)].inbreeding +
                             nodes[std::size_t(node.dam)].inbreeding);
    if (sire || dam)
        return 0.75 - 0.25 * nodes[std::size_t(sire ? node.sire : node.dam)].inbreeding;
    return 1.0;
}

void Analysis::pass(std::int32_t sire, const std::vector<std::int32_t>& mates, Scratch& scratch,
                    std::vector<double>& related) const
{
    Scratch& x = scratch;
    std::vector<Node>& nodes = x.nodes;
    auto at = [&nodes](std::int32_t place) -> Node& { return nodes[std::size_t(place)]; };
    auto depthOf = [&at](std::int32_t place) { return at(place).depth; };
    // Stamps: the sire's own ancestry, then his mates' further ancestry; older
    // stamps are below both.
    x.stamp += 2;
    const std::uint32_t own = x.stamp - 1, further = x.stamp;
    auto collect = [&](std::vector<std::int32_t>& places, std::uint32_t as) {
        for (std::size_t k = 0; k < places.size(); ++k) {
            const Node& node = at(places[k]);
            for (std::int32_t q : {node.sire, node.dam}) {
                if (q != kUnknown && at(q).mark < own) {
                    at(q).mark = as;
                    places.push_back(q);
                }
            }
        }
    };

    // Up: the sire's share in each of his ancestors.
    x.own.assign(1, sire);
    at(sire).mark = own;
    collect(x.own, own);
    byDepth(x.own, depthOf, x.counts, x.scratch);
    at(sire).value = 1.0;
    for (auto it = x.own.rbegin(); it != x.own.rend(); ++it) {
        const Node& node = at(*it);
        const double u = node.value;
        if (u == 0.0)
            continue;
        if (node.sire != kUnknown)
            at(node.sire).value += 0.5 * u;
        if (node.dam != kUnknown)
            at(node.dam).value += 0.5 * u;
    }
    for (std::int32_t a : x.own)
        at(a).value *= sampling(nodes, at(a));

    // Down: the sire's relationship to each mate through their common ancestors.
    x.further.clear();
    for (std::int32_t m : mates) {
        if (at(m).mark < own) {
            at(m).mark = further;
            x.further.push_back(m);
        }
    }
    collect(x.further, further);
    x.further.insert(x.further.end(), x.own.begin(), x.own.end());
    byDepth(x.further, depthOf, x.counts, x.scratch);
    for (std::int32_t place : x.further) {
        Node& node = at(place);
        double v = node.value;
        if (node.sire != kUnknown)
            v += 0.5 * at(node.sire).value;
        if (node.dam != kUnknown)
            v += 0.5 * at(node.dam).value;
        node.value = v;
    }
    related.clear();
    for (std::int32_t m : mates)
        related.push_back(at(m).value);
    x.work += x.own.size() + x.further.size();
    for (std::int32_t place : x.further)
        at(place).value = 0.0;
}

std::vector<std::int32_t> Analysis::chainUp(std::int32_t from, std::int32_t to) const
{
    return chainUp(from, [to](std::int32_t p) { return p == to; });
}

std::vector<std::int32_t> Analysis::chainUp(std::int32_t from,
                                            const std::function<bool(std::int32_t)>& wanted) const
{
    // Breadth first through the parents, each individual once, remembering
    // whose parent it was reached as.
    std::unordered_map<std::int32_t, std::int32_t> reachedFrom;
    auto chainTo = [&](std::int32_t found, std::int32_t child) {
        // Back down to where the search began.
        std::vector<std::int32_t> chain{found};
        for (std::int32_t c = child; c != kUnknown;) {
            chain.push_back(c);
            if (c == from)
                break;
            c = reachedFrom.at(c);
        }
        std::reverse(chain.begin(), chain.end());
        return chain;
    };
    std::vector<std::int32_t> queue{from};
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const Parents& p = parents_[std::size_t(queue[at])];
        for (std::int32_t q : {p.sire, p.dam}) {
            if (q == kUnknown || reachedFrom.count(q) != 0)
                continue;
            reachedFrom.emplace(q, queue[at]);
            if (wanted(q))
                return chainTo(q, queue[at]);
            queue.push_back(q);
        }
    }
    return {};
}

std::vector<std::int32_t> Analysis::loopThrough(std::int32_t i) const
{
    if (!inLoop(i))
        return {};
    return chainUp(i, i);
}

double Analysis::relationship(std::int32_t x, std::int32_t y) const
{
    if (inLoop(x) || inLoop(y))
        return -1.0;
    std::vector<double> related;
    pass(x, {y}, *scratch_, related);
    return related.front();
}

std::int32_t Analysis::addLeaf(Parents parents)
{
    const auto i = std::int32_t(parents_.size());
    parents_.push_back(parents);
    // Below a loop it is in the loop's shadow too.
    std::int32_t depth = 0;
    bool belowLoop = false;
    for (std::int32_t q : {parents.sire, parents.dam}) {
        if (q == kUnknown)
            continue;
        belowLoop = belowLoop || depth_[std::size_t(q)] < 0;
        depth = std::max(depth, depth_[std::size_t(q)] + 1);
    }
    if (belowLoop)
        depth = -1;
    depth_.push_back(depth);
    complete_.push_back(0);
    equivalent_.push_back(0.0F);
    completeness_.push_back(0.0F);
    known_.push_back({});
    inbreeding_.push_back(depth < 0 ? -1.0 : 0.0);
    scratch_->nodes.push_back({parents.sire, parents.dam, depth, 0, 0.0, inbreeding_.back()});
    if (depth < 0)
        return i;
    topological_.push_back(i);
    generationsOf(std::size_t(i));
    if (parents.sire != kUnknown && parents.dam != kUnknown)
        inbreeding_[std::size_t(i)] = scratch_->nodes.back().inbreeding =
            0.5 * relationship(parents.sire, parents.dam);
    return i;
}

} // namespace kalvenor::pedigree
