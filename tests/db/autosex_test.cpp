// "Automatické pridelenie pohlaví": fathers become male, mothers female, with
// the result of running each grouped pair's two updates in turn.
#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"
#include "register/autosex.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QHash>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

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
    Sql sql(u"insert into kalvenor(cislo,otec,matka,pohlavie,akt) Values");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        sql << (i ? Sql(u",") : Sql()) << u"(" << value(r.cislo) << u"," << value(r.otec) << u","
            << value(r.matka) << u"," << r.pohlavie << u"," << r.akt << u")";
    }
    db.admin().exec(sql);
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

// The result the command must reach: for each grouped pair in the order the
// server returns them, the father's update and then the mother's, one by one,
// each matching numbers by the server's own comparison.
void pairByPair(TestDatabase& db)
{
    Query pairs(db.admin());
    pairs.add(u"select otec,matka from kalvenor group by otec,matka");
    pairs.open();
    for (; !pairs.eof(); pairs.next()) {
        db.admin().exec(Sql(u"Update kalvenor set pohlavie = 0 where cislo = ")
                        << sq(pairs.text(0)));
        db.admin().exec(Sql(u"Update kalvenor set pohlavie = 1 where cislo = ")
                        << sq(pairs.text(1)));
    }
}

// Runs the command on one copy of the register and the pairs one by one on
// another, and compares every individual's sex.
void expectSameAsPairByPair(const ServerInfo& server, const QList<Row>& rows)
{
    TestDatabase reference(server), ours(server);
    insert(reference, rows);
    insert(ours, rows);
    pairByPair(reference);
    Connection c;
    c.connect(ours.params());
    EXPECT_GE(autosex::run(c), 1);
    EXPECT_EQ(sexes(ours), sexes(reference));
    EXPECT_EQ(ours.scalar(Sql(u"select count(*) from log")), u"0"_s) << "nothing is recorded";
}

int idOf(TestDatabase& db, const Sql& where)
{
    return db.scalar(Sql(u"select id_jedinec from kalvenor where ") << where).toInt();
}

// Individuals, none of them with a sex yet, and children naming them in
// every way the server finds equal or not.
const QList<Row> kMixed = {
    {u"M1"_s, {}, {}, -1},
    {u"F1"_s, {}, {}, -1},
    {u"F2"_s, {}, {}, 0},
    // Father of C1 and mother of C2, in either order of the grouped pairs.
    {u"K"_s, {}, {}, -1},
    {u"Z"_s, {}, {}, -1},
    // Two individuals share a number; another writes it in small letters.
    {u"S1"_s, {}, {}, -1},
    {u"S1"_s, {}, {}, 1},
    {u"s1 "_s, {}, {}, -1},
    {u"I1"_s, {}, {}, -1, 0}, // inactive
    {u"O'Neil"_s, {}, {}, 1},
    {u"B\\1\"x"_s, {}, {}, -1},
    {u"Á2"_s, {}, {}, -1},
    {u" A2"_s, {}, {}, -1},
    {u"č3"_s, {}, {}, -1},
    {u"c3"_s, {}, {}, 0},
    // Empty and blank numbers, and none at all.
    {u""_s, {}, {}, -1},
    {u"  "_s, {}, {}, 1},
    {{}, {}, {}, 1},
    // Children, who are nobody's parents.
    {u"C1"_s, u"K"_s, u"F1"_s, -1},
    {u"C2"_s, u"M1"_s, u"k "_s, 0},
    {u"C3"_s, {}, u"F2"_s, 1},
    {u"C4"_s, u"s1"_s, u"F1"_s, -1},
    {u"C5"_s, u"M1"_s, u"I1"_s, 1},
    {u"C6"_s, u"O'Neil"_s, u"B\\1\"x"_s, 0},
    {u"C7"_s, u"Z99"_s, u"Z98"_s, -1}, // numbers of nobody
    {u"C8"_s, u"K"_s, u"F1"_s, 1},     // a pair seen before
    {u"C9"_s, u"Z"_s, u"A"_s, -1},     // Z a father, sorted after its pair as a mother
    {u"C10"_s, u"A0"_s, u"z"_s, -1},
    {u"C11"_s, u"a2"_s, u"č3"_s, -1},
    {u"C12"_s, u""_s, {}, -1},
    {u"C13"_s, u" "_s, u"M1"_s, -1},
};

} // namespace

TEST(AutoSex, TheSameResultAsThePairsUpdatedOneByOne)
{
    for (const ServerInfo& server : {sharedServer(), modesServer()}) {
        expectSameAsPairByPair(server, kMixed);

        // Many numbers in a few spellings the server finds equal or not, and
        // parents chosen at random among them, NULL and empty ones included.
        std::mt19937 random(20261213);
        const QStringList spellings = {u"%1"_s,  u"%1 "_s, u"x%1"_s, u"X%1"_s,  u"á%1"_s, u"a%1"_s,
                                       u" %1"_s, u"č%1"_s, u"c%1"_s, u"ch%1"_s, u"Ch%1"_s};
        auto number = [&] {
            return spellings[int(random() % spellings.size())].arg(random() % 12);
        };
        auto parent = [&]() -> std::optional<QString> {
            switch (random() % 8) {
            case 0:
                return std::nullopt;
            case 1:
                return u""_s;
            case 2:
                return u" "_s;
            default:
                return number();
            }
        };
        QList<Row> rows;
        for (int i = 0; i < 400; ++i)
            rows.append({number(), parent(), parent(), int(random() % 3) - 1});
        expectSameAsPairByPair(server, rows);
    }
}

TEST(AutoSex, FathersBecomeMaleAndMothersFemale)
{
    TestDatabase db;
    insert(db, kMixed);
    const QHash<int, int> before = sexes(db);
    Connection c;
    c.connect(db.params());
    EXPECT_EQ(autosex::run(c), 13);
    const QHash<int, int> after = sexes(db);

    // Rows are numbered in the order they were inserted.
    auto sexOf = [&](const QString& cislo) {
        const auto row = std::find_if(kMixed.begin(), kMixed.end(),
                                      [&](const Row& r) { return r.cislo == cislo; });
        return after.value(int(row - kMixed.begin()) + 1);
    };
    EXPECT_EQ(sexOf(u"M1"_s), 0);
    EXPECT_EQ(sexOf(u"F1"_s), 1);
    EXPECT_EQ(sexOf(u"F2"_s), 1);
    EXPECT_EQ(sexOf(u"I1"_s), 1) << "an inactive parent is updated too";
    EXPECT_EQ(sexOf(u"O'Neil"_s), 0);
    EXPECT_EQ(sexOf(u"B\\1\"x"_s), 1);
    // The grouped rows come sorted: (M1,k ) after (K,F1), so K ends a mother,
    // and (Z,A) after (A0,z), so Z ends a father.
    EXPECT_EQ(sexOf(u"K"_s), 1);
    EXPECT_EQ(sexOf(u"Z"_s), 0);
    // Every individual with a number the server finds equal.
    EXPECT_EQ(db.scalar(Sql(u"select group_concat(pohlavie) from kalvenor where cislo = 'S1'")),
              u"0,0,0"_s);
    EXPECT_EQ(sexOf(u"Á2"_s), 0) << "a2 names Á2";
    EXPECT_EQ(sexOf(u" A2"_s), -1) << "a leading blank makes another number";
    EXPECT_EQ(sexOf(u"č3"_s), 1);
    EXPECT_EQ(sexOf(u"c3"_s), 0) << "č3 names no c3";
    // A missing, empty or blank parent stands for the empty number, which the
    // blank one equals; the last pair naming it, (" ",M1), names a father. An
    // individual without a number is nobody's parent.
    EXPECT_EQ(sexOf(u""_s), 0);
    EXPECT_EQ(sexOf(u"  "_s), 0);
    EXPECT_EQ(after.value(idOf(db, Sql(u"cislo is NULL"))), 1);
    // Nobody's parents keep their sex, -1 included.
    for (int i = 1; i <= 13; ++i) {
        const int id = idOf(db, Sql(u"cislo = ") << sq(u"C%1"_s.arg(i)));
        EXPECT_EQ(after.value(id), before.value(id)) << i;
    }

    // Running it again is harmless.
    EXPECT_EQ(autosex::run(c), 13);
    EXPECT_EQ(sexes(db), after);
}

TEST(AutoSex, ACancelOrAFailureLeavesEveryIndividualAsItWas)
{
    TestDatabase db;
    insert(db, kMixed);
    const QHash<int, int> before = sexes(db);
    Connection c;
    c.connect(db.params());

    // Cancelled after the first statement was written.
    qsizetype calls = 0;
    EXPECT_EQ(autosex::run(c,
                           [&](qsizetype done, qsizetype total) {
                               EXPECT_LE(done, total);
                               return ++calls < 2 || done == 0;
                           }),
              -1);
    EXPECT_EQ(sexes(db), before);
    EXPECT_FALSE(c.inTransaction());

    // The mothers' update fails after the fathers' one went through.
    db.admin().execScript("create trigger refuse before update on kalvenor for each row "
                          "if new.pohlavie = 1 then signal sqlstate '45000' "
                          "set message_text = 'refused'; end if");
    EXPECT_THROW(autosex::run(c), DbError);
    EXPECT_EQ(sexes(db), before);
    db.admin().execScript("drop trigger refuse");
    EXPECT_EQ(autosex::run(c), 13);
    EXPECT_NE(sexes(db), before);
}

TEST(AutoSex, ManyParentsGoInSeveralStatementsThatUseTheNumberIndex)
{
    TestDatabase db;
    // 30,000 fathers and as many mothers of 20 letters: more than one
    // statement's worth of each.
    constexpr int kParents = 30000;
    for (int block = 0; block < 3; ++block) {
        Sql rows(u"insert into kalvenor(cislo,otec,matka,pohlavie) Values");
        for (int i = block * 10000; i < (block + 1) * 10000; ++i) {
            const QString father = u"O%1"_s.arg(i, 19, 10, QChar(u'0'));
            const QString mother = u"M%1"_s.arg(i, 19, 10, QChar(u'0'));
            rows << (i % 10000 ? Sql(u",") : Sql()) << u"(" << sq(father) << u",NULL,NULL,-1),("
                 << sq(mother) << u",NULL,NULL,0),(" << sq(u"D%1"_s.arg(i)) << u"," << sq(father)
                 << u"," << sq(mother) << u",-1)";
        }
        db.admin().exec(rows);
    }
    db.admin().execScript("analyze table kalvenor");
    Connection c;
    c.connect(db.params());
    qsizetype statements = 0;
    EXPECT_EQ(autosex::run(c,
                           [&](qsizetype, qsizetype total) {
                               statements = total;
                               return true;
                           }),
              kParents + 1);
    EXPECT_GE(statements, 4);
    EXPECT_EQ(
        db.scalar(Sql(u"select count(*) from kalvenor where cislo like 'O%' and pohlavie = 0")),
        QString::number(kParents));
    EXPECT_EQ(
        db.scalar(Sql(u"select count(*) from kalvenor where cislo like 'M%' and pohlavie = 1")),
        QString::number(kParents));
    EXPECT_EQ(
        db.scalar(Sql(u"select count(*) from kalvenor where cislo like 'D%' and pohlavie = -1")),
        QString::number(kParents));

    Query explain(c);
    explain.add(Sql(u"EXPLAIN ") << autosex::assignStatement(1, {u"O'Neil"_s, u"M1"_s}));
    explain.open();
    ASSERT_FALSE(explain.eof());
    EXPECT_EQ(explain.text(u"key"), u"kalvenor_cislo"_s);
    EXPECT_LE(explain.integer(u"rows"), 4);
}

TEST(AutoSex, TheStatementQuotesEveryNumber)
{
    EXPECT_EQ(autosex::assignStatement(1, {u"12"_s, u"O'Neil"_s, u"B\\1\"x"_s, QString()}).text(),
              u"update kalvenor set pohlavie = 1 where not (pohlavie <=> 1) and cislo in "
              u"('12','O''Neil','B\\\\1\"x','')"_s);
}
