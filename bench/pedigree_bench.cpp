// The pedigree of a register of N individuals (the first argument, 1,000,000
// by default) shaped like a closed dog breed: reading it, the coefficients
// of every individual, a new individual added, against the bare statement of
// the same columns through the client library in the same run.
#include "benchutil.h"
#include "data/connection.h"
#include "data/numberkey.h"
#include "data/query.h"
#include "pedigree/pedigree.h"

#include "support/testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <random>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace kalvenor::pedigree;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;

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

std::vector<Animal> breed(int individuals)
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

void store(Connection& c, const std::vector<Animal>& animals)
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

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    {
        QElapsedTimer t;
        t.start();
        const std::vector<Animal> animals = breed(individuals);
        store(c, animals);
        std::fprintf(stderr, "generated %d individuals in %.1f s\n", individuals, seconds(t));
    }
    const QByteArray statement = Connection::wire(Pedigree::statement(NumberKeys(c), Sql()).text());

    std::vector<double> bareTimes, readTimes, analyseTimes, leafTimes, namedTimes;
    std::uint64_t work = 0;
    std::unique_ptr<Pedigree> kept;
    for (int i = 0; i < kRuns; ++i) {
        settleHeap();
        QElapsedTimer t;
        t.start();
        bare(c, statement.constData());
        bareTimes.push_back(seconds(t));
        kept.reset();
        settleHeap();
        t.restart();
        std::unique_ptr<Pedigree> p = Pedigree::read(c);
        readTimes.push_back(seconds(t));
        t.restart();
        p->analyse();
        analyseTimes.push_back(seconds(t));
        if (i > 0 && p->analysis().work() != work) {
            std::fprintf(stderr, "the work differs from run to run\n");
            return 1;
        }
        work = p->analysis().work();
        kept = std::move(p);
    }
    const Pedigree& p = *kept;
    const Analysis& a = p.analysis();
    const std::int32_t n = p.size();

    // A new individual of the last generation that nobody names yet, and one
    // that existing individuals name already (all of it worked out again).
    std::vector<Parents> all(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        all[std::size_t(i)] = a.parents(i);
    for (int i = 0; i < kRuns; ++i) {
        Analysis grown(all);
        const Parents last = a.parents(n - 1);
        QElapsedTimer t;
        t.start();
        grown.addLeaf({last.sire, a.parents(n - 2).dam});
        leafTimes.push_back(seconds(t));
        t.restart();
        const Analysis again(all);
        namedTimes.push_back(seconds(t));
    }

    double sum = 0, highest = 0;
    int inbred = 0, loops = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (a.inLoop(i)) {
            ++loops;
            continue;
        }
        sum += a.inbreeding(i);
        highest = std::max(highest, a.inbreeding(i));
        inbred += a.inbreeding(i) > 0;
    }
    const double bareS = median(bareTimes), readS = median(readTimes),
                 analyseS = median(analyseTimes);
    std::printf("individuals %d\n", n);
    std::printf("generations %d (deepest)\n", [&] {
        int d = 0;
        for (std::int32_t i = 0; i < n; ++i)
            d = std::max(d, a.depth(i));
        return d;
    }());
    std::printf("inbreeding mean %.4f, highest %.4f, inbred %d, in loops %d\n", sum / n, highest,
                inbred, loops);
    std::printf("bare_s %.3f (the same statement through the client library, stored and walked)\n",
                bareS);
    std::printf("read_s %.3f\n", readS);
    std::printf("coefficients_s %.3f (%.3f us per individual, work %llu ancestor visits)\n",
                analyseS, analyseS * 1e6 / n, static_cast<unsigned long long>(work));
    std::printf("new_individual_s %.6f (nobody names it)\n", median(leafTimes));
    std::printf("named_individual_s %.3f (existing individuals name it: all worked out again)\n",
                median(namedTimes));
    std::printf("bytes_per_individual structure %.0f, texts %.0f, number index %.0f\n",
                double(p.structureBytes()) / n, double(p.textBytes()) / n,
                double(p.indexBytes()) / n);
    std::printf("read_ratio %.3f (read / bare; goal <= 1.3)\n", readS / bareS);
    std::printf("coefficients_ratio %.3f (coefficients / bare; goal <= 1.0, ceiling 3)\n",
                analyseS / bareS);
    std::printf("new_individual_ratio %.5f (goal <= 0.01)\n", median(leafTimes) / bareS);
    std::printf("structure_bytes_ratio %.2f (structure per individual / 120; goal <= 1)\n",
                double(p.structureBytes()) / n / 120.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = countFrom(argc, argv, 1000000, 1000, 100000000, "individuals");
    return runOffscreen<QCoreApplication>(argc, argv, [&] { return run(individuals); });
}
