// A planned mating's coefficient, relationship and common ancestors on
// textbook pedigrees, and the paths cut at twelve generations.
#include "breeding/trial.h"
#include "breeding/trialmodel.h"
#include "pedigree/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::breeding;
using kalvenor::pedigree::Analysis;

namespace {

// Each individual with its sire and dam by name ("" unknown).
struct Named {
    std::string name, sire, dam;
};

struct Built {
    std::map<std::string, std::int32_t> place;
    std::vector<std::string> name;
    Analysis analysis;
};

Built build(const std::vector<Named>& individuals)
{
    std::map<std::string, std::int32_t> place;
    std::vector<std::string> names;
    for (const Named& n : individuals) {
        place.emplace(n.name, std::int32_t(place.size()));
        names.push_back(n.name);
    }
    std::vector<pedigree::Parents> parents;
    for (const Named& n : individuals) {
        pedigree::Parents p;
        if (!n.sire.empty())
            p.sire = place.at(n.sire);
        if (!n.dam.empty())
            p.dam = place.at(n.dam);
        parents.push_back(p);
    }
    return {place, names, Analysis(std::move(parents))};
}

struct Expected {
    std::string name;
    int paths;
    double contribution;
};

struct Case {
    const char* what;
    std::vector<Named> pedigree;
    std::string sire, dam;
    double inbreeding, relationship;
    std::vector<Expected> ancestors; // in the window's order
};

} // namespace

TEST(TrialMating, TextbookPedigrees)
{
    const std::vector<Case> cases{
        {"full siblings; the grandparents' own parents add nothing of their own",
         {{"H1", "", ""},
          {"H2", "", ""},
          {"G1", "H1", "H2"},
          {"G2", "", ""},
          {"S", "G1", "G2"},
          {"D", "G1", "G2"}},
         "S",
         "D",
         0.25,
         0.5,
         {{"G1", 1, 0.125}, {"G2", 1, 0.125}}},
        {"half siblings",
         {{"G", "", ""}, {"M1", "", ""}, {"M2", "", ""}, {"S", "G", "M1"}, {"D", "G", "M2"}},
         "S",
         "D",
         0.125,
         0.25,
         {{"G", 1, 0.125}}},
        {"half siblings by an inbred sire (25 %): ½³ · 1,25",
         {{"X", "", ""},
          {"Y", "", ""},
          {"B", "X", "Y"},
          {"C", "X", "Y"},
          {"A", "B", "C"},
          {"M1", "", ""},
          {"M2", "", ""},
          {"S", "A", "M1"},
          {"D", "A", "M2"}},
         "S",
         "D",
         0.15625,
         0.3125,
         {{"A", 1, 0.15625}}},
        {"father and daughter: the father himself is the common ancestor",
         {{"P", "", ""}, {"M", "", ""}, {"D", "P", "M"}},
         "P",
         "D",
         0.25,
         0.5,
         {{"P", 1, 0.25}}},
        {"double first cousins: four grandparents",
         {{"A", "", ""},
          {"B", "", ""},
          {"C", "", ""},
          {"E", "", ""},
          {"F1", "A", "B"},
          {"M1", "C", "E"},
          {"F2", "A", "B"},
          {"M2", "C", "E"},
          {"S", "F1", "M1"},
          {"D", "F2", "M2"}},
         "S",
         "D",
         0.125,
         0.25,
         {{"A", 1, 0.03125}, {"B", 1, 0.03125}, {"C", 1, 0.03125}, {"E", 1, 0.03125}}},
        {"an inbred sire and his half sister: a path through a grandparent that meets twice "
         "is left out",
         {{"X", "", ""},
          {"Y", "", ""},
          {"B", "X", "Y"},
          {"C", "X", "Y"},
          {"S", "B", "C"},
          {"M", "", ""},
          {"D", "B", "M"}},
         "S",
         "D",
         // S←B←X→B→D shares B; S←C←X→B→D does not: ½⁵ for X and for Y.
         0.1875,
         0.375 / std::sqrt(1.25),
         {{"B", 1, 0.125}, {"X", 1, 0.03125}, {"Y", 1, 0.03125}}},
        {"unrelated", {{"S", "", ""}, {"D", "", ""}}, "S", "D", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Built b = build(c.pedigree);
        const TrialMating t = trialMating(b.analysis, b.place.at(c.sire), b.place.at(c.dam));
        EXPECT_FALSE(t.loop);
        EXPECT_NEAR(t.inbreeding, c.inbreeding, 1e-12);
        EXPECT_NEAR(t.relationship, c.relationship, 1e-12);
        std::vector<std::tuple<std::string, int, double>> got;
        for (const CommonAncestor& a : t.ancestors) {
            got.emplace_back(b.name[std::size_t(a.place)], a.paths, a.contribution);
            EXPECT_DOUBLE_EQ(a.inbreeding, b.analysis.inbreeding(a.place));
        }
        std::vector<std::tuple<std::string, int, double>> want;
        for (const Expected& e : c.ancestors)
            want.emplace_back(e.name, e.paths, e.contribution);
        EXPECT_EQ(got, want);
        EXPECT_FALSE(t.cut);
        EXPECT_FALSE(t.shortOfExact()) << "the paths add up to the exact coefficient";
        EXPECT_TRUE(trialNote(t).isEmpty());
    }
}

// Two lines of sires from one founder: the founder stands `n` generations
// above the offspring on each side.
TEST(TrialMating, PathsBeyondTwelveGenerationsAreCutAndSaidSo)
{
    for (const int n : {11, 12, 13, 40}) {
        SCOPED_TRACE(n);
        std::vector<Named> p{{"Z", "", ""}};
        for (const char side : {'a', 'b'}) {
            std::string below = "Z";
            for (int g = n - 1; g >= 1; --g) {
                const std::string name = side + std::to_string(g);
                p.push_back({name, below, ""});
                below = name;
            }
        }
        const Built b = build(p);
        const TrialMating t = trialMating(b.analysis, b.place.at("a1"), b.place.at("b1"));
        const double exact = std::ldexp(1.0, -(2 * (n - 1) + 1));
        EXPECT_DOUBLE_EQ(t.inbreeding, exact);
        EXPECT_EQ(t.cut, n > 12);
        EXPECT_EQ(t.shortOfExact(), n > 12);
        EXPECT_EQ(trialNote(t).isEmpty(), n <= 12) << trialNote(t).toStdString();
        if (n <= 12) {
            ASSERT_EQ(t.ancestors.size(), 1u);
            EXPECT_EQ(t.ancestors[0].place, b.place.at("Z"));
            EXPECT_DOUBLE_EQ(t.pathSum, exact);
        } else {
            EXPECT_TRUE(t.ancestors.empty());
        }
    }
}

TEST(TrialMating, AParentInALoopGetsNoFigures)
{
    const Built b = build({{"A", "B", ""}, {"B", "A", ""}, {"C", "A", ""}, {"D", "", ""}});
    EXPECT_TRUE(trialMating(b.analysis, b.place.at("C"), b.place.at("D")).loop);
    EXPECT_FALSE(trialMating(b.analysis, b.place.at("D"), b.place.at("D")).loop);
}

// Wright's paths add up to the exact coefficient on any pedigree shallower
// than the generations looked at: random closed populations, random pairs.
TEST(TrialMating, PathsAddUpToTheExactCoefficientOnRandomPedigrees)
{
    std::mt19937 random(2005);
    int related = 0;
    for (int population = 0; population < 20; ++population) {
        std::vector<pedigree::Parents> parents;
        std::vector<std::int32_t> previous;
        for (int g = 0; g < 9; ++g) {
            std::vector<std::int32_t> current;
            const int size = 4 + int(random() % 12);
            for (int k = 0; k < size; ++k) {
                pedigree::Parents p;
                if (!previous.empty()) {
                    // Now and then an unknown parent or one two generations up.
                    if (random() % 10 != 0)
                        p.sire = previous[random() % previous.size()];
                    if (random() % 10 != 0)
                        p.dam = previous[random() % previous.size()];
                    if (random() % 8 == 0 && g > 1)
                        p.dam = std::int32_t(random() % std::uint32_t(previous.front()));
                }
                current.push_back(std::int32_t(parents.size()));
                parents.push_back(p);
            }
            previous = current;
        }
        const Analysis a(std::move(parents));
        for (int pair = 0; pair < 30; ++pair) {
            const auto s = std::int32_t(random() % std::uint32_t(a.size()));
            const auto d = std::int32_t(random() % std::uint32_t(a.size()));
            const TrialMating t = trialMating(a, s, d);
            SCOPED_TRACE(testing::Message()
                         << "population " << population << ", " << s << " × " << d);
            ASSERT_FALSE(t.cut);
            EXPECT_NEAR(t.pathSum, t.inbreeding, 1e-12);
            EXPECT_FALSE(t.shortOfExact());
            related += t.inbreeding > 0;
        }
    }
    EXPECT_GT(related, 300) << "most pairs are related in populations this small";
}
