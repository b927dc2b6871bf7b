// The register read as a pedigree: parents found by number as the server
// compares numbers, the lowest id among equal numbers.
#include "data/connection.h"
#include "data/numberkey.h"
#include "data/query.h"
#include "pedigree/pedigree.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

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

    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(Pedigree::load(c, &cancel));
    EXPECT_EQ(c.exec(Sql(u"update kalvenor set meno = 'x' where id_jedinec = 5")), 1)
        << "the connection is free after a cancelled load";
}
