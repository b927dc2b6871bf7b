// The register list: load, heading clicks and quick search on a register of N
// individuals (the first argument, 100,000 by default), against the bare list
// statement and against the load's statements run through the client library
// alone, all on the program's own connection. The clicks, the reloads and the
// quick search go through a real list view (offscreen) and count until it has
// painted.
#include "benchutil.h"
#include "data/connection.h"
#include "data/query.h"
#include "register/hladajlistview.h"
#include "register/listmodel.h"
#include "tools/sample.h"
#include "ui/listview.h"

#include "support/testserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;

// The texts a load sends when every photo flag is right (data/query joins
// lines with CR LF).
constexpr const char* kCount = "select count(id_jedinec) from kalvenor\r\n limit 1";
// The photo flag check; with every flag right no update follows.
constexpr const char* kFlagCheck = "select max(foto is NULL and not (fotka <=> 0)),"
                                   "max(foto is not NULL and not (fotka <=> 1)) from kalvenor";
constexpr const char* kList =
    "select id_jedinec,cislo,rasa,meno,farba,chovatel,fotka from view_kalvenor where 1\r\n"
    " order by cislo";

// Heap bytes in use, mmapped blocks included (memory malloc keeps after a free
// does not count).
long heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}

// The heap one QString's data takes; 0 for an empty or static text.
std::size_t heapOf(const QString& s)
{
    const void* block = const_cast<QString&>(s).data_ptr().d_ptr();
    if (!block)
        return 0;
#ifdef __GLIBC__
    // The block as malloc hands it out, with its size word.
    return malloc_usable_size(const_cast<void*>(block)) + sizeof(std::size_t);
#else
    return sizeof(QArrayData) + std::size_t(s.capacity() + 1) * sizeof(char16_t);
#endif
}

// Waits (the events flowing) until every column of the shown rows is ranked;
// returns the seconds waited.
double waitForRanks(IndividualListModel& model)
{
    QElapsedTimer t;
    t.start();
    if (!model.ranksReady()) {
        QEventLoop loop;
        QObject::connect(&model, &IndividualListModel::ranksBuilt, &loop, &QEventLoop::quit);
        QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return seconds(t);
}

// Counts the paints of a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Lets the events flow until the list has painted once more than before.
void untilPainted(const Paints& paints, int before)
{
    QElapsedTimer t;
    t.start();
    while (paints.count == before && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (paints.count == before)
        throw std::runtime_error("the list did not paint");
}

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());

    loadListRegister(c, individuals);

    ListFilter all; // "*** Bez rozdielu", "Všetky"
    all.status = Status::All;
    IndividualListModel model;
    std::vector<double> counts, flags, lists, replaces, loads, ranking;
    // As the main window loads: the new rows replace the shown ones.
    auto load = [&] {
        QElapsedTimer whole, part;
        whole.start();
        part.start();
        listload::count(c, all);
        counts.push_back(seconds(part));
        part.restart();
        listload::refreshPhotoFlags(c);
        flags.push_back(seconds(part));
        part.restart();
        std::vector<ListRow> rows = listload::rows(c, all, [](qsizetype) {});
        lists.push_back(seconds(part));
        part.restart();
        model.setRows(std::move(rows));
        settleHeap(); // the load pays for merging what the replaced rows freed
        replaces.push_back(seconds(part));
        loads.push_back(seconds(whole));
        // The ranking after the load, not timed: it would slow what follows.
        ranking.push_back(waitForRanks(model));
    };

    // Steady state: the first load puts every photo flag right, so the timed
    // loads find nothing to write.
    const Sql wrongFlags(u"select count(*) from kalvenor where not (fotka <=> (foto is not NULL))");
    std::fprintf(stderr, "wrong photo flags before the first load: %s\n",
                 qPrintable(db.scalar(wrongFlags)));
    load();
    if (db.scalar(wrongFlags) != u"0"_s) {
        std::fprintf(stderr, "photo flags still wrong after a load\n");
        return 1;
    }
    counts.clear();
    flags.clear();
    lists.clear();
    replaces.clear();
    loads.clear();

    // Interleaved, so a drift of the machine touches all three alike; each run
    // starts on a settled heap.
    std::vector<double> listStatement, statements;
    for (int i = 0; i < kRuns; ++i) {
        settleHeap();
        QElapsedTimer t;
        t.start();
        bare(c, kList);
        listStatement.push_back(seconds(t));
        settleHeap();
        t.restart();
        bare(c, kCount);
        bare(c, kFlagCheck);
        bare(c, kList);
        statements.push_back(seconds(t));
        settleHeap();
        load();
    }
    const double list = median(listStatement);
    const double base = median(statements);
    const double ours = median(loads);

    // The list as the main window shows it, a row selected.
    auto view = std::unique_ptr<QTableView>(listview::create(nullptr, u"ListView1"_s, &model));
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setStretchLastSection(false);
    view->resize(900, 600);
    view->show();
    const Paints paints(view->viewport());
    QCoreApplication::processEvents();
    view->selectionModel()->setCurrentIndex(model.index(model.rowCount() / 2, 1),
                                            QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    // A click on the heading as TMain::ListView1ColumnClick answers it.
    std::array<bool, IndividualListModel::kColumns> descending{};
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, &model,
                     [&](int column) {
                         model.setSortColumn(column);
                         model.sortBy(column, descending[std::size_t(column)], listCollator());
                         descending[std::size_t(column)] = !descending[std::size_t(column)];
                     });
    auto click = [&](int column) {
        QHeaderView* h = view->horizontalHeader();
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        const int before = paints.count;
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        untilPainted(paints, before);
        return seconds(t);
    };
    // Every text column up and down, twice, with the ranks built.
    waitForRanks(model);
    std::vector<double> clicks;
    for (int round = 0; round < 2; ++round) {
        for (int column = 1; column < IndividualListModel::kColumns; ++column) {
            clicks.push_back(click(column));
            clicks.push_back(click(column));
        }
    }
    // Clicks before the ranks: none are built, each click ranks its column.
    model.setRankLocale(std::nullopt);
    std::vector<double> unranked;
    for (int column : {1, 2, 3, 5, 1})
        unranked.push_back(click(column));
    QElapsedTimer rankTime;
    rankTime.start();
    model.setRankLocale(QLocale());
    const double ranksAfterLoad = median(ranking);
    waitForRanks(model);

    double slowestKey = 0;
    for (const QString& text : {u"zzzz"_s, u"9999999"_s, u"Ž"_s}) {
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            volatile int r = model.findPrefix(1, text);
            (void)r;
            slowestKey = std::max(slowestKey, seconds(t));
        }
    }

    // The quick search's first keystroke, on the list sorted by a column as
    // the popup searches it: a key no row's text begins with reads them all.
    THladaj_listview popup(nullptr);
    auto* edit = popup.findChild<QLineEdit*>(u"Edit1"_s);
    double slowestKeystroke = 0, slowestFind = 0;
    for (const auto& [column, key] : {std::pair{1, 'z'}, std::pair{2, 'q'}, std::pair{5, 'q'}}) {
        click(column);
        popup.hladaj(view.get(), column);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(edit, key);
        QCoreApplication::processEvents();
        slowestKeystroke = std::max(slowestKeystroke, seconds(t));
        t.restart();
        volatile int r = model.findPrefix(column, QString(QLatin1Char(key)));
        (void)r;
        slowestFind = std::max(slowestFind, seconds(t));
    }
    popup.hide();

    // Reloads as TMain::nacitaj runs them, with the list shown: the count,
    // the photo flags, the rows, replacing the shown ones, the columns' widths
    // and the paint.
    std::vector<double> winCount, winFlags, winRows, winReplace, winWidths, winPaint, winWhole;
    auto windowLoad = [&](const ListFilter& f) {
        QElapsedTimer whole, part;
        whole.start();
        part.start();
        listload::count(c, f);
        winCount.push_back(seconds(part));
        part.restart();
        listload::refreshPhotoFlags(c);
        winFlags.push_back(seconds(part));
        part.restart();
        std::vector<ListRow> rows = listload::rows(c, f, [](qsizetype) {});
        winRows.push_back(seconds(part));
        part.restart();
        const int before = paints.count;
        model.setSortColumn(0);
        model.setRows(std::move(rows));
        winReplace.push_back(seconds(part));
        part.restart();
        for (int column = 1; column < IndividualListModel::kColumns; ++column)
            view->horizontalHeader()->resizeSection(
                column, model.widestText(column, view->fontMetrics()) + 16);
        winWidths.push_back(seconds(part));
        part.restart();
        untilPainted(paints, before);
        winPaint.push_back(seconds(part));
        winWhole.push_back(seconds(whole));
        const double result = winWhole.back();
        waitForRanks(model); // untimed, as a user's pause would let it
        return result;
    };
    auto clearWindowParts = [&] {
        for (auto* v :
             {&winCount, &winFlags, &winRows, &winReplace, &winWidths, &winPaint, &winWhole})
            v->clear();
    };
    std::vector<double> reloads;
    for (int i = 0; i < 3; ++i)
        reloads.push_back(windowLoad(all));
    const auto reloadParts = std::array{median(winCount),   median(winFlags),  median(winRows),
                                        median(winReplace), median(winWidths), median(winPaint)};
    clearWindowParts();
    // The breeder filter: from every breeder to the largest one, and back.
    ListFilter largest = all;
    largest.breeder = db.scalar(Sql(u"select id_chovatel from kalvenor group by id_chovatel "
                                    u"order by count(*) desc limit 1"))
                          .toInt();
    std::vector<double> toBreeder, toAll;
    for (int i = 0; i < 3; ++i) {
        toBreeder.push_back(windowLoad(largest));
        toAll.push_back(windowLoad(all));
    }
    const int breederRows = int(listload::count(c, largest));
    view.reset();

    // The model's memory: the row array plus the heap of every text, a text
    // that rows share counted once.
    // Without ranks: their worker would allocate meanwhile.
    const double rankBytes = double(model.rankBytes()) / double(model.rowCount());
    const double orderBytes = double(sizeof(std::int32_t));
    model.setRankLocale(std::nullopt);
    model.clear();
    const long before = heapInUse();
    std::vector<ListRow> loaded = listload::rows(c, all);
    const std::size_t array = loaded.capacity() * sizeof(ListRow);
    model.setRows(std::move(loaded));
    const long after = heapInUse();
    std::size_t texts = 0;
    std::unordered_set<const void*> seen;
    for (int r = 0; r < model.rowCount(); ++r) {
        for (const QString& s : model.row(r).cells) {
            if (seen.insert(s.constData()).second)
                texts += heapOf(s);
        }
    }
    const double rows = double(model.rowCount());

    // The ranking's own heap at its peak, for the numbers (a text per row):
    // sampled from another thread while the column is ranked.
    std::vector<ListRow> copy;
    for (int r = 0; r < model.rowCount(); ++r)
        copy.push_back(model.row(r));
    // Returns the peak and the seconds.
    auto rankingPeak = [&](std::size_t keysAtOnce) {
        long peak = 0;
        const long idle = heapInUse();
        QElapsedTimer t;
        t.start();
        {
            std::jthread sampler([&](std::stop_token stop) {
                while (!stop.stop_requested()) {
                    peak = std::max(peak, heapInUse() - idle);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            const std::optional<ColumnRanks> ranked =
                rankColumn(copy, 0, listCollator(), {}, keysAtOnce);
        }
        return std::pair{double(peak) / rows, seconds(t)};
    };
    const auto [workerPeak, workerTime] = rankingPeak(kRankWorkerKeys);
    const auto [clickPeak, clickTime] = rankingPeak(SIZE_MAX);
    // Today's sort of the numbers for comparison: a sort key per row, a
    // stable sort, the rows moved.
    QElapsedTimer todayTime;
    todayTime.start();
    {
        const QCollator collator = listCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(copy.size());
        for (const ListRow& r : copy)
            keys.push_back(collator.sortKey(r.cells[0]));
        std::vector<std::size_t> order(copy.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return keys[a].compare(keys[b]) < 0;
        });
        std::vector<ListRow> sorted;
        sorted.reserve(copy.size());
        for (std::size_t i : order)
            sorted.push_back(std::move(copy[i]));
        copy = std::move(sorted);
    }
    const double today = seconds(todayTime);
    // The same column ranked and counted as a click without ranks does it, model only.
    QElapsedTimer clickRankTime;
    clickRankTime.start();
    {
        const std::optional<ColumnRanks> ranked = rankColumn(copy, 0, listCollator());
    }
    const double clickRank = seconds(clickRankTime);

    std::printf("individuals %d\n", individuals);
    std::printf("rows %d\n", model.rowCount());
    std::printf("list_statement_s %.3f (bare client: query, store, walk the rows)\n", list);
    std::printf("load_statements_s %.3f (count, flag check, list statement; bare client)\n", base);
    std::printf("load_s %.3f (count %.3f, photo flags %.3f, list and rows %.3f, replacing the "
                "shown rows and settling the heap %.3f)\n",
                ours, median(counts), median(flags), median(lists), median(replaces));
    std::printf("load_ratio %.3f (load / list statement; goal <= 1.5)\n", ours / list);
    std::printf("load_statements_ratio %.3f (load / load statements)\n", ours / base);
    const double click50 = median(clicks);
    const double clickMax = *std::max_element(clicks.begin(), clicks.end());
    std::printf("heading_s %.4f (median of %zu clicks, every text column up and down; slowest "
                "%.4f; click to the list painted)\n",
                click50, clicks.size(), clickMax);
    std::printf("heading_ratio %.4f (heading click / list statement; goal <= 0.1; slowest %.4f)\n",
                click50 / list, clickMax / list);
    std::printf("heading_before_ranks_s %.3f (slowest of %zu clicks without ranks, each "
                "ranking its column on the window's thread: number %.3f, name %.3f, breed %.3f, "
                "breeder %.3f, number again %.3f)\n",
                *std::max_element(unranked.begin(), unranked.end()), unranked.size(), unranked[0],
                unranked[1], unranked[2], unranked[3], unranked[4]);
    std::printf("heading_before_ranks_ratio %.3f (slowest / list statement)\n",
                *std::max_element(unranked.begin(), unranked.end()) / list);
    std::printf("heading_today_s %.3f (the sort before the ranks: sort keys per row, a stable "
                "sort, rows moved; numbers, model only; %.3f of the list statement); ranking "
                "them as a click without ranks does, model only: %.3f\n",
                today, today / list, clickRank);
    std::printf("ranks_after_load_s %.3f (the worker, from the shown rows to every column "
                "ranked; %.3f of the list statement)\n",
                ranksAfterLoad, ranksAfterLoad / list);
    std::printf("rank_bytes_per_row %.0f (5 columns x int32), order_bytes_per_row %.0f\n",
                rankBytes, orderBytes);
    std::printf("ranking_numbers_peak_bytes_per_row %.0f in the worker (%zu keys at once, "
                "%.3f s), %.0f in a click before the ranks (a key per text, %.3f s)\n",
                workerPeak, kRankWorkerKeys, workerTime, clickPeak, clickTime);
    std::printf("search_ratio %.4f (slowest search / load statements; goal <= 0.05)\n",
                slowestKey / base);
    std::printf("search_keystroke_s %.4f (the popup's first keystroke, no row matching, to the "
                "events done; findPrefix alone %.4f); ratio %.4f of the list statement\n",
                slowestKeystroke, slowestFind, slowestKeystroke / list);
    std::printf("reload_s %.3f (as nacitaj after a save, list shown: count %.3f, photo flags "
                "%.3f, list and rows %.3f, replacing the shown rows %.3f, column widths %.3f, "
                "paint %.3f); ratio %.3f of the list statement\n",
                median(reloads), reloadParts[0], reloadParts[1], reloadParts[2], reloadParts[3],
                reloadParts[4], reloadParts[5], median(reloads) / list);
    std::printf("breeder_filter_s %.3f to the largest breeder (%d rows: count %.3f, photo flags "
                "%.3f, rows %.3f, replacing the shown rows %.3f, widths %.3f, paint %.3f); "
                "%.3f back to every breeder; ratios %.3f and %.3f of the list statement\n",
                median(toBreeder), breederRows, median({winCount[0], winCount[2], winCount[4]}),
                median({winFlags[0], winFlags[2], winFlags[4]}),
                median({winRows[0], winRows[2], winRows[4]}),
                median({winReplace[0], winReplace[2], winReplace[4]}),
                median({winWidths[0], winWidths[2], winWidths[4]}),
                median({winPaint[0], winPaint[2], winPaint[4]}), median(toAll),
                median(toBreeder) / list, median(toAll) / list);
    std::printf("model_bytes_per_row %.0f (row array %.0f, texts %.0f)\n",
                double(array + texts) / rows, double(array) / rows, double(texts) / rows);
    std::printf("model_heap_growth_per_row %.0f (malloc's count, for comparison)\n",
                double(after - before) / rows);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = individualsFrom(argc, argv);
    return runOffscreen<QApplication>(argc, argv, [&] { return run(individuals); });
}
