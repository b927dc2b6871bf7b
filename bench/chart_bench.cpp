// The pedigree chart on a register of N individuals (the first argument,
// 100,000 by default): its data fill (settings, individual, breeder, 30
// ancestor lookups, every component set) against the same 33 statements run
// through the client library alone, and whole charts to PDF per second.
#include "benchutil.h"
#include "data/connection.h"
#include "data/query.h"
#include "reports/chart.h"
#include "reports/engine/pdf.h"
#include "reports/engine/project.h"

#include "support/testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 5;
constexpr int kCharts = 50;    // individuals charted per round
constexpr int kPdfCharts = 20; // whole charts to PDF

// One statement through the client library: stored, every row walked; the
// first row's cells at the given columns are copied out.
std::vector<std::string> bare(Connection& c, const std::string& sql,
                              std::initializer_list<unsigned> keep = {})
{
    MYSQL* m = c.handle();
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        c.fail();
    MYSQL_RES* r = mysql_store_result(m);
    if (!r)
        c.fail();
    const unsigned columns = mysql_num_fields(r);
    std::vector<std::string> first(keep.size());
    bool isFirst = true;
    unsigned long bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        const unsigned long* lengths = mysql_fetch_lengths(r);
        for (unsigned i = 0; i < columns; ++i)
            bytes += row[i] ? lengths[i] : 0;
        if (isFirst) {
            std::size_t k = 0;
            for (unsigned column : keep) {
                if (row[column])
                    first[k].assign(row[column], lengths[column]);
                ++k;
            }
            isFirst = false;
        }
    }
    mysql_free_result(r);
    volatile unsigned long sink = bytes;
    (void)sink;
    return first;
}

// The number between double quotes, as the chart writes it.
std::string quoted(const std::string& value)
{
    std::string out = "\"";
    for (char ch : value) {
        if (ch == '"' || ch == '\\')
            out += ch;
        out += ch;
    }
    return out + '"';
}

// The chart's 33 statements in mode 0, bare: the numbers of each generation
// come from the rows of the one below, as in a chart run.
void bareChart(Connection& c, int user, int id)
{
    bare(c, "select * from zostavy where id_uzivatel = " + std::to_string(user));
    // view_kalvenor: otec 5, matka 6, id_chovatel 8.
    const std::vector<std::string> self =
        bare(c, "select * from view_kalvenor where id_jedinec = " + std::to_string(id), {5, 6, 8});
    bare(c, "select * from chovatelia where id_chovatel = " +
                (self[2].empty() ? std::string("-1") : self[2]));
    std::vector<std::string> numbers{self[0], self[1]};
    for (int g = 1; g <= 4; ++g) {
        std::vector<std::string> next;
        for (const std::string& n : numbers) {
            std::vector<std::string> parents =
                bare(c, "select *  from view_kalvenor where cislo = " + quoted(n), {5, 6});
            next.push_back(std::move(parents[0]));
            next.push_back(std::move(parents[1]));
        }
        numbers = std::move(next);
    }
}

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());

    loadRegister(c, individuals, 1000, 0);
    const int user = 1;
    db.admin().exec(Sql(u"insert into zostavy (id_uzivatel,pchovatel,pjedincov) Values(")
                    << user << u",1,1)");

    // The youngest individuals: four generations of ancestors each.
    std::vector<int> ids;
    {
        Query q(c);
        q.add(Sql(u"select id_jedinec from kalvenor order by id_jedinec desc limit ") << kCharts);
        q.open();
        for (; !q.eof(); q.next())
            ids.push_back(int(q.integer(0)));
    }
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor.rav"_s);
    engine::Project project;
    project.setFile(file);
    std::size_t filled = 0;
    auto fill = [&](int id) {
        chart::fill(c, user, id, project);
        filled += std::size_t(project.component(chart::kPage, u"S4B16R1").text.size());
    };

    // Warm the server's caches and the fonts.
    for (int id : ids) {
        bareChart(c, user, id);
        fill(id);
        project.close();
    }

    std::vector<double> bares, fills, fillsOpen;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (int id : ids)
            bareChart(c, user, id);
        bares.push_back(seconds(t) / double(ids.size()));
        t.restart();
        for (int id : ids) {
            fill(id);
            project.close(); // every run reads the definition file anew
        }
        fills.push_back(seconds(t) / double(ids.size()));
        project.open();
        t.restart();
        for (int id : ids)
            fill(id);
        fillsOpen.push_back(seconds(t) / double(ids.size()));
        project.close();
    }

    const QString pdfFile =
        QDir::temp().filePath(u"kalvenor-bench-%1.pdf"_s).arg(QCoreApplication::applicationPid());
    std::vector<double> pdfs;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPdfCharts; ++i) {
            fill(ids[std::size_t(i) % ids.size()]);
            engine::writePdf(project.runReport(), pdfFile, u"Zostava"_s);
            project.close();
        }
        pdfs.push_back(seconds(t) / kPdfCharts);
    }
    QFile::remove(pdfFile);

    const double base = median(bares);
    const double ours = median(fills);
    std::printf("individuals %d\n", individuals);
    std::printf("charts_per_round %zu\n", ids.size());
    std::printf("statements_ms %.3f (33 statements per chart, bare client)\n", base * 1e3);
    std::printf("fill_ms %.3f (settings, individual, breeder, 30 ancestors, every component "
                "set; the definition file read at the first write)\n",
                ours * 1e3);
    std::printf("fill_open_ms %.3f (the same with the definition already read)\n",
                median(fillsOpen) * 1e3);
    std::printf("pdf_chart_ms %.1f (fill, draw, PDF written to a file)\n", median(pdfs) * 1e3);
    std::printf("pdf_charts_per_s %.1f\n", 1.0 / median(pdfs));
    std::printf("fill_ratio %.3f (fill / statements; goal <= 1.5)\n", ours / base);
    return filled > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = individualsFrom(argc, argv, 100);
    return runOffscreen<QGuiApplication>(argc, argv, [&] { return run(individuals); });
}
