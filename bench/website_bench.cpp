// Publishing the web site of N marked individuals, each with a photo and a
// thumbnail (the first argument, 10,000 by default), against the bare fetch
// of the same rows and blobs through the client library alone, on the
// program's own connection. The pedigree is read once beforehand, as the
// program has it at hand.
#include "benchutil.h"
#include "data/connection.h"
#include "exchange/website.h"
#include "pedigree/pedigree.h"

#include "support/testserver.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 3;

constexpr const char* kRows =
    "select k.id_jedinec,k.cislo,k.meno,k.rasa,k.farba,k.pohlavie,k.id_chovatel,c.nazov,k.otec,"
    "k.matka,k.popis,k.zivy,k.foto_mini,k.foto from kalvenor k left join chovatelia c on "
    "c.id_chovatel = k.id_chovatel where k.web = 1";

qint64 siteBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    loadRegister(c, individuals, 50, individuals);
    c.exec(Sql(u"update kalvenor set web = 1"));
    // Beyond 9,000 individuals the generated founders' parent numbers name
    // later individuals, and nearly everybody would descend from a loop, which
    // a real register does not: such parents are left out.
    for (const char16_t* parent : {u"otec", u"matka"}) {
        Sql update(u"update kalvenor k join kalvenor p on p.cislo = k.");
        update << identifier(QString::fromUtf16(parent)) << u" set k."
               << identifier(QString::fromUtf16(parent))
               << u" = NULL where p.id_jedinec >= k.id_jedinec";
        c.exec(update);
    }
    // Every individual with a photo: the generated pictures spread over all.
    constexpr int kPictures = 8;
    for (int i = 0; i < kPictures; ++i) {
        c.exec(Sql(u"update kalvenor k join (select foto,foto_mini from kalvenor where foto is "
                   u"not null order by id_jedinec limit 1 offset ")
               << i << u") p set k.foto = p.foto, k.foto_mini = p.foto_mini where k.id_jedinec % "
               << kPictures << u" = " << i);
    }
    const auto pedigree = pedigree::Pedigree::load(c);
    const QString folder = test::scratchDir(u"bench-web"_s);
    WebDesign design;
    design.title = u"Chovateľská stanica"_s;

    // Interleaved, so a drift of the machine touches both alike.
    std::vector<double> fetches, publishes;
    qint64 rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        settleHeap();
        QElapsedTimer t;
        t.start();
        rows = bare(c, kRows);
        fetches.push_back(seconds(t));
        settleHeap();
        t.restart();
        if (!website::publish(c, pedigree.get(), design, folder))
            return 1;
        publishes.push_back(seconds(t));
    }
    const double fetch = median(fetches);
    const double ours = median(publishes);
    std::printf("individuals %d (rows %lld)\n", individuals, static_cast<long long>(rows));
    std::printf("picture_bytes %s\n",
                qPrintable(db.scalar(Sql(u"select sum(length(foto) + length(foto_mini)) from "
                                         u"kalvenor"))));
    std::printf("site_bytes %lld\n", static_cast<long long>(siteBytes(folder)));
    std::printf(
        "fetch_s %.3f (bare client: the rows with photo and thumbnail, stored and walked)\n",
        fetch);
    std::printf("publish_s %.3f (pages, pictures, index, the previous generation removed)\n", ours);
    std::printf("publish_ratio %.3f (publish / fetch; goal <= 2)\n", ours / fetch);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = countFrom(argc, argv, 10000, 1, 10000000, "individuals");
    return runOffscreen<QGuiApplication>(argc, argv, [&] { return run(individuals); });
}
