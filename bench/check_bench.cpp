// The pedigree check window on a register of N individuals (the first
// argument, 1,000,000 by default): making both lists from the loaded
// pedigree, and sorting them, against reading the pedigree on its worker and
// against the main list's sort of the same individuals by number; and
// opening the offspring and siblings window on the most popular parent.
#include "benchutil.h"
#include "breeding/check.h"
#include "breeding/checkmodels.h"
#include "breeding/relatives.h"
#include "data/connection.h"
#include "pedigree/pedigree.h"
#include "register/listmodel.h"

#include "support/testserver.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    loadListRegister(c, individuals);

    // The baseline: the pedigree as the worker reads it.
    std::vector<double> reads;
    std::unique_ptr<pedigree::Pedigree> p;
    for (int i = 0; i < 3; ++i) {
        p.reset();
        settleHeap();
        QElapsedTimer t;
        t.start();
        p = pedigree::Pedigree::load(c);
        reads.push_back(seconds(t));
    }

    // Opening: the problem rows, the texts the pedigree keeps no copy of,
    // both lists reset.
    std::vector<double> opens, firstSorts, laterSorts, figureSorts, problemSorts;
    std::size_t problems = 0;
    std::vector<std::size_t> kinds(9);
    for (int i = 0; i < kRuns; ++i) {
        breeding::ProblemModel problemList;
        breeding::CoefficientModel coefficientList;
        settleHeap();
        QElapsedTimer t;
        t.start();
        auto check = std::make_shared<breeding::Check>(*p);
        check->readStored(c);
        problemList.setCheck(check);
        coefficientList.setCheck(check);
        opens.push_back(seconds(t));
        problems = check->rows().size();
        std::fill(kinds.begin(), kinds.end(), 0);
        for (const breeding::ProblemRow& r : check->rows())
            ++kinds[std::size_t(r.problem)];
        // The number heading: once ranked, then again the other way round.
        t.restart();
        coefficientList.sortBy(0, false);
        firstSorts.push_back(seconds(t));
        t.restart();
        coefficientList.sortBy(0, true);
        laterSorts.push_back(seconds(t));
        t.restart();
        coefficientList.sortBy(2, true);
        figureSorts.push_back(seconds(t));
        // The problems by their words: every row's text made once.
        t.restart();
        problemList.sortBy(2, false);
        problemSorts.push_back(seconds(t));
    }

    // The offspring and siblings window on the individual with the most
    // offspring, and on one of them by the parent's usual role (father or
    // mother), whose siblings are the others. Found beforehand: the window
    // is given its individual.
    std::int32_t popular = 0, one = 0;
    {
        const breeding::OffspringIndex index(*p);
        for (std::int32_t place = 0; place < p->size(); ++place) {
            if (index.count(place) > index.count(popular))
                popular = place;
        }
        const std::vector<std::int32_t> offspring = index.offspring(popular);
        const auto asSire = [&](std::int32_t o) {
            return p->analysis().parents(o).sire == popular;
        };
        const bool sire = 2 * std::count_if(offspring.begin(), offspring.end(), asSire) >=
                          std::ptrdiff_t(offspring.size());
        const auto found = std::find_if(offspring.begin(), offspring.end(),
                                        [&](std::int32_t o) { return asSire(o) == sire; });
        one = found == offspring.end() ? popular : *found;
    }
    // Opening: the index of the whole pedigree, then the four lists of each;
    // again: the lists alone, the index kept while the pedigree stays.
    std::vector<double> relativeOpens, relativeAgain;
    std::size_t mostOffspring = 0, siblings = 0;
    for (int i = 0; i < kRuns; ++i) {
        std::array<breeding::RelativesModel, 4> lists;
        settleHeap();
        QElapsedTimer t;
        t.start();
        auto index = std::make_shared<const breeding::OffspringIndex>(*p);
        for (const std::int32_t place : {popular, one}) {
            breeding::Relatives r = breeding::relativesOf(*index, place);
            if (place == popular)
                mostOffspring = r.offspring.size();
            else
                siblings = r.full.size() + r.bySire.size() + r.byDam.size();
            lists[0].setRows(index, std::move(r.offspring));
            lists[1].setRows(index, std::move(r.full));
            lists[2].setRows(index, std::move(r.bySire));
            lists[3].setRows(index, std::move(r.byDam));
            if (place == popular) {
                relativeOpens.push_back(seconds(t));
                t.restart();
            }
        }
        relativeAgain.push_back(seconds(t));
    }

    // The main list's sort of the same individuals by number.
    ListFilter all;
    all.status = Status::All;
    const QCollator collator = listCollator(QLocale(QLocale::Slovak, QLocale::Slovakia));
    std::vector<double> mainSorts;
    for (int i = 0; i < kRuns; ++i) {
        IndividualListModel model;
        model.setRows(listload::rows(c, all));
        settleHeap();
        QElapsedTimer t;
        t.start();
        model.sortBy(1, false, collator);
        mainSorts.push_back(seconds(t));
    }

    const double read = median(reads), open = median(opens), mainSort = median(mainSorts);
    std::printf("individuals %d\n", p->size());
    std::printf("problem_rows %zu (by kind:", problems);
    for (const std::size_t k : kinds)
        std::printf(" %zu", k);
    std::printf(")\n");
    std::printf("pedigree_read_s %.3f (statement, parents and coefficients, as on the worker)\n",
                read);
    std::printf("open_s %.3f (problem rows, typed numbers, both lists)\n", open);
    std::printf("sort_number_first_s %.3f  again_s %.3f  coefficient_s %.3f\n", median(firstSorts),
                median(laterSorts), median(figureSorts));
    std::printf("sort_problems_by_words_s %.3f\n", median(problemSorts));
    std::printf("main_list_sort_number_s %.3f\n", mainSort);
    std::printf("open_ratio %.4f (open / pedigree read; goal <= 0.05)\n", open / read);
    std::printf("first_sort_ratio %.3f (first sort by number / main list's; goal <= 1)\n",
                median(firstSorts) / mainSort);
    std::printf("later_sort_ratio %.3f (sort again by number / main list's; goal <= 0.2)\n",
                median(laterSorts) / mainSort);
    std::printf("coefficient_sort_ratio %.3f (sort by coefficient / main list's; goal <= 0.2)\n",
                median(figureSorts) / mainSort);
    std::printf("problem_sort_ratio %.3f (sort problems by words / main list's by number; goal "
                "<= 1 per row)\n",
                median(problemSorts) / mainSort * double(p->size()) /
                    double(std::max<std::size_t>(1, problems)));
    std::printf(
        "relatives_open_s %.4f (offspring index and lists: the %zu offspring of the most popular "
        "parent)  again_s %.6f (lists alone: the %zu siblings of one of them)\n",
        median(relativeOpens), mostOffspring, median(relativeAgain), siblings);
    std::printf("relatives_ratio %.4f (offspring and siblings window / pedigree read; goal <= "
                "0.01)\n",
                median(relativeOpens) / read);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = countFrom(argc, argv, 1000000, 1, 100000000, "individuals");
    return runOffscreen<QGuiApplication>(argc, argv, [individuals] { return run(individuals); });
}
