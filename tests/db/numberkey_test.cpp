// Number keys against the server's own comparison of numbers.
#include "data/connection.h"
#include "data/numberkey.h"
#include "data/query.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Numbers that the usual collations treat in different ways: case, accents,
// blanks before, inside and after, a tab, Slovak "ch", expansions.
const QStringList kNumbers = {
    u"A1"_s,   u"A1 "_s, u"A1  "_s, u"a1"_s,  u"á1"_s,  u"Ä1"_s,  u"ä1"_s,   u" A1"_s,
    u"A1\t"_s, u"č1"_s,  u"c1"_s,   u"C1"_s,  u"ch1"_s, u"CH1"_s, u"c h1"_s, u"h1"_s,
    u""_s,     u" "_s,   u"  "_s,   u"ß"_s,   u"ss"_s,  u"ô1"_s,  u"o1"_s,   u"x-1"_s,
    u"x–1"_s,  u"x1"_s,  u"12"_s,   u"012"_s, u"1 2"_s, u"ľ"_s,   u"Ľ"_s,    u"l"_s};

struct Collation {
    const char16_t* column; // the number column's definition; empty: the schema's
    bool padSpace;
};

} // namespace

TEST(NumberKey, EqualKeysExactlyWhereTheServerFindsNumbersEqual)
{
    const Collation collations[] = {
        {u"", true},
        {u"varchar(20) character set cp1250 collate cp1250_czech_cs", true},
        {u"varchar(20) character set cp1250 collate cp1250_general_ci", true},
        {u"varchar(20) character set utf8mb4 collate utf8mb4_nopad_bin", false},
        {u"varchar(20) character set cp1250 collate cp1250_bin", true},
    };
    for (const Collation& collation : collations) {
        const QString name = QString::fromUtf16(collation.column);
        SCOPED_TRACE(name.isEmpty() ? "schema" : name.toStdString());
        TestDatabase db;
        if (!name.isEmpty()) {
            // A register made elsewhere: the column's definition comes from the table above.
            const QByteArray alter = "alter table kalvenor modify cislo " + name.toUtf8();
            db.admin().execScript(alter);
        }
        Sql rows(u"insert into kalvenor(cislo) Values");
        for (qsizetype i = 0; i < kNumbers.size(); ++i)
            rows << (i ? Sql(u",") : Sql()) << u"(" << sq(kNumbers[i]) << u")";
        rows << u",(NULL)";
        db.admin().exec(rows);

        Connection c;
        c.connect(db.params());
        const NumberKeys keys(c);
        EXPECT_EQ(keys.ignoresTrailingBlanks(), collation.padSpace);

        // Keys read with the rows.
        QHash<int, NumberKey> byId;
        QHash<int, QString> numberOf;
        {
            Query q(c);
            q.add(Sql(u"select id_jedinec,cislo,")
                  << keys.of(Sql(u"cislo")) << u"," << keys.ofNullAsEmpty(Sql(u"cislo"))
                  << u",cislo is NULL from kalvenor");
            q.open();
            for (; !q.eof(); q.next()) {
                const int id = int(q.integer(0));
                if (q.flag(4)) {
                    EXPECT_TRUE(q.isNull(2)) << "NULL has no key";
                    EXPECT_FALSE(q.isNull(3));
                    EXPECT_EQ(q.raw(3).size(), 0) << "NULL counted as empty is the empty key";
                    continue;
                }
                byId.insert(id, q.raw(2).toByteArray());
                numberOf.insert(id, q.text(1));
                EXPECT_EQ(q.raw(2).toByteArray(), q.raw(3).toByteArray());
            }
        }
        ASSERT_EQ(byId.size(), kNumbers.size());

        // Every pair against the server's own `=` on the column.
        Query pairs(c);
        pairs.add(u"select x.id_jedinec,y.id_jedinec,x.cislo = y.cislo from kalvenor x "
                  u"join kalvenor y where x.cislo is not NULL and y.cislo is not NULL");
        pairs.open();
        int equal = 0;
        for (; !pairs.eof(); pairs.next()) {
            const int x = int(pairs.integer(0)), y = int(pairs.integer(1));
            const bool server = pairs.flag(2);
            equal += server;
            EXPECT_EQ(byId.value(x) == byId.value(y), server)
                << '"' << numberOf.value(x).toStdString() << "\" vs \""
                << numberOf.value(y).toStdString() << '"';
        }
        // A binary NO PAD collation finds no two of them equal.
        if (collation.padSpace) {
            EXPECT_GT(equal, kNumbers.size()) << "some distinct texts compare equal";
        }

        // Keys asked for typed texts agree with the keys read with the rows.
        const std::vector<NumberKey> typed = keys.keys(c, kNumbers);
        ASSERT_EQ(typed.size(), std::size_t(kNumbers.size()));
        for (auto it = numberOf.cbegin(); it != numberOf.cend(); ++it) {
            const qsizetype i = kNumbers.indexOf(it.value());
            ASSERT_GE(i, 0) << it.value().toStdString();
            EXPECT_EQ(typed[std::size_t(i)], byId.value(it.key())) << it.value().toStdString();
        }
    }
}

TEST(NumberKey, TheSchemasCollationAsTheServerComparesNumbers)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    const NumberKeys keys(c);
    const QStringList texts = {u"A1"_s, u"A1 "_s, u"a1"_s, u"á1"_s, u" A1"_s,
                               u"č1"_s, u"c1"_s,  u""_s,   u" "_s};
    const std::vector<NumberKey> k = keys.keys(c, texts);
    EXPECT_EQ(k[1], k[0]) << "trailing blanks are ignored";
    EXPECT_EQ(k[2], k[0]) << "letter case is ignored";
    EXPECT_EQ(k[3], k[0]) << "the acute accent is ignored";
    EXPECT_NE(k[4], k[0]) << "a leading blank counts";
    EXPECT_NE(k[5], k[6]) << "č is a letter of its own";
    EXPECT_EQ(k[8], k[7]) << "a blank number equals the empty one";
    EXPECT_TRUE(k[7].isEmpty());

    // Many texts go in several statements and come back in order.
    QStringList many;
    for (int i = 0; i < 4500; ++i)
        many.append(QString::number(i % 1500) + QString(i / 1500, u' '));
    const std::vector<NumberKey> m = keys.keys(c, many);
    ASSERT_EQ(m.size(), std::size_t(many.size()));
    for (int i = 0; i < 1500; ++i) {
        EXPECT_EQ(m[std::size_t(i)], m[std::size_t(i + 1500)]);
        EXPECT_EQ(m[std::size_t(i)], m[std::size_t(i + 3000)]);
    }
    EXPECT_NE(m[1], m[2]);
    EXPECT_TRUE(keys.keys(c, {}).empty());
}
