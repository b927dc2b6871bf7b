// The register read as a pedigree: parents found by number as the server
// compares numbers, the lowest id among equal numbers.
#include "data/connection.h"
#include "data/numberkey.h"
#include "data/query.h"
#include "pedigree/parentcheck.h"
#include "pedigree/pedigree.h"
#include "pedigree/source.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace kalvenor;
using namespace kalvenor::pedigree;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

struct Row {
    int id;
    std::optional<QString> cislo, otec, matka; // none: NULL
    int pohlavie = -1;
    QString meno = {};
};

Sql value(const std::optional<QString>& text)
{
    return text ? Sql() << sq(*text) : Sql(u"NULL");
}

void insert(TestDatabase& db, const QList<Row>& rows)
{
    Sql sql(u"insert into kalvenor(id_jedinec,cislo,otec,matka,pohlavie,meno,akt) Values");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        sql << (i ? Sql(u",") : Sql()) << u"(" << r.id << u"," << value(r.cislo) << u","
            << value(r.otec) << u"," << value(r.matka) << u"," << r.pohlavie << u"," << sq(r.meno)
            << u"," << (r.id % 2) << u")";
    }
    db.admin().exec(sql);
}

} // namespace

TEST(PedigreeLoad, ParentsAreFoundAsTheServerComparesNumbers)
{
    TestDatabase db;
    insert(db, {
                   {10, u"A"_s, {}, {}, 0, u"Ärger"_s},
                   {11, u"B"_s, {}, {}, 1, u"Šťava"_s},
                   // Full siblings whose parents are written in other ways.
                   {12, u"C"_s, u"a "_s, u"b"_s, 0},
                   {13, u"D"_s, u"A"_s, u"B  "_s, 1},
                   {14, u"X"_s, u"c"_s, u"D"_s},
                   // A number of nobody, a blank and a missing parent, a leading blank.
                   {15, u"Y"_s, u"Z99"_s, u" "_s},
                   {16, u"W"_s, u""_s, {}},
                   {17, u"V"_s, u" A"_s, u"B"_s},
                   // One number, three individuals, the lowest id not inserted first.
                   {25, u"S"_s, {}, {}, 0},
                   {21, u"s "_s, {}, {}, 0},
                   {23, u"S"_s, {}, {}, 1},
                   {30, u"T"_s, u"S"_s, u"B"_s},
                   {31, {}, u"S"_s, {}},
               });
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<Pedigree> p = Pedigree::load(c);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 13);
    auto at = [&](int id) { return *p->placeOf(id); };
    const Analysis& a = p->analysis();

    EXPECT_EQ(a.parents(at(12)).sire, at(10));
    EXPECT_EQ(a.parents(at(12)).dam, at(11));
    EXPECT_EQ(a.parents(at(13)).dam, at(11));
    EXPECT_DOUBLE_EQ(a.inbreeding(at(14)), 0.25) << "offspring of full siblings";
    EXPECT_EQ(p->number(at(10)), u"A"_s);
    EXPECT_EQ(p->name(at(10)), u"Ärger"_s);
    EXPECT_EQ(p->name(at(11)), u"Šťava"_s);
    EXPECT_EQ(p->sex(at(11)), 1);
    EXPECT_EQ(p->sex(at(14)), -1);
    EXPECT_TRUE(p->active(at(11)));
    EXPECT_FALSE(p->active(at(10)));

    EXPECT_EQ(a.parents(at(15)).sire, kUnknown);
    EXPECT_EQ(a.parents(at(15)).dam, kUnknown);
    EXPECT_EQ(p->problems(at(15)), Pedigree::NoSuchSire) << "a blank dam names nobody";
    EXPECT_EQ(p->problems(at(16)), 0);
    EXPECT_EQ(a.parents(at(17)).sire, kUnknown) << "a leading blank makes another number";
    EXPECT_EQ(p->problems(at(17)), Pedigree::NoSuchSire);

    // The lowest id, as the chart's lookup by number finds it.
    EXPECT_EQ(a.parents(at(30)).sire, at(21));
    EXPECT_EQ(a.parents(at(31)).sire, at(21));
    for (const char16_t* number : {u"S", u"s", u"S  "}) {
        Query chart(c);
        chart.add(Sql(u"select * from view_kalvenor where cislo = ")
                  << dq(QString::fromUtf16(number)));
        chart.open();
        EXPECT_EQ(chart.integer(u"id_jedinec"), 21);
    }
    EXPECT_EQ(p->sharing(at(25)), 3);
    EXPECT_EQ(p->sharing(at(23)), 3);
    EXPECT_EQ(p->sharing(at(30)), 1);
    EXPECT_EQ(p->sharing(at(31)), 1) << "no number is nobody's";
    const NumberKeys keys(c);
    EXPECT_EQ(p->placeOfKey(keys.keys(c, {u"s"_s}).front()), at(21));
    EXPECT_FALSE(p->placeOfKey(keys.keys(c, {u"Q"_s}).front()));
}

TEST(PedigreeLoad, LoopsInTheRegisterAndACancelledLoad)
{
    TestDatabase db;
    insert(db, {
                   {1, u"L1"_s, u"L2"_s, {}},
                   {2, u"L2"_s, u"l1"_s, {}},
                   {3, u"K"_s, u"L1"_s, {}},
                   {4, u"O"_s, u"o"_s, {}}, // its own parent
                   {5, u"F"_s, {}, {}},
               });
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<Pedigree> p = Pedigree::load(c);
    ASSERT_TRUE(p);
    for (int id : {1, 2, 3, 4})
        EXPECT_TRUE(p->analysis().inLoop(*p->placeOf(id))) << id;
    EXPECT_FALSE(p->analysis().inLoop(*p->placeOf(5)));

    EXPECT_FALSE(Pedigree::load(c, [] { return true; }));
    EXPECT_EQ(c.exec(Sql(u"update kalvenor set meno = 'x' where id_jedinec = 5")), 1)
        << "the connection is free after a cancelled load";
}

TEST(PedigreeLoad, TheParentsChecksInMemoryAndThroughTheDatabaseAgree)
{
    TestDatabase db;
    insert(db, {
                   {1, u"A"_s, {}, {}, 0},
                   {2, u"B"_s, {}, {}, 1},
                   {3, u"C"_s, u"a"_s, u"B"_s, 0},
                   {4, u"D"_s, u"A"_s, u"b "_s, 1},
                   {5, u"X"_s, u"C"_s, u"D"_s, 1},
                   {6, u"K"_s, u"n9"_s, {}, 0}, // waits for its father
               });
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<Pedigree> p = Pedigree::load(c);
    ASSERT_TRUE(p);
    struct Case {
        std::optional<int> id;
        QString cislo, otec, matka;
        QString loop;
        bool fatherIsFemale, motherIsMale;
    };
    const Case cases[] = {
        {1, u"A"_s, u"X"_s, {}, u"A → X → C → A"_s, true, false},
        {1, u"A"_s, {}, u"X"_s, u"A → X → C → A"_s, false, false},
        {1, u"A"_s, u"a "_s, {}, u"A → a "_s, false, false},
        {5, u"X"_s, u"B"_s, u"A"_s, {}, true, true},
        {5, u"X"_s, u"C"_s, u"D"_s, {}, false, false},
        {std::nullopt, u"N9"_s, u"K"_s, {}, u"N9 → K → N9"_s, false, false},
        {std::nullopt, u"N8"_s, u"K"_s, u"Z"_s, {}, false, false},
        // With another number it names nobody's father any more.
        {1, u"A2"_s, u"X"_s, {}, {}, true, false},
    };
    for (const Case& k : cases) {
        const std::array<const Pedigree*, 2> ways = {p.get(), nullptr};
        for (const Pedigree* pedigree : ways) {
            const pedigree::ParentCheck r =
                pedigree::checkParents(c, pedigree, k.id, k.cislo, k.otec, k.matka);
            const std::string what =
                QString(k.cislo + u" / "_s + k.otec + u" / "_s + k.matka).toStdString() +
                (pedigree ? " in memory" : " through the database");
            EXPECT_EQ(r.loop, k.loop) << what;
            EXPECT_EQ(r.fatherIsFemale, k.fatherIsFemale) << what;
            EXPECT_EQ(r.motherIsMale, k.motherIsMale) << what;
        }
    }
}

namespace {

// Runs the event loop until the source's load ends.
void waitFor(pedigree::Source& source)
{
    QElapsedTimer waited;
    waited.start();
    while (source.loading() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

} // namespace

TEST(PedigreeSource, ReadOnAWorkerAgainWhenChangedAndInPlaceForANewIndividual)
{
    TestDatabase db;
    insert(db, {{1, u"A"_s, {}, {}, 0}, {2, u"B"_s, {}, {}, 1}, {3, u"C"_s, u"A"_s, u"B"_s, 0}});
    Connection c;
    c.connect(db.params());
    pedigree::Source source;
    int changes = 0;
    QObject::connect(&source, &pedigree::Source::changed, [&] { ++changes; });
    EXPECT_FALSE(source.pedigree());
    source.refreshIfChanged(c); // nothing read yet: reads
    EXPECT_TRUE(source.loading());
    waitFor(source);
    ASSERT_TRUE(source.pedigree());
    EXPECT_EQ(source.pedigree()->size(), 3);
    EXPECT_EQ(changes, 1);

    // Nothing changed: nothing read.
    source.refreshIfChanged(c);
    EXPECT_FALSE(source.loading());

    // A new individual nobody names: added in place, at once.
    c.exec(Sql(u"insert into kalvenor(id_jedinec,cislo,otec,matka) Values(4,'D','C','B')"));
    source.added(c, 4);
    EXPECT_FALSE(source.loading());
    EXPECT_EQ(changes, 2);
    const Pedigree* p = source.pedigree();
    EXPECT_EQ(p->size(), 4);
    EXPECT_DOUBLE_EQ(p->analysis().inbreeding(*p->placeOf(4)), 0.25);
    source.refreshIfChanged(c);
    EXPECT_FALSE(source.loading()) << "the change was this one";

    // One that an existing individual names already: read again.
    c.exec(Sql(u"insert into kalvenor(id_jedinec,cislo,otec) Values(5,'E','F')"));
    c.exec(Sql(u"insert into kalvenor(id_jedinec,cislo) Values(6,'F')"));
    source.added(c, 5);
    source.added(c, 6);
    EXPECT_TRUE(source.loading());
    waitFor(source);
    p = source.pedigree();
    EXPECT_EQ(p->analysis().parents(*p->placeOf(5)).sire, *p->placeOf(6));

    // Another workstation's change is seen at the next check.
    db.admin().exec(Sql(u"update kalvenor set otec = 'E' where id_jedinec = 6"));
    db.admin().exec(Sql(u"insert into log(id_uzivatel,akcia) Values(1,'Zmena jedinca F')"));
    source.refreshIfChanged(c);
    EXPECT_TRUE(source.loading());
    waitFor(source);
    EXPECT_TRUE(source.pedigree()->analysis().inLoop(*source.pedigree()->placeOf(6)));
    EXPECT_TRUE(source.failure().isEmpty());
}

TEST(PedigreeSource, AResultOfAnEarlierLoadLeftInTheQueueIsDropped)
{
    TestDatabase db;
    insert(db, {{1, u"A"_s, {}, {}, 0}, {2, u"B"_s, {}, {}, 1}});
    Connection c;
    c.connect(db.params());
    pedigree::Source source;
    int changes = 0;
    QObject::connect(&source, &pedigree::Source::changed, [&] { ++changes; });
    // The first load ends and queues its result while no event is taken;
    // a second load starts before the queue is read.
    source.load(c);
    QThread::msleep(1500);
    c.exec(Sql(u"insert into kalvenor(id_jedinec,cislo,otec,matka) Values(3,'C','A','B')"));
    source.load(c);
    const std::shared_ptr<const Pedigree> held = source.shared();
    waitFor(source);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One result, the second load's; nothing replaced it afterwards.
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(source.pedigree());
    EXPECT_EQ(source.pedigree()->size(), 3);
    EXPECT_FALSE(held) << "nothing was read before the second load began";
    // Who holds the pedigree keeps it whole through a later load.
    const std::shared_ptr<const Pedigree> kept = source.shared();
    source.load(c);
    waitFor(source);
    EXPECT_NE(source.pedigree(), kept.get());
    EXPECT_EQ(kept->size(), 3);
    EXPECT_EQ(*kept->placeOf(3), 2);
}

TEST(PedigreeSource, StoppedMidwayWithoutWaitingForTheWholeRegister)
{
    TestDatabase db;
    // Enough rows that the load is still under way when the source goes.
    for (int block = 0; block < 4; ++block) {
        Sql rows(u"insert into kalvenor(cislo,otec,matka) Values");
        for (int i = 0; i < 25000; ++i) {
            const int n = block * 25000 + i;
            rows << (i ? Sql(u",") : Sql()) << u"('" << n << u"','" << n / 2 << u"','" << n / 3
                 << u"')";
        }
        db.admin().exec(rows);
    }
    Connection c;
    c.connect(db.params());
    QElapsedTimer t;
    {
        pedigree::Source source;
        source.load(c);
        QThread::msleep(50);
        t.start();
    }
    EXPECT_LT(t.elapsed(), 5000) << "the worker stops between rows";
}
