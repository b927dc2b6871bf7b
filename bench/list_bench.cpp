// The register list: load, sort and quick search on a register of N
// individuals (the first argument, 100,000 by default), against the bare list
// statement and against the load's statements run through the client library
// alone, all on the program's own connection.
#include "benchutil.h"
#include "data/connection.h"
#include "data/query.h"
#include "register/listmodel.h"
#include "tools/sample.h"

#include "support/testserver.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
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
    std::vector<double> counts, flags, lists, replaces, loads;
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

    const QCollator collator = listCollator(QLocale(QLocale::Slovak, QLocale::Slovakia));
    std::vector<double> sorts;
    for (int i = 0; i < kRuns; ++i) {
        model.setRows(listload::rows(c, all));
        QElapsedTimer t;
        t.start();
        model.sortBy(2, false, collator);
        sorts.push_back(seconds(t));
    }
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

    // The model's memory: the row array plus the heap of every text, a text
    // that rows share counted once.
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

    std::printf("individuals %d\n", individuals);
    std::printf("rows %d\n", model.rowCount());
    std::printf("list_statement_s %.3f (bare client: query, store, walk the rows)\n", list);
    std::printf("load_statements_s %.3f (count, flag check, list statement; bare client)\n", base);
    std::printf("load_s %.3f (count %.3f, photo flags %.3f, list and rows %.3f, replacing the "
                "shown rows and settling the heap %.3f)\n",
                ours, median(counts), median(flags), median(lists), median(replaces));
    std::printf("load_ratio %.3f (load / list statement; goal <= 1.5)\n", ours / list);
    std::printf("load_statements_ratio %.3f (load / load statements)\n", ours / base);
    std::printf("sort_ratio %.3f (sort / load statements; goal <= 0.5)\n", median(sorts) / base);
    std::printf("search_ratio %.4f (slowest search / load statements; goal <= 0.05)\n",
                slowestKey / base);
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
    return runOffscreen<QGuiApplication>(argc, argv, [&] { return run(individuals); });
}
