// The pedigree of a register of N individuals (the first argument, 1,000,000
// by default) shaped like a closed dog breed: reading it, the coefficients
// of every individual, a new individual added, against the bare statement of
// the same columns through the client library in the same run.
#include "benchutil.h"
#include "breed.h"
#include "data/connection.h"
#include "data/numberkey.h"
#include "data/query.h"
#include "pedigree/pedigree.h"

#include "support/testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace kalvenor::pedigree;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;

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
