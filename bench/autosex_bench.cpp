// The automatic sex assignment on a register of N individuals (the first
// argument, 100,000 by default), against the grouped query and two set-based
// updates sent through the client library alone, on the program's own
// connection. Every sex is reset to -1 before each timed pass.
#include "benchutil.h"
#include "data/connection.h"
#include "data/query.h"
#include "register/autosex.h"

#include "support/testserver.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;
constexpr const char* kPairs = "select otec,matka from kalvenor group by otec,matka";

void send(Connection& c, const char* sql)
{
    if (mysql_real_query(c.handle(), sql, std::strlen(sql)) != 0)
        c.fail();
}

// The baseline: the grouped pairs stored and walked, then one set-based
// update for the fathers and one for the mothers (every mother last, which
// the pair order does not promise; the sexes may differ a little for that).
void bare(Connection& c)
{
    MYSQL* m = c.handle();
    if (mysql_real_query(m, kPairs, std::strlen(kPairs)) != 0)
        c.fail();
    MYSQL_RES* r = mysql_store_result(m);
    if (!r)
        c.fail();
    std::size_t bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        const unsigned long* lengths = mysql_fetch_lengths(r);
        bytes += lengths[0] + lengths[1] + (row[0] ? 1 : 0);
    }
    mysql_free_result(r);
    volatile std::size_t walked = bytes;
    (void)walked;
    send(c, "start transaction");
    send(c, "update kalvenor k join (select distinct otec from kalvenor) p "
            "on k.cislo = p.otec set k.pohlavie = 0");
    send(c, "update kalvenor k join (select distinct matka from kalvenor) p "
            "on k.cislo = p.matka set k.pohlavie = 1");
    send(c, "commit");
}

QString sexCounts(test::TestDatabase& db)
{
    return db.scalar(Sql(u"select concat_ws(' ',sum(pohlavie = 0),sum(pohlavie = 1),"
                         u"sum(pohlavie = -1)) from kalvenor"));
}

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());

    loadRegister(c, individuals, 100, 0);
    db.admin().exec(Sql(u"analyze table kalvenor"));
    const QString pairs = db.scalar(
        Sql(u"select count(*) from (select otec,matka from kalvenor group by otec,matka) p"));

    // Each update finds its rows through the index on the number.
    Query explain(c);
    explain.add(Sql(u"EXPLAIN ") << autosex::assignStatement(
                    0, {db.scalar(Sql(u"select max(otec) from kalvenor")),
                        db.scalar(Sql(u"select min(otec) from kalvenor"))}));
    explain.open();
    const QString key = explain.text(u"key");
    const QString access = explain.text(u"type");
    explain.close();
    if (key != u"kalvenor_cislo"_s) {
        std::fprintf(stderr, "the update does not use the index on cislo (key %s)\n",
                     qPrintable(key));
        return 1;
    }

    // Every sex back to -1, and the server's clean-up of the old row versions
    // done, so that no pass pays for the one before it.
    auto reset = [&] {
        db.admin().exec(Sql(u"update kalvenor set pohlavie = -1"));
        const Sql history(u"select variable_value from information_schema.global_status "
                          u"where variable_name = 'INNODB_HISTORY_LIST_LENGTH'");
        QElapsedTimer waited;
        waited.start();
        while (db.scalar(history).toLongLong() > 100 && waited.elapsed() < 30000)
            QThread::msleep(50);
    };
    std::vector<double> ours, baseline, oursCpu, baselineCpu;
    QString oursResult, baselineResult;
    auto pass = [&](const std::function<void()>& body, std::vector<double>& times,
                    std::vector<double>& cpu) {
        reset();
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer t;
        t.start();
        body();
        times.push_back(seconds(t));
        cpu.push_back(double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        return sexCounts(db);
    };
    // Interleaved in both orders, so a drift of the machine touches both alike;
    // the ratio is the median of the ratios of neighbouring passes.
    std::vector<double> ratios;
    for (int i = 0; i < kRuns; ++i) {
        for (int order = 0; order < 2; ++order) {
            if ((i + order) % 2 == 0)
                baselineResult = pass([&] { bare(c); }, baseline, baselineCpu);
            else
                oursResult = pass([&] { autosex::run(c); }, ours, oursCpu);
        }
        ratios.push_back(ours.back() / baseline.back());
        std::fprintf(stderr, "run %d: bare %.3f s, autosex %.3f s\n", i + 1, baseline.back(),
                     ours.back());
    }

    std::printf("individuals %d\n", individuals);
    std::printf("pairs %s (updates %lld)\n", qPrintable(pairs), 2 * pairs.toLongLong());
    std::printf("update_index %s (access %s)\n", qPrintable(key), qPrintable(access));
    std::printf("sexes_after %s (male, female, not set; bare: %s)\n", qPrintable(oursResult),
                qPrintable(baselineResult));
    std::printf("bare_s %.3f (median; client library alone: the grouped pairs stored and "
                "walked, two set-based updates in one transaction)\n",
                median(baseline));
    std::printf("autosex_s %.3f (median)\n", median(ours));
    std::printf("client_cpu_s bare %.3f, autosex %.3f (median; this process only)\n",
                median(baselineCpu), median(oursCpu));
    std::printf("autosex_ratio %.3f (autosex / bare, median of %d neighbouring pairs of passes; "
                "goal <= 1.5)\n",
                median(ratios), kRuns);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = individualsFrom(argc, argv);
    return runOffscreen<QGuiApplication>(argc, argv, [&] { return run(individuals); });
}
