// The register list on 100,000 individuals: load, sort and quick search,
// against the same statements run through the client library alone.
#include "data/connection.h"
#include "data/query.h"
#include "register/listmodel.h"
#include "tools/sample.h"

#include "support/testserver.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <mysql.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeIt(const std::function<void()>& f)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(runs);
}

// Heap bytes in use (freed memory that malloc keeps does not count).
long heapInUse()
{
#ifdef __GLIBC__
    return long(mallinfo2().uordblks);
#else
    return 0;
#endif
}

// The load's statements through Connector/C: rows fetched and dropped.
void baseline(const ConnectParams& p)
{
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "cp1250");
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(m, MYSQL_OPT_PROTOCOL, &tcp);
    if (!mysql_real_connect(m, "127.0.0.1", p.user.toUtf8().constData(),
                            p.password.toUtf8().constData(), p.database.toUtf8().constData(),
                            p.port, nullptr, 0)) {
        std::fprintf(stderr, "baseline connect: %s\n", mysql_error(m));
        std::exit(1);
    }
    auto run = [m](const char* sql, bool rows) {
        if (mysql_query(m, sql) != 0) {
            std::fprintf(stderr, "baseline: %s\n", mysql_error(m));
            std::exit(1);
        }
        if (rows) {
            MYSQL_RES* r = mysql_store_result(m);
            while (mysql_fetch_row(r)) {
            }
            mysql_free_result(r);
        }
    };
    run("select count(id_jedinec) from kalvenor\r\n limit 1", true);
    run("update kalvenor set fotka = 0 where foto is NULL ", false);
    run("update kalvenor set fotka = 1 where foto is not NULL ", false);
    run("select id_jedinec,cislo,rasa,meno,farba,chovatel,fotka from view_kalvenor where 1\r\n"
        " order by cislo",
        true);
    mysql_close(m);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    std::fprintf(stderr, "generating the register...\n");
    SampleOptions o;
    o.breeders = 1000;
    o.individuals = 100000;
    o.photos = 2000;
    o.users = false;
    loadSample(c, o);

    ListFilter all; // "*** Bez rozdielu", "Všetky"
    IndividualListModel model;
    auto load = [&] {
        model.clear();
        listload::count(c, all);
        listload::refreshPhotoFlags(c);
        model.setRows(listload::rows(c, all));
    };
    baseline(db.params());
    load(); // warm both
    const double base = timeIt([&] { baseline(db.params()); });
    const double ours = timeIt(load);

    const QCollator collator = listCollator(QLocale(QLocale::Slovak, QLocale::Slovakia));
    std::vector<double> sorts;
    for (int i = 0; i < kRuns; ++i) {
        model.setRows(listload::rows(c, all));
        QElapsedTimer t;
        t.start();
        model.sortBy(2, false, collator);
        sorts.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    double slowestKey = 0;
    for (const QString& text : {u"zzzz"_s, u"9999999"_s, u"Ž"_s}) {
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            volatile int r = model.findPrefix(1, text);
            (void)r;
            slowestKey = std::max(slowestKey, double(t.nsecsElapsed()) / 1e6);
        }
    }

    model.clear();
    const long before = heapInUse();
    model.setRows(listload::rows(c, all));
    const long after = heapInUse();
    const double perRow = double(after - before) / double(model.rowCount());

    std::printf("rows %d\n", model.rowCount());
    std::printf("baseline_ms %.1f\n", base);
    std::printf("sort_ratio %.3f (goal <= 0.5)\n", median(sorts) / base);
    std::printf("search_ratio %.4f (goal <= 0.05)\n", slowestKey / base);
    std::printf("model_bytes_per_row %.0f\n", perRow);
    std::printf("load_ratio %.3f (goal <= 1.3)\n", ours / base);
    return 0;
}
