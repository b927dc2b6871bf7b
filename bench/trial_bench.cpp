// A trial mating on a register of N individuals (the first argument,
// 1,000,000 by default) shaped like a closed dog breed: a male and a female of
// the last generation, their offspring's coefficient, relationship and common
// ancestors, against the bare statement of the pedigree's columns through the
// client library in the same run.
#include "benchutil.h"
#include "breed.h"
#include "breeding/trial.h"
#include "breeding/trialmodel.h"
#include "data/connection.h"
#include "data/numberkey.h"
#include "pedigree/pedigree.h"

#include "support/testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace kalvenor::pedigree;

namespace {

constexpr int kRuns = 5;
constexpr int kPairs = 25;

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    {
        QElapsedTimer t;
        t.start();
        store(c, breed(individuals));
        std::fprintf(stderr, "generated %d individuals in %.1f s\n", individuals, seconds(t));
    }
    const QByteArray statement = Connection::wire(Pedigree::statement(NumberKeys(c), Sql()).text());
    std::vector<double> bareTimes;
    for (int i = 0; i < kRuns; ++i) {
        settleHeap();
        QElapsedTimer t;
        t.start();
        bare(c, statement.constData());
        bareTimes.push_back(seconds(t));
    }
    const std::unique_ptr<Pedigree> p = Pedigree::load(c);
    const Analysis& a = p->analysis();
    const std::int32_t n = p->size();

    // Pairs from the youngest individuals, males with females, each pair timed
    // on its own; the median of the pairs is the figure.
    std::vector<std::int32_t> males, females;
    for (std::int32_t i = n - 1;
         i >= 0 && (int(males.size()) < kPairs || int(females.size()) < kPairs); --i) {
        if (a.inLoop(i))
            continue;
        (p->sex(i) == 0 ? males : females).push_back(i);
    }
    std::vector<double> times;
    std::size_t ancestors = 0, paths = 0;
    int cut = 0;
    double inbreeding = 0;
    for (int k = 0; k < kPairs && k < int(males.size()) && k < int(females.size()); ++k) {
        QElapsedTimer t;
        t.start();
        const breeding::TrialMating m =
            breeding::trialMating(a, males[std::size_t(k)], females[std::size_t(k)]);
        times.push_back(seconds(t));
        ancestors += m.ancestors.size();
        for (const breeding::CommonAncestor& x : m.ancestors)
            paths += std::size_t(x.paths);
        cut += m.cut;
        inbreeding += m.inbreeding;
    }
    std::sort(times.begin(), times.end());

    // Opening the window: the pick lists of active males and females by number.
    std::vector<double> lists;
    int offered = 0;
    for (int i = 0; i < kRuns; ++i) {
        breeding::ParentChoices fathers(0), mothers(1);
        QElapsedTimer t;
        t.start();
        fathers.setPedigree(p.get());
        mothers.setPedigree(p.get());
        lists.push_back(seconds(t));
        offered = fathers.rowCount() + mothers.rowCount();
    }
    const double bareS = median(bareTimes), trialS = median(times);
    const auto pairs = double(times.size());
    std::printf("individuals %d, pairs %zu of the last generation\n", n, times.size());
    std::printf("per pair: common ancestors %.1f, paths %.1f, coefficient %.4f, cut at 12 "
                "generations %d of %zu\n",
                double(ancestors) / pairs, double(paths) / pairs, inbreeding / pairs, cut,
                times.size());
    std::printf("bare_s %.3f (the pedigree's columns through the client library, stored and "
                "walked)\n",
                bareS);
    std::printf("trial_s median %.6f, slowest %.6f\n", trialS, times.back());
    std::printf("pick_lists_s %.3f (%d active males and females by number, once per pedigree)\n",
                median(lists), offered);
    // The worst shape the paths take: full siblings mated for 20 generations,
    // every one of the 4,095 places on each side held by one of 22 individuals.
    {
        std::vector<Parents> line{{}, {}};
        for (int g = 1; g < 20; ++g) {
            const auto sire = std::int32_t(line.size() - 2), dam = std::int32_t(line.size() - 1);
            line.push_back({sire, dam});
            line.push_back({sire, dam});
        }
        const Analysis inbred(line);
        std::vector<double> worst;
        int linePaths = 0;
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            const breeding::TrialMating m =
                breeding::trialMating(inbred, inbred.size() - 2, inbred.size() - 1);
            worst.push_back(seconds(t));
            linePaths = 0;
            for (const breeding::CommonAncestor& x : m.ancestors)
                linePaths += x.paths;
        }
        std::printf("full_sibling_line_s %.6f (20 generations, %d paths; ratio %.5f)\n",
                    median(worst), linePaths, median(worst) / bareS);
    }
    std::printf("trial_ratio %.5f (trial mating / bare; goal <= 0.01)\n", trialS / bareS);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = countFrom(argc, argv, 1000000, 1000, 100000000, "individuals");
    return runOffscreen<QCoreApplication>(argc, argv, [&] { return run(individuals); });
}
