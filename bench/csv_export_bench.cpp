// The list export on a register of N individuals (the first argument,
// 1,000,000 by default): every individual, in the main list's order, to a
// CSV file, against the bare fetch of the exported columns (description
// included) through the client library alone, on the program's own connection.
#include "benchutil.h"
#include "data/connection.h"
#include "data/rowstream.h"
#include "exchange/csvexport.h"
#include "register/listmodel.h"

#include "support/testserver.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 3;

constexpr const char* kColumns =
    "select id_jedinec,cislo,meno,rasa,farba,pohlavie,chovatel,otec,matka,zivy,web,akt,popis "
    "from view_kalvenor";

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    loadListRegister(c, individuals);

    // The ids in the order the main list shows them ("Všetky", every breeder).
    ListFilter all;
    all.status = Status::All;
    std::vector<int> ids;
    for (const ListRow& r : listload::rows(c, all))
        ids.push_back(r.id);
    const QString path = test::scratchDir(u"bench-csv"_s) + u"/zoznam.csv"_s;

    // Interleaved, so a drift of the machine touches both alike.
    std::vector<double> fetches, streams, exports;
    for (int i = 0; i < kRuns; ++i) {
        settleHeap();
        QElapsedTimer t;
        t.start();
        bare(c, kColumns);
        fetches.push_back(seconds(t));
        settleHeap();
        t.restart();
        {
            // The same rows read one at a time, as the export reads them.
            RowStream rows(c, Sql(u"select id_jedinec,cislo,meno,rasa,farba,pohlavie,chovatel,"
                                  u"otec,matka,zivy,web,akt,popis from view_kalvenor"));
            qsizetype bytes = 0;
            while (rows.next()) {
                for (int col = 0; col < 13; ++col)
                    bytes += rows.raw(col).size();
            }
            volatile qsizetype sink = bytes;
            (void)sink;
        }
        streams.push_back(seconds(t));
        settleHeap();
        t.restart();
        if (!csvexport::write(c, ids, path))
            return 1;
        exports.push_back(seconds(t));
    }
    const double fetch = median(fetches);
    const double ours = median(exports);
    std::printf("individuals %d\n", individuals);
    std::printf("file_bytes %lld\n", static_cast<long long>(QFileInfo(path).size()));
    std::printf("fetch_s %.3f (bare client: the exported columns, stored and walked)\n", fetch);
    std::printf("stream_s %.3f (the same rows read one at a time, as the export reads them)\n",
                median(streams));
    std::printf("export_s %.3f (statement, records in the list's order, file written)\n", ours);
    std::printf("export_ratio %.3f (export / fetch; goal <= 1.3)\n", ours / fetch);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = countFrom(argc, argv, 1000000, 1, 100000000, "individuals");
    return runOffscreen<QGuiApplication>(argc, argv, [&] { return run(individuals); });
}
