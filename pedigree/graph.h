#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kalvenor::pedigree {

// An unknown parent.
constexpr std::int32_t kUnknown = -1;

// Asked between steps of a long piece of work: true stops it.
using Stop = std::function<bool()>;

// An individual's parents by their place in the pedigree.
struct Parents {
    std::int32_t sire = kUnknown;
    std::int32_t dam = kUnknown;
};

// What the known pedigree says of every individual: Wright's inbreeding
// coefficient, the complete and the equivalent generations, and the pedigree
// completeness over five generations. Nothing here recurses: a chain of a
// million ancestors costs no stack.
//
// The coefficients come from the indirect method (Colleau 2002) as modified
// by Sargolzaei, Iwaisaki and Colleau (2005): for each sire, one pass up
// through his ancestors and one down through them and through his mates'
// ancestors gives his relationship to every mate, so all his offspring are
// done at once. Tracing each individual's ancestors (Meuwissen and Luo)
// would repeat that work for every offspring of a popular sire.
class Analysis {
public:
    // Parents by place; an individual that is its own ancestor, through any
    // chain, and every descendant of one get no figures. A stop
    // stops the work between sires (the figures are then incomplete).
    explicit Analysis(std::vector<Parents> parents, const Stop& stop = {});

    std::int32_t size() const { return std::int32_t(parents_.size()); }
    const Parents& parents(std::int32_t i) const { return parents_[std::size_t(i)]; }
    // Its own ancestor, or a descendant of one: no figures.
    bool inLoop(std::int32_t i) const { return depth_[std::size_t(i)] < 0; }
    double inbreeding(std::int32_t i) const { return inbreeding_[std::size_t(i)]; }
    int completeGenerations(std::int32_t i) const { return complete_[std::size_t(i)]; }
    double equivalentGenerations(std::int32_t i) const { return equivalent_[std::size_t(i)]; }
    // 0 to 1: both parents' sides known as far as five generations go.
    double completeness(std::int32_t i) const { return completeness_[std::size_t(i)]; }
    // Generations of known ancestors above it (0 for a founder).
    int depth(std::int32_t i) const { return depth_[std::size_t(i)]; }

    // The chain up the parents from `from` to its ancestor `to`, both
    // included, by the fewest generations; empty when `to` is no ancestor.
    std::vector<std::int32_t> chainUp(std::int32_t from, std::int32_t to) const;
    // The same up to the first ancestor the test accepts.
    std::vector<std::int32_t> chainUp(std::int32_t from,
                                      const std::function<bool(std::int32_t)>& wanted) const;
    // For an individual that is its own ancestor: the chain from it up to
    // itself again ("A → B → A"); empty for any other, a descendant of such
    // a loop included.
    std::vector<std::int32_t> loopThrough(std::int32_t i) const;

    // Wright's additive relationship of two individuals (twice their
    // coancestry): the coefficient an offspring of theirs would have, doubled;
    // -1 for one in a loop. One caller at a time.
    double relationship(std::int32_t x, std::int32_t y) const;
    // Places a new individual that nobody names as a parent yet and works
    // its figures out; returns its place.
    std::int32_t addLeaf(Parents parents);

    // The figures an offspring of these parents would have (a planned
    // mating), without placing it. One caller at a time.
    struct Offspring {
        bool loop = false; // a parent is in a loop: no figures
        double inbreeding = 0;
        int complete = 0;
        double equivalent = 0;
        double completeness = 0;
    };
    Offspring offspring(Parents parents) const;

    // Ancestors visited while the coefficients were worked out; the same
    // pedigree always gives the same count.
    std::uint64_t work() const { return work_; }
    bool cancelled() const { return cancelled_; }
    // The bytes the figures and the structure take per individual.
    std::size_t bytes() const;

private:
    void order();
    void generations();
    void generationsOf(std::size_t i);
    // What the parents give an individual: its generations and completeness.
    struct Generations {
        std::array<std::uint8_t, 4> known{};
        double equivalent = 0;
        int complete = 0;
        double completeness = 0;
    };
    Generations generationsAbove(Parents parents) const;
    void coefficients(const Stop& stop);
    // What a pass touches of one individual, in one place: a pass jumps
    // from relative to relative, and each jump costs a cache line, not six.
    struct Node {
        std::int32_t sire, dam, depth;
        std::uint32_t mark; // the pass that saw it last
        double value;       // its share, then the relationship
        double inbreeding;
    };
    // The arrays of a pass, kept from one to the next.
    struct Scratch {
        std::vector<Node> nodes;
        std::uint32_t stamp = 0;
        std::vector<std::int32_t> own, further, counts, scratch;
        std::uint64_t work = 0;
    };
    static double sampling(const std::vector<Node>& nodes, const Node& node);
    // One pass for a sire: his relationship to each of the mates, in order.
    void pass(std::int32_t sire, const std::vector<std::int32_t>& mates, Scratch& scratch,
              std::vector<double>& related) const;

    std::vector<Parents> parents_;
    std::vector<std::int32_t> depth_;       // -1: in a loop
    std::vector<std::int32_t> topological_; // parents before offspring
    std::vector<double> inbreeding_;
    std::vector<std::int16_t> complete_;
    std::vector<float> equivalent_;
    std::vector<float> completeness_;
    // Known ancestors in each of the first four generations above an individual.
    std::vector<std::array<std::uint8_t, 4>> known_;
    std::uint64_t work_ = 0;
    bool cancelled_ = false;
    // For single relationships asked later; one caller at a time.
    std::unique_ptr<Scratch> scratch_ = std::make_unique<Scratch>();
};

} // namespace kalvenor::pedigree
