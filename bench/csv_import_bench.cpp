// The individuals import of a CSV file of N rows (the first argument, 100,000
// by default) into a register that holds the same breeders and no
// individuals: the file read, every check, the window's accepted rows stored
// with their audit records, against the same rows and audit rows sent raw as
// multi-row inserts in one transaction through the client library alone, on
// the program's own connection.
#include "benchutil.h"
#include "data/connection.h"
#include "exchange/csv.h"
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "session/audit.h"

#include "support/testserver.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <mysql.h>

#include <cstdio>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 3;
constexpr std::size_t kRowsPerInsert = 1000;

Sql text(const QString& t)
{
    return t.isEmpty() ? Sql(u"NULL") : Sql() << sq(t);
}

// The statements the import sends, built beforehand and encoded for the wire.
std::vector<QByteArray> rawStatements(const std::vector<csvimport::Ready>& rows, int user,
                                      const QString& cas)
{
    std::vector<QByteArray> out;
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerInsert) {
        const std::size_t last = std::min(rows.size(), first + kRowsPerInsert);
        Sql audit(u"Insert into log (id_uzivatel,akcia,cas) Values");
        Sql insert(u"insert into kalvenor(rasa,cislo,meno,farba,id_chovatel,otec,matka,popis,"
                   u"zivy,web,akt,pohlavie) Values");
        for (std::size_t i = first; i < last; ++i) {
            const csvimport::Values& v = rows[i].values;
            const Sql comma = i > first ? Sql(u",") : Sql();
            audit << comma << u"(" << user << u"," << dq(u"Vloženie jedinca "_s + v.cislo) << u","
                  << dq(cas) << u")";
            insert << comma << u"(" << text(v.rasa) << u"," << text(v.cislo) << u"," << text(v.meno)
                   << u"," << text(v.farba) << u"," << rows[i].breeder << u"," << text(v.otec)
                   << u"," << text(v.matka) << u"," << text(v.popis) << u"," << int(v.zivy) << u","
                   << int(v.web) << u"," << int(v.akt) << u"," << v.pohlavie << u")";
        }
        out.push_back(Connection::wire(audit.text()));
        out.push_back(Connection::wire(insert.text()));
    }
    return out;
}

void send(Connection& c, const QByteArray& statement)
{
    MYSQL* m = c.handle();
    if (mysql_real_query(m, statement.constData(), statement.size()) != 0)
        c.fail();
}

int run(int individuals)
{
    test::PrivateServer server;
    const QString file = test::scratchDir(u"bench-csv-import"_s) + u"/jedinci.csv"_s;
    {
        // The file: a register's list exported.
        test::TestDatabase source(server.info());
        Connection s;
        s.connect(source.params());
        loadListRegister(s, individuals);
        std::vector<int> ids;
        for (int id = 1; id <= individuals; ++id)
            ids.push_back(id);
        if (!csvexport::write(s, ids, file))
            return 1;
    }
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    SampleOptions breeders;
    breeders.breeders = 1000;
    breeders.individuals = 0;
    breeders.photos = 0;
    breeders.users = false;
    loadSample(c, breeders);
    const int user = 1;
    auto empty = [&] {
        db.admin().exec(Sql(u"truncate table kalvenor"));
        db.admin().exec(Sql(u"truncate table log"));
    };

    std::vector<double> raws, imports, reads, checks;
    qsizetype stored = 0;
    for (int i = 0; i < kRuns; ++i) {
        // The baseline's statements are made before its clock starts.
        const csvimport::Plan plan = csvimport::prepare(c, csv::readFile(file));
        const std::vector<QByteArray> statements =
            rawStatements(csvimport::accepted(plan, {}), user, auditTimeText(casDB(c)));
        settleHeap();
        QElapsedTimer t;
        t.start();
        send(c, "start transaction");
        for (const QByteArray& s : statements)
            send(c, s);
        send(c, "commit");
        raws.push_back(seconds(t));
        empty();

        settleHeap();
        t.restart();
        const csv::Table table = csv::readFile(file);
        reads.push_back(seconds(t));
        const csvimport::Plan ours = csvimport::prepare(c, table);
        const std::vector<csvimport::Ready> rows = csvimport::accepted(ours, {});
        checks.push_back(seconds(t));
        if (csvimport::store(c, user, rows) != csvimport::Stored::Yes)
            return 1;
        imports.push_back(seconds(t));
        stored = qsizetype(rows.size());
        empty();
    }
    const double raw = median(raws);
    const double ours = median(imports);
    std::printf("rows %d\n", individuals);
    std::printf("stored %lld\n", static_cast<long long>(stored));
    std::printf("raw_inserts_s %.3f (rows and audit rows, multi-row inserts, one transaction; "
                "bare client)\n",
                raw);
    std::printf("import_s %.3f (file read %.3f, read and checked %.3f, then stored)\n", ours,
                median(reads), median(checks));
    std::printf("import_ratio %.3f (import / raw inserts; goal <= 2)\n", ours / raw);
    return stored == individuals ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = individualsFrom(argc, argv);
    return runOffscreen<QGuiApplication>(argc, argv, [&] { return run(rows); });
}
