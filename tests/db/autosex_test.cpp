// "Automatické pridelenie pohlaví": fathers become male, mothers female, pair
// by pair in the order the grouped rows come.
#include "data/connection.h"
#include "data/query.h"
#include "register/autosex.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QHash>
#include <QList>

#include <gtest/gtest.h>

#include <optional>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

struct Row {
    std::optional<QString> cislo, otec, matka; // none: NULL
    int pohlavie;
    int akt = 1;
};

Sql value(const std::optional<QString>& text)
{
    return text ? Sql() << sq(*text) : Sql(u"NULL");
}

void insert(TestDatabase& db, const QList<Row>& rows)
{
    for (const Row& r : rows) {
        Query q(db.admin());
        q.add(Sql(u"insert into kalvenor(cislo,otec,matka,pohlavie,akt) Values(")
              << value(r.cislo) << u"," << value(r.otec) << u"," << value(r.matka) << u","
              << r.pohlavie << u"," << r.akt << u")");
        q.exec();
    }
}

// Each individual's sex by id, as stored.
QHash<int, int> sexes(TestDatabase& db)
{
    Query q(db.admin());
    q.add(u"select id_jedinec,pohlavie from kalvenor");
    q.open();
    QHash<int, int> out;
    for (; !q.eof(); q.next())
        out.insert(int(q.integer(0)), int(q.integer(1)));
    return out;
}

// What the run must leave: the updates applied in the order the grouped rows
// come (the number compared exactly; an empty father or mother matches an
// empty number, never a NULL one).
QHash<int, int> expectedSexes(TestDatabase& db)
{
    QHash<int, int> out = sexes(db);
    Query numbers(db.admin());
    numbers.add(u"select id_jedinec,cislo from kalvenor where cislo is not NULL");
    numbers.open();
    QList<std::pair<int, QString>> byNumber;
    for (; !numbers.eof(); numbers.next())
        byNumber.append({int(numbers.integer(0)), numbers.text(1)});
    Query pairs(db.admin());
    pairs.add(u"select otec,matka from kalvenor group by otec,matka");
    pairs.open();
    for (; !pairs.eof(); pairs.next()) {
        for (const auto& [id, cislo] : byNumber) {
            if (cislo == pairs.text(0))
                out[id] = 0;
        }
        for (const auto& [id, cislo] : byNumber) {
            if (cislo == pairs.text(1))
                out[id] = 1;
        }
    }
    return out;
}

int idOf(TestDatabase& db, const Sql& where)
{
    return db.scalar(Sql(u"select id_jedinec from kalvenor where ") << where).toInt();
}

} // namespace

TEST(AutoSex, StatementsQuoteTheNumberInSingleQuotes)
{
    EXPECT_EQ(autosex::fatherStatement(u"12"_s).text(),
              u"Update kalvenor set pohlavie = 0 where cislo = '12'"_s);
    EXPECT_EQ(autosex::motherStatement(u"O'Neil"_s).text(),
              u"Update kalvenor set pohlavie = 1 where cislo = 'O''Neil'"_s);
    EXPECT_EQ(autosex::fatherStatement(u"B\\1\"x"_s).text(),
              u"Update kalvenor set pohlavie = 0 where cislo = 'B\\\\1\"x'"_s);
    EXPECT_EQ(autosex::motherStatement(QString()).text(),
              u"Update kalvenor set pohlavie = 1 where cislo = ''"_s);
}

TEST(AutoSex, FathersBecomeMaleAndMothersFemaleInTheOrderOfThePairs)
{
    for (const ServerInfo& server : {sharedServer(), modesServer()}) {
        TestDatabase db(server);
        insert(db, {
                       // Parents, none of them with a sex yet.
                       {u"M1"_s, {}, {}, -1},
                       {u"F1"_s, {}, {}, -1},
                       {u"F2"_s, {}, {}, 0},
                       // Father of C1 and mother of C2.
                       {u"K"_s, {}, {}, -1},
                       // Two individuals share a number.
                       {u"S1"_s, {}, {}, -1},
                       {u"S1"_s, {}, {}, 1},
                       {u"I1"_s, {}, {}, -1, 0}, // inactive
                       {u"O'Neil"_s, {}, {}, 1},
                       {u"B\\1\"x"_s, {}, {}, -1},
                       // An empty number, and none at all.
                       {u""_s, {}, {}, -1},
                       {{}, {}, {}, 1},
                       // Children, who are nobody's parents.
                       {u"C1"_s, u"K"_s, u"F1"_s, -1},
                       {u"C2"_s, u"M1"_s, u"K"_s, 0},
                       {u"C3"_s, {}, u"F2"_s, 1},
                       {u"C4"_s, u"S1"_s, u"F1"_s, -1},
                       {u"C5"_s, u"M1"_s, u"I1"_s, 1},
                       {u"C6"_s, u"O'Neil"_s, u"B\\1\"x"_s, 0},
                       {u"C7"_s, u"Z99"_s, u"Z98"_s, -1}, // numbers of nobody
                       {u"C8"_s, u"K"_s, u"F1"_s, 1},     // a pair seen before
                   });
        const QHash<int, int> expected = expectedSexes(db);
        const QHash<int, int> before = sexes(db);

        Connection c;
        c.connect(db.params());
        // (NULL,NULL) of the parentless, (NULL,F2), (K,F1), (M1,I1), (M1,K), (O'Neil,B\1"x),
        // (S1,F1) and (Z99,Z98).
        EXPECT_EQ(autosex::run(c), 8);
        const QHash<int, int> after = sexes(db);
        EXPECT_EQ(after, expected);

        auto sexOf = [&](const char16_t* cislo) {
            return after.value(idOf(db, Sql(u"cislo = ") << sq(QString::fromUtf16(cislo))));
        };
        EXPECT_EQ(sexOf(u"M1"), 0);
        EXPECT_EQ(sexOf(u"F1"), 1);
        EXPECT_EQ(sexOf(u"F2"), 1);
        EXPECT_EQ(sexOf(u"I1"), 1) << "an inactive parent is updated too";
        EXPECT_EQ(sexOf(u"O'Neil"), 0);
        EXPECT_EQ(sexOf(u"B\\1\"x"), 1);
        // The grouped rows come sorted here, so (M1,K) after (K,F1): mother last.
        EXPECT_EQ(sexOf(u"K"), 1);
        EXPECT_EQ(db.scalar(Sql(u"select group_concat(pohlavie) from kalvenor where cislo = "
                                u"'S1'")),
                  u"0,0"_s);
        // The empty father changes the individual with an empty number only.
        EXPECT_EQ(sexOf(u""), 0);
        EXPECT_EQ(after.value(idOf(db, Sql(u"cislo is NULL"))), 1);
        // Nobody's parents keep their sex, -1 included.
        for (const char16_t* child : {u"C1", u"C2", u"C3", u"C4", u"C5", u"C6", u"C7", u"C8"}) {
            const int id = idOf(db, Sql(u"cislo = ") << sq(QString::fromUtf16(child)));
            EXPECT_EQ(after.value(id), before.value(id)) << QString::fromUtf16(child).toStdString();
        }
        // Nothing is recorded.
        EXPECT_EQ(db.scalar(Sql(u"select count(*) from log")), u"0"_s);

        // Running it again is harmless.
        EXPECT_EQ(autosex::run(c), 8);
        EXPECT_EQ(sexes(db), expected);
    }
}

TEST(AutoSex, EachUpdateFindsItsRowsThroughTheNumberIndex)
{
    TestDatabase db;
    {
        Sql rows(u"insert into kalvenor(cislo,otec,matka) Values");
        for (int i = 0; i < 500; ++i)
            rows << (i ? Sql(u",") : Sql()) << u"('" << 1000 + i << u"','" << 1000 + i / 2 << u"','"
                 << 1250 + i / 2 << u"')";
        Query q(db.admin());
        q.add(rows);
        q.exec();
        Query analyze(db.admin());
        analyze.add(u"analyze table kalvenor");
        analyze.open();
    }
    Connection c;
    c.connect(db.params());
    for (const Sql& update :
         {autosex::fatherStatement(u"1100"_s), autosex::motherStatement(u"O'Neil"_s)}) {
        Query explain(c);
        explain.add(Sql(u"EXPLAIN ") << update);
        explain.open();
        ASSERT_FALSE(explain.eof()) << update.text().toStdString();
        EXPECT_EQ(explain.text(u"key"), u"kalvenor_cislo"_s) << update.text().toStdString();
        EXPECT_LE(explain.integer(u"rows"), 2) << update.text().toStdString();
    }
}
