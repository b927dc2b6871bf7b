// The pedigree check on a small register with each problem once: the rows in
// words and the two lists' sorting, read from the real server.
#include "breeding/check.h"
#include "breeding/checkmodels.h"
#include "data/connection.h"
#include "pedigree/pedigree.h"
#include "ui/records.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kalvenor;
using namespace kalvenor::breeding;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

struct Row {
    int id;
    QString cislo;
    std::optional<QString> otec = {}, matka = {}; // none: NULL
    int pohlavie = -1;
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
        sql << (i ? Sql(u",") : Sql()) << u"(" << r.id << u"," << sq(r.cislo) << u","
            << value(r.otec) << u"," << value(r.matka) << u"," << r.pohlavie << u","
            << sq(u"Meno "_s + r.cislo.trimmed()) << u",1)";
    }
    db.admin().exec(sql);
}

// Each problem once, a clean pair and an offspring of full siblings.
void smallRegister(TestDatabase& db)
{
    insert(db, {
                   {1, u"L1"_s, u"L2"_s, {}, 0},
                   {2, u"L2"_s, u"l1"_s, {}, 0},
                   {3, u"P1"_s, u"L1"_s, {}, 0},
                   {4, u"O1"_s, u"O1 "_s, {}, 0},
                   {5, u"F"_s, {}, {}, 1},
                   {6, u"M"_s, {}, {}, 0},
                   {7, u"K1"_s, u"F"_s, u"M"_s, 1},
                   {8, u"K2"_s, u"Z99"_s, u"q 7"_s, 1},
                   {9, u"D"_s, {}, {}, 0},
                   {10, u"d "_s, {}, {}, 1},
                   {11, u"S1"_s, u"M"_s, u"F"_s, 0},
                   {12, u"S2"_s, u"M"_s, u"F"_s, 1},
                   {13, u"I"_s, u"S1"_s, u"S2"_s, 1},
                   {14, u"O2"_s, {}, u"O2"_s, 1},
               });
}

QStringList column(const QAbstractItemModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

} // namespace

TEST(PedigreeCheck, EachProblemInWordsWithNumberAndName)
{
    TestDatabase db;
    smallRegister(db);
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<pedigree::Pedigree> p = pedigree::Pedigree::load(c);
    ASSERT_TRUE(p);
    Check check(*p);
    check.readStored(c);

    struct Expected {
        QString cislo, problem;
    };
    const QList<Expected> expected{
        {u"L1"_s, u"Je sám sebe predkom: L1 → L2 → L1"_s},
        {u"L2"_s, u"Je sám sebe predkom: L2 → L1 → L2"_s},
        {u"P1"_s, u"Pochádza z „L1“, ktorý je sám sebe predkom; koeficient sa nedá určiť"_s},
        {u"O1"_s, u"Je vlastným otcom"_s},
        {u"K1"_s, u"Otec „F“ má zapísané pohlavie samica"_s},
        {u"K1"_s, u"Matka „M“ má zapísané pohlavie samec"_s},
        {u"K2"_s, u"Otec „Z99“ nie je v registri"_s},
        {u"K2"_s, u"Matka „q 7“ nie je v registri"_s},
        {u"D"_s, u"Číslo majú 2 jedince; rodokmene berú tohto, zapísaného prvého"_s},
        {u"d "_s, u"Číslo majú 2 jedince; rodokmene berú prvého zapísaného, nie tohto"_s},
        {u"O2"_s, u"Je vlastnou matkou"_s},
    };
    ASSERT_EQ(check.rows().size(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ProblemRow& r = check.rows()[std::size_t(i)];
        EXPECT_EQ(p->number(r.place), expected[i].cislo) << i;
        EXPECT_EQ(check.text(r), expected[i].problem) << i;
    }

    // The list shows the same, with the name and the individual's id behind each row.
    ProblemModel model;
    model.setCheck(std::make_shared<Check>(std::move(check)));
    ASSERT_EQ(model.rowCount(), expected.size());
    EXPECT_EQ(model.index(6, 1).data().toString(), u"Meno K2"_s);
    EXPECT_EQ(model.index(6, 2).data(records::IdRole).toInt(), 8);
    EXPECT_EQ(model.index(6, 0).data(records::CaptionRole).toString(), u"K2"_s);
}

TEST(PedigreeCheck, ListsSortLikeTheMainList)
{
    TestDatabase db;
    smallRegister(db);
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<pedigree::Pedigree> p = pedigree::Pedigree::load(c);
    ASSERT_TRUE(p);
    auto check = std::make_shared<Check>(*p);
    check->readStored(c);

    // Problems by their words, Slovak order (Č after C, before D); twice
    // reverses them; the sorted column draws navy.
    ProblemModel problems;
    problems.setCheck(check);
    problems.sortBy(2, false);
    const QStringList ascending = column(problems, 0);
    EXPECT_EQ(ascending, (QStringList{u"d "_s, u"D"_s, u"L1"_s, u"L2"_s, u"O2"_s, u"O1"_s, u"K1"_s,
                                      u"K2"_s, u"K1"_s, u"K2"_s, u"P1"_s}));
    EXPECT_EQ(problems.index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    EXPECT_EQ(problems.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    problems.sortBy(2, true);
    QStringList descending = column(problems, 0);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, ascending);
    // Ties keep the order they had: the rows of K1 and K2 stay by their words, descending.
    problems.sortBy(0, false);
    EXPECT_EQ(column(problems, 2).mid(2, 4),
              (QStringList{u"Otec „F“ má zapísané pohlavie samica"_s,
                           u"Matka „M“ má zapísané pohlavie samec"_s,
                           u"Otec „Z99“ nie je v registri"_s, u"Matka „q 7“ nie je v registri"_s}));

    // Coefficients by value, most inbred first; those without figures last.
    CoefficientModel coefficients;
    coefficients.setCheck(check);
    ASSERT_EQ(coefficients.rowCount(), 14);
    coefficients.sortBy(2, true);
    EXPECT_EQ(column(coefficients, 0).first(), u"I"_s);
    EXPECT_EQ(column(coefficients, 2).first(), u"25,00 %"_s);
    EXPECT_EQ(column(coefficients, 0).mid(9),
              (QStringList{u"L1"_s, u"L2"_s, u"P1"_s, u"O1"_s, u"O2"_s}));
    EXPECT_EQ(column(coefficients, 2).mid(9), QStringList(5, u"—"_s));
    EXPECT_EQ(coefficients.index(13, 2).data(Qt::ToolTipRole).toString(),
              CoefficientModel::noFigureReason());
    EXPECT_EQ(coefficients.index(0, 2).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // The offspring of full siblings: one complete generation, both
    // grandparents' generation known, nothing above.
    EXPECT_EQ(column(coefficients, 3).first(), u"2"_s);
    EXPECT_EQ(column(coefficients, 4).first(), u"2,00"_s);
}

TEST(PedigreeCheck, ADeepLineBelowALoopNeedsNoRecursion)
{
    // A loop of two, and a line of 200,000 generations below it, the
    // youngest stored first, so a walk up from it meets every generation
    // before any is done: one that recursed would need far more stack than
    // a thread has.
    constexpr int kDepth = 200000;
    TestDatabase db;
    insert(db, {{1, u"C1"_s, u"C2"_s, {}, 0}, {2, u"C2"_s, u"C1"_s, {}, 0}});
    db.admin().exec(Sql(u"insert into kalvenor(id_jedinec,cislo,otec,pohlavie,akt) select ")
                    << (kDepth + 100) << u" - seq,concat('N',seq),"
                    << u"if(seq = 1,'C1',concat('N',seq - 1)),0,1 from seq_1_to_" << kDepth);
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<pedigree::Pedigree> p = pedigree::Pedigree::load(c);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), kDepth + 2);
    auto check = std::make_shared<Check>(*p);
    check->readStored(c);
    ASSERT_EQ(check->rows().size(), std::size_t(kDepth + 2));
    EXPECT_EQ(check->text(check->rows()[1]), u"Je sám sebe predkom: C2 → C1 → C2"_s);
    const ProblemRow& youngest = check->rows()[2];
    EXPECT_EQ(p->number(youngest.place), u"N200000"_s);
    EXPECT_EQ(check->text(youngest),
              u"Pochádza z „C1“, ktorý je sám sebe predkom; koeficient sa nedá určiť"_s);

    ProblemModel problems;
    problems.setCheck(check);
    problems.sortBy(0, true);
    EXPECT_EQ(problems.index(0, 0).data().toString(), u"N99999"_s);
    EXPECT_EQ(problems.index(kDepth + 1, 0).data().toString(), u"C1"_s);
}
