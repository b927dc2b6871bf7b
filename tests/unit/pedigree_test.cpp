// Inbreeding coefficients and generations of the known pedigree.
#include "pedigree/boxes.h"
#include "pedigree/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace kalvenor::pedigree;

namespace {

// A pedigree written by names: each individual with its sire and dam ("" unknown).
struct Named {
    std::string name, sire, dam;
};

// Pairs the analysis with the index each name got, so a test can ask for an individual by name.
struct Built {
    // Name to index, in the order the individuals are listed; the same index is used by the
    // analysis.
    std::map<std::string, std::int32_t> place;
    Analysis analysis;
};

// Indices are given in a first pass, so a parent may be listed after its offspring; a parent name
// listed nowhere makes place.at throw std::out_of_range. An empty sire or dam leaves that field at
// its default, which these tests treat as unknown.
Built build(const std::vector<Named>& individuals)
{
    std::map<std::string, std::int32_t> place;
    // The current map size is the next free index: A, B, C get 0, 1, 2.
    for (const Named& n : individuals)
        place.emplace(n.name, std::int32_t(place.size()));
    std::vector<Parents> parents;
    for (const Named& n : individuals) {
        Parents p;
        if (!n.sire.empty())
            p.sire = place.at(n.sire);
        if (!n.dam.empty())
            p.dam = place.at(n.dam);
        parents.push_back(p);
    }
    return {place, Analysis(std::move(parents))};
}

// The tabular method: the additive relationship matrix row by row, parents
// before offspring; the coefficient is the diagonal less one.
std::vector<double> tabular(const std::vector<Parents>& parents,
                            std::vector<double>* matrix = nullptr)
{
    const std::size_t n = parents.size();
    // The full symmetric n × n matrix; for the 2500 individuals of the random test that is 6.25
    // million doubles.
    std::vector<double> a(n * n, 0.0);
    auto at = [&](std::size_t i, std::size_t j) -> double& { return a[i * n + j]; };
    for (std::size_t i = 0; i < n; ++i) {
        const Parents& p = parents[i];
        // Each earlier j relates to i as the mean of its relationships to i's parents, an unknown
        // parent adding nothing. This reads the parents' rows, so every parent must have a smaller
        // index than its offspring.
        for (std::size_t j = 0; j < i; ++j) {
            double v = 0;
            if (p.sire != kUnknown)
                v += 0.5 * at(j, std::size_t(p.sire));
            if (p.dam != kUnknown)
                v += 0.5 * at(j, std::size_t(p.dam));
            // Stored both ways so later rows can read either index order.
            at(i, j) = at(j, i) = v;
        }
        // One plus half the parents' relationship, the excess being i's inbreeding. Full siblings
        // C, D of founders A, B: a(C,D) = 0.5·0.5 + 0.5·0.5 = 0.5, so their offspring X gets 1.25
        // and F = 0.25. With an unknown parent the diagonal stays 1.
        at(i, i) = 1.0 + (p.sire != kUnknown && p.dam != kUnknown
                              ? 0.5 * at(std::size_t(p.sire), std::size_t(p.dam))
                              : 0.0);
    }
    std::vector<double> f(n);
    for (std::size_t i = 0; i < n; ++i)
        f[i] = at(i, i) - 1.0;
    // The caller who asks for the matrix gets it moved out and reads it as matrix[x * n + y].
    if (matrix)
        *matrix = std::move(a);
    return f;
}

} // namespace

TEST(Inbreeding, TextbookMatings)
{
    struct Case {
        const char* what;
        std::vector<Named> pedigree; // the last one is asked
        double expected;
    };
    // Inbred individual and its dam: E from full siblings C, D has 0.25; a(E,D) = 0.5·(0.5 + 1) =
    // 0.75, so X gets 0.375. The same individual as both parents: a(A,A) = 1, half of it is 0.5.
    const std::vector<Case> cases = {
        {"full siblings",
         {{"A", "", ""}, {"B", "", ""}, {"C", "A", "B"}, {"D", "A", "B"}, {"X", "C", "D"}},
         0.25},
        {"half siblings",
         {{"A", "", ""},
          {"B", "", ""},
          {"C", "", ""},
          {"D", "A", "B"},
          {"E", "A", "C"},
          {"X", "D", "E"}},
         0.125},
        {"parent and offspring",
         {{"A", "", ""}, {"B", "", ""}, {"C", "A", "B"}, {"X", "A", "C"}},
         0.25},
        {"double first cousins",
         {{"A", "", ""},
          {"B", "", ""},
          {"C", "", ""},
          {"D", "", ""},
          {"E", "A", "B"},
          {"F", "A", "B"},
          {"G", "C", "D"},
          {"H", "C", "D"},
          {"I", "E", "G"},
          {"J", "H", "F"},
          {"X", "I", "J"}},
         0.125},
        {"an inbred individual and its dam",
         {{"A", "", ""},
          {"B", "", ""},
          {"C", "A", "B"},
          {"D", "A", "B"},
          {"E", "C", "D"},
          {"X", "E", "D"}},
         0.375},
        {"first cousins",
         {{"A", "", ""},
          {"B", "", ""},
          {"C", "A", "B"},
          {"D", "A", "B"},
          {"E", "", ""},
          {"F", "", ""},
          {"G", "C", "E"},
          {"H", "F", "D"},
          {"X", "G", "H"}},
         0.0625},
        {"an unknown dam", {{"A", "", ""}, {"B", "", ""}, {"C", "A", "B"}, {"X", "A", ""}}, 0.0},
        {"an unknown sire", {{"A", "", ""}, {"B", "", ""}, {"C", "A", "B"}, {"X", "", "C"}}, 0.0},
        {"the same individual as both parents", {{"A", "", ""}, {"X", "A", "A"}}, 0.5},
        {"founders", {{"X", "", ""}}, 0.0},
    };
    for (const Case& c : cases) {
        const Built b = build(c.pedigree);
        const std::int32_t x = b.place.at("X");
        EXPECT_NEAR(b.analysis.inbreeding(x), c.expected, 1e-15) << c.what;
        // None of these pedigrees contains a loop.
        EXPECT_FALSE(b.analysis.inLoop(x)) << c.what;
    }
    // The inbred individual itself, in the same pedigree.
    const Built b = build(cases[4].pedigree);
    // E is the offspring of the full siblings C and D, so 0.25.
    EXPECT_DOUBLE_EQ(b.analysis.inbreeding(b.place.at("E")), 0.25);
}

TEST(Inbreeding, GenerationsAndCompleteness)
{
    // Three complete generations above X; one great-grandparent missing.
    const Built b = build({{"A", "", ""},
                           {"B", "", ""},
                           {"C", "", ""},
                           {"D", "", ""},
                           {"E", "", ""},
                           {"F", "", ""},
                           {"G", "", ""},
                           {"H", "", ""},
                           {"S1", "A", "B"},
                           {"S2", "C", "D"},
                           {"D1", "E", "F"},
                           {"D2", "G", "H"},
                           {"S", "S1", "S2"},
                           {"M", "D1", "D2"},
                           {"X", "S", "M"},
                           {"Y", "S", ""},
                           {"Z", "S1", "M"}});
    const Analysis& a = b.analysis;
    const std::int32_t x = b.place.at("X");
    // X has all 2 parents, 4 grandparents and 8 great-grandparents, and nothing above them.
    EXPECT_EQ(a.completeGenerations(x), 3);
    EXPECT_DOUBLE_EQ(a.equivalentGenerations(x), 3.0); // 2/2 + 4/4 + 8/8
    EXPECT_EQ(a.depth(x), 3);
    // Generations 1 to 3 full, 4 and 5 empty on both sides: each side 3/5 of its half.
    EXPECT_NEAR(a.completeness(x), 4 * 0.3 * 0.3 / 0.6, 1e-6);
    const std::int32_t y = b.place.at("Y");
    // Y's dam is unknown, so no generation is complete; its known ancestors are S (1 of 2), S1 and
    // S2 (2 of 4) and A to D (4 of 8), each generation adding a half: 1.5.
    EXPECT_EQ(a.completeGenerations(y), 0);
    EXPECT_DOUBLE_EQ(a.equivalentGenerations(y), 0.5 * (1.0 + 2.0));
    // One side at zero makes the product, and so the completeness, zero.
    EXPECT_EQ(a.completeness(y), 0.0) << "the dam's side is empty";
    // Z's parents S1 and M are known and so are their four parents, but S1's parents A and B have
    // none, so the third generation is not full.
    EXPECT_EQ(a.completeGenerations(b.place.at("Z")), 2);
    // A founder has neither complete nor equivalent generations.
    EXPECT_EQ(a.completeGenerations(b.place.at("A")), 0);
    EXPECT_EQ(a.equivalentGenerations(b.place.at("A")), 0.0);
}

TEST(Inbreeding, TheTabularMethodAgreesOnRandomPedigrees)
{
    std::mt19937 random(4711);
    for (int round = 0; round < 3; ++round) {
        // A small closed population over many generations: few sires, some
        // unknown parents, sires reused as dams' sires and grandsires.
        constexpr int kN = 2500;
        std::vector<Parents> parents(kN);
        // The first 40 keep default parents and are founders; every parent chosen has an index
        // below i, the parents-first order tabular needs.
        for (int i = 40; i < kN; ++i) {
            const int window = std::min(i, 300);
            auto pick = [&] { return std::int32_t(i - 1 - int(random() % unsigned(window))); };
            // About one draw in twenty leaves the parent unknown.
            if (random() % 20 != 0)
                parents[std::size_t(i)].sire =
                    std::int32_t(i - 1 - int(random() % 30 % unsigned(window)));
            if (random() % 20 != 0)
                parents[std::size_t(i)].dam = pick();
        }
        std::vector<double> matrix;
        const std::vector<double> expected = tabular(parents, &matrix);
        // The analysis takes the individuals in any order.
        std::vector<std::int32_t> shuffled(kN);
        std::iota(shuffled.begin(), shuffled.end(), 0);
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // placeOf maps an original index to its shuffled position; parents are renamed through it,
        // so in moved a parent may stand after its offspring.
        std::vector<std::int32_t> placeOf(kN);
        for (int k = 0; k < kN; ++k)
            placeOf[std::size_t(shuffled[std::size_t(k)])] = k;
        std::vector<Parents> moved(kN);
        for (int i = 0; i < kN; ++i) {
            const Parents& p = parents[std::size_t(i)];
            Parents& q = moved[std::size_t(placeOf[std::size_t(i)])];
            q.sire = p.sire == kUnknown ? kUnknown : placeOf[std::size_t(p.sire)];
            q.dam = p.dam == kUnknown ? kUnknown : placeOf[std::size_t(p.dam)];
        }
        const Analysis a(moved);
        double largest = 0;
        for (int i = 0; i < kN; ++i) {
            EXPECT_NEAR(a.inbreeding(placeOf[std::size_t(i)]), expected[std::size_t(i)], 1e-12)
                << i;
            largest = std::max(largest, expected[std::size_t(i)]);
        }
        // Coefficients above 0.25 must occur, so errors along longer paths would show.
        EXPECT_GT(largest, 0.25) << "the population is inbred enough to tell";
        const Analysis again(moved);
        // Two analyses of the same pedigree must report the same amount of work.
        EXPECT_EQ(again.work(), a.work()) << "the work counter repeats";

        // Relationships of any two, as a planned mating needs them.
        for (int k = 0; k < 200; ++k) {
            // Pairs are drawn independently, so x may equal y and the diagonal is checked too.
            const auto x = std::size_t(random() % kN), y = std::size_t(random() % kN);
            EXPECT_NEAR(a.relationship(placeOf[x], placeOf[y]), matrix[x * kN + y], 1e-12);
        }

        // The youngest added one by one to the pedigree of the others.
        constexpr int kAdded = 100;
        // grown holds the original order without the last 100, so each addLeaf must return the
        // next index, i; their parents all have lower indices.
        Analysis grown(std::vector<Parents>(parents.begin(), parents.end() - kAdded));
        for (int i = kN - kAdded; i < kN; ++i) {
            EXPECT_EQ(grown.addLeaf(parents[std::size_t(i)]), i);
            EXPECT_NEAR(grown.inbreeding(i), expected[std::size_t(i)], 1e-12) << i;
            // Generation figures must match those of the shuffled analysis of the whole pedigree.
            EXPECT_EQ(grown.completeGenerations(i), a.completeGenerations(placeOf[std::size_t(i)]));
            EXPECT_EQ(grown.equivalentGenerations(i),
                      a.equivalentGenerations(placeOf[std::size_t(i)]));
        }
    }
}

TEST(Inbreeding, LoopsGetNoFiguresAndNothingHangs)
{
    // Length 1 makes individual 0 its own sire; 1000 tests a long cycle.
    for (int length : {1, 2, 1000}) {
        // A loop, a founder above it, and a descendant below it.
        const std::size_t n = std::size_t(length) + 3;
        std::vector<Parents> parents(n);
        // Sire of i is i + 1, wrapping to 0, so the sires form one cycle through 0 to length − 1.
        for (int i = 0; i < length; ++i)
            parents[std::size_t(i)].sire = std::int32_t((i + 1) % length);
        const auto founder = std::int32_t(length), below = founder + 1, aside = founder + 2;
        parents[0].dam = founder;
        // below has sire 0 and descends from the loop; aside hangs only from the founder.
        parents[std::size_t(below)] = {0, founder};
        parents[std::size_t(aside)] = {founder, kUnknown};
        const Analysis a(parents);
        for (int i = 0; i < length; ++i)
            EXPECT_TRUE(a.inLoop(i)) << length;
        EXPECT_TRUE(a.inLoop(below)) << "a descendant of a loop";
        EXPECT_FALSE(a.inLoop(founder));
        EXPECT_FALSE(a.inLoop(aside));
        // aside's only known parent is a founder, so its coefficient is zero.
        EXPECT_EQ(a.inbreeding(aside), 0.0);
        // The loop named from any of its members, round to itself.
        const std::vector<std::int32_t> chain = a.loopThrough(0);
        ASSERT_EQ(chain.size(), std::size_t(length) + 1);
        EXPECT_EQ(chain.front(), 0);
        EXPECT_EQ(chain.back(), 0);
        if (length > 1) {
            EXPECT_EQ(chain[1], 1);
        }
        EXPECT_TRUE(a.loopThrough(below).empty()) << "below a loop, not in it";
        // chainUp gives the path from below up to 0; aside has no path to 0, so it is empty.
        EXPECT_EQ(a.chainUp(below, 0), (std::vector<std::int32_t>{below, 0}));
        EXPECT_TRUE(a.chainUp(aside, 0).empty());
    }
}

TEST(Inbreeding, AChainOfAMillionAncestors)
{
    constexpr std::int32_t kN = 1000000;
    std::vector<Parents> parents(static_cast<std::size_t>(kN));
    // Listed youngest first, each the son of the next.
    for (std::int32_t i = 0; i + 1 < kN; ++i)
        parents[std::size_t(i)].sire = i + 1;
    const Analysis a(std::move(parents));
    EXPECT_EQ(a.depth(0), kN - 1);
    EXPECT_EQ(a.inbreeding(0), 0.0);
    // One known parent per generation adds 1/2, 1/4, … so the sum approaches 1.
    EXPECT_NEAR(a.equivalentGenerations(0), 1.0, 1e-6);
    // No dam is known anywhere, so not even the first generation is complete.
    EXPECT_EQ(a.completeGenerations(0), 0);
    EXPECT_FALSE(a.inLoop(0));
}

TEST(ChartBoxes, AncestorsByBoxAndTheirMarks)
{
    // A is the father of S, of B (S's mother) and of D: he stands in three
    // boxes; C's side is unknown above her.
    const Built b = build({{"A", "", ""},
                           {"B", "A", ""},
                           {"C", "", ""},
                           {"S", "A", "B"},
                           {"D", "A", "C"},
                           {"X", "S", "D"}});
    const auto at = [&](const char* name) { return b.place.at(name); };
    // chartBoxes takes a pair of parents, here X's, and fills the boxes above them.
    const Boxes boxes = chartBoxes(b.analysis, b.analysis.parents(at("X")));
    std::map<int, std::int32_t> known;
    // Only filled boxes are compared, keyed by position.
    for (int i = 0; i < kBoxes; ++i)
        if (boxes[std::size_t(i)] != kUnknown)
            known[i] = boxes[std::size_t(i)];
    // boxIndex(g, k) is the k-th box of generation g, counting from 1: generation 2 holds S's
    // sire, S's dam, D's sire, D's dam; B's sire A is the third box of generation 3.
    const std::map<int, std::int32_t> expected{{boxIndex(1, 1), at("S")}, {boxIndex(1, 2), at("D")},
                                               {boxIndex(2, 1), at("A")}, {boxIndex(2, 2), at("B")},
                                               {boxIndex(2, 3), at("A")}, {boxIndex(2, 4), at("C")},
                                               {boxIndex(3, 3), at("A")}};
    EXPECT_EQ(known, expected);
    // The chart ends with the sixteenth box of generation 4.
    EXPECT_EQ(boxIndex(4, 16), kBoxes - 1);

    // Only A, who fills more than one box, gets a mark, the letter A in each of his boxes;
    // everyone else gets 0.
    const auto marks = repeatedMarks(boxes);
    for (int i = 0; i < kBoxes; ++i) {
        const bool isA = boxes[std::size_t(i)] == at("A");
        EXPECT_EQ(marks[std::size_t(i)], isA ? u'A' : char16_t(0)) << "box " << i;
    }

    // A planned pair: two full siblings share both parents in both halves.
    const Built s = build({{"F", "", ""}, {"M", "", ""}, {"P", "F", "M"}, {"Q", "F", "M"}});
    // Parents{P, Q} charts an offspring absent from the pedigree. F and M each appear above both P
    // and Q; F, met first, gets A and M gets B; P appears once and gets 0.
    const Boxes planned = chartBoxes(s.analysis, Parents{s.place.at("P"), s.place.at("Q")});
    const auto siblingMarks = repeatedMarks(planned);
    EXPECT_EQ(siblingMarks[std::size_t(boxIndex(2, 1))], u'A');
    EXPECT_EQ(siblingMarks[std::size_t(boxIndex(2, 3))], u'A');
    EXPECT_EQ(siblingMarks[std::size_t(boxIndex(2, 2))], u'B');
    EXPECT_EQ(siblingMarks[std::size_t(boxIndex(2, 4))], u'B');
    EXPECT_EQ(siblingMarks[std::size_t(boxIndex(1, 1))], 0);
}
