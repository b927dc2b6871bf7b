#pragma once

// A generated register shaped like a closed dog breed, for the pedigree
// benchmarks.
#include "data/connection.h"
#include "data/sql.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace kalvenor::bench {

using namespace Qt::StringLiterals;

// The breed, with fixed parameters and seed: a few hundred founders, then
// generations of equal size; sires are few and chosen by popularity, so the
// top ones have thousands of offspring; dams have litters; some matings are
// between half siblings or with a granddaughter; 5 % of the individuals have
// an unknown parent; parents are often written in another case or with a
// trailing blank.
struct Animal {
    std::int32_t sire = -1, dam = -1;
    std::uint8_t sex = 0;
};

inline std::vector<Animal> breed(int individuals)
{
    std::mt19937_64 random(19831213);
    constexpr int kFounders = 400;
    constexpr int kGenerations = 24;
    const int perGeneration = std::max(1, (individuals - kFounders) / kGenerations);
    std::vector<Animal> animals;
    animals.reserve(std::size_t(individuals));
    std::vector<std::pair<int, int>> generation; // first, end
    for (int i = 0; i < std::min(kFounders, individuals); ++i)
        animals.push_back({-1, -1, std::uint8_t(i % 2)});
    generation.push_back({0, int(animals.size())});
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    while (int(animals.size()) < individuals) {
        // Parents come from the last two generations.
        const int from = generation.size() > 1 ? generation[generation.size() - 2].first
                                               : generation.back().first;
        const int to = generation.back().second;
        std::vector<std::int32_t> males, females;
        for (int i = from; i < to; ++i)
            (animals[std::size_t(i)].sex == 0 ? males : females).push_back(i);
        // One male in fifty sires; his popularity falls with his rank.
        std::shuffle(males.begin(), males.end(), random);
        males.resize(std::max<std::size_t>(1, males.size() / 50));
        std::vector<double> weight;
        for (std::size_t r = 0; r < males.size(); ++r)
            weight.push_back(1.0 / double(r + 1));
        std::discrete_distribution<std::size_t> popular(weight.begin(), weight.end());
        std::uniform_int_distribution<std::size_t> anyDam(0, females.size() - 1);
        const int first = int(animals.size());
        const int end = std::min(individuals, first + perGeneration);
        while (int(animals.size()) < end) {
            const std::int32_t sire = males[popular(random)];
            std::int32_t dam = females[anyDam(random)];
            const double kind = unit(random);
            const Animal& s = animals[std::size_t(sire)];
            if (kind < 0.10 && s.sire >= 0) {
                // A half sister: a daughter of his sire, when one is at hand.
                for (int tries = 0; tries < 20; ++tries) {
                    const std::int32_t d = females[anyDam(random)];
                    if (animals[std::size_t(d)].sire == s.sire) {
                        dam = d;
                        break;
                    }
                }
            } else if (kind < 0.15) {
                // A granddaughter.
                for (int tries = 0; tries < 20; ++tries) {
                    const std::int32_t d = females[anyDam(random)];
                    const std::int32_t ds = animals[std::size_t(d)].sire;
                    if (ds >= 0 && animals[std::size_t(ds)].sire == sire) {
                        dam = d;
                        break;
                    }
                }
            }
            // A litter of up to six.
            const int litter = 1 + int(random() % 6);
            for (int k = 0; k < litter && int(animals.size()) < end; ++k) {
                Animal a{sire, dam, std::uint8_t(random() % 2)};
                if (unit(random) < 0.05)
                    (random() % 2 ? a.sire : a.dam) = -1;
                animals.push_back(a);
            }
        }
        generation.push_back({first, int(animals.size())});
    }
    std::fprintf(stderr, "%zu generations\n", generation.size());
    return animals;
}

inline void store(Connection& c, const std::vector<Animal>& animals)
{
    std::mt19937 random(7);
    // A parent's number as a breeder might type it.
    auto written = [&](std::int32_t place) -> Sql {
        if (place < 0)
            return Sql(u"NULL");
        QString n = u"SK %1"_s.arg(place + 1);
        switch (random() % 10) {
        case 0:
            n = n.toLower();
            break;
        case 1:
            n += u' ';
            break;
        default:
            break;
        }
        return Sql() << sq(n);
    };
    constexpr std::size_t kPerStatement = 5000;
    for (std::size_t first = 0; first < animals.size(); first += kPerStatement) {
        Sql sql(u"insert into kalvenor(id_jedinec,cislo,meno,otec,matka,pohlavie,akt) Values");
        for (std::size_t i = first; i < std::min(animals.size(), first + kPerStatement); ++i) {
            const Animal& a = animals[i];
            sql << (i > first ? Sql(u",") : Sql()) << u"(" << int(i + 1) << u","
                << sq(u"SK %1"_s.arg(i + 1)) << u"," << sq(u"Meno %1"_s.arg(i % 9973)) << u","
                << written(a.sire) << u"," << written(a.dam) << u"," << int(a.sex) << u","
                << int(i % 7 != 0) << u")";
        }
        c.exec(sql);
    }
}

} // namespace kalvenor::bench
