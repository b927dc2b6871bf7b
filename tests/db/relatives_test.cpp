// Offspring and siblings on a small register whose parents are named in
// another case, with trailing blanks, and by a number two individuals share,
// read from the real server.
#include "breeding/relatives.h"
#include "data/connection.h"
#include "data/query.h"
#include "pedigree/pedigree.h"
#include "ui/records.h"

#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::breeding;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// id: number, father, mother, sex (0 male, 1 female, 2 unknown).
void familyRegister(TestDatabase& db)
{
    Query q(db.admin());
    q.add(Sql(u"insert into kalvenor(id_jedinec,cislo,meno,otec,matka,pohlavie,akt) Values"
              u"(1,'A1','Aron',NULL,NULL,0,1),"
              u"(2,'a1 ','Druhy',NULL,NULL,0,1),"
              u"(3,'B1','Bela',NULL,NULL,1,1),"
              u"(4,'B2','Beta',NULL,NULL,1,1),"
              u"(5,'X','Xan','a1 ','B1',0,1),"
              u"(6,'Y','Yva','A1','b1',1,1),"
              u"(7,'Z','Zor','A1','B2',0,1),"
              u"(8,'W','Wil',NULL,'B1',2,1),"
              u"(9,'V','Vik','a1','',0,1),"
              u"(10,'U','Uma','X','Y',1,1),"
              u"(11,'T','Tit','Z','X',0,1),"
              u"(12,'S','Sam','','',0,1),"
              u"(13,'L1','Lo','L2',NULL,0,1),"
              u"(14,'L2','Lu','L1',NULL,0,1),"
              u"(15,'C','Cid','L1','B2',0,1)"));
    q.exec();
}

QStringList numbers(const pedigree::Pedigree& p, const std::vector<std::int32_t>& places)
{
    QStringList out;
    for (std::int32_t place : places)
        out << p.number(place);
    return out;
}

QStringList column(const QAbstractItemModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

} // namespace

TEST(Relatives, OffspringAndSiblingsByTheNumberKey)
{
    TestDatabase db;
    familyRegister(db);
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<pedigree::Pedigree> p = pedigree::Pedigree::load(c);
    ASSERT_TRUE(p);
    const OffspringIndex index(*p);

    struct Case {
        int id;
        QStringList offspring, full, bySire, byDam;
    };
    const QList<Case> cases{
        // "A1", "a1 " and "a1" name the lower id of the shared number.
        {1, {u"X"_s, u"Y"_s, u"Z"_s, u"V"_s}, {}, {}, {}},
        {2, {}, {}, {}, {}},
        // "b1" is B1; an unknown father makes W a half sibling by mother.
        {5, {u"U"_s, u"T"_s}, {u"Y"_s}, {u"Z"_s, u"V"_s}, {u"W"_s}},
        {8, {}, {}, {}, {u"X"_s, u"Y"_s}},
        {7, {u"T"_s}, {}, {u"X"_s, u"Y"_s, u"V"_s}, {u"C"_s}},
        // A blank mother is an unknown one.
        {9, {}, {}, {u"X"_s, u"Y"_s, u"Z"_s}, {}},
        {12, {}, {}, {}, {}},
        // Its own ancestor: offspring as usual.
        {13, {u"L2"_s, u"C"_s}, {}, {}, {}},
    };
    for (const Case& k : cases) {
        const std::optional<std::int32_t> place = p->placeOf(k.id);
        ASSERT_TRUE(place) << k.id;
        const Relatives r = relativesOf(index, *place);
        EXPECT_EQ(numbers(*p, r.offspring), k.offspring) << k.id;
        EXPECT_EQ(numbers(*p, r.full), k.full) << k.id;
        EXPECT_EQ(numbers(*p, r.bySire), k.bySire) << k.id;
        EXPECT_EQ(numbers(*p, r.byDam), k.byDam) << k.id;
    }
}

TEST(Relatives, ListShowsSexAndCoefficientAndSorts)
{
    TestDatabase db;
    familyRegister(db);
    Connection c;
    c.connect(db.params());
    const std::unique_ptr<pedigree::Pedigree> p = pedigree::Pedigree::load(c);
    ASSERT_TRUE(p);
    auto index = std::make_shared<const OffspringIndex>(*p);

    // Z's relatives: offspring T, half siblings X, Y, V by father, C (below a loop) by mother.
    const Relatives r = relativesOf(*index, *p->placeOf(7));
    RelativesModel bySire;
    bySire.setRows(index, r.bySire);
    EXPECT_EQ(bySire.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"Inbríding"_s);
    EXPECT_EQ(column(bySire, 1), (QStringList{u"Xan"_s, u"Yva"_s, u"Vik"_s}));
    EXPECT_EQ(column(bySire, 2), (QStringList{u"Samec"_s, u"Samica"_s, u"Samec"_s}));
    EXPECT_EQ(column(bySire, 3), (QStringList{u"0,00 %"_s, u"0,00 %"_s, u"0,00 %"_s}));
    EXPECT_EQ(bySire.index(1, 0).data(records::IdRole).toInt(), 6);
    bySire.sortBy(0, false);
    EXPECT_EQ(column(bySire, 0), (QStringList{u"V"_s, u"X"_s, u"Y"_s}));
    bySire.sortBy(2, true);
    EXPECT_EQ(column(bySire, 0), (QStringList{u"Y"_s, u"V"_s, u"X"_s}));

    RelativesModel byDam;
    byDam.setRows(index, r.byDam);
    EXPECT_EQ(column(byDam, 3), QStringList{u"—"_s});
    EXPECT_FALSE(byDam.index(0, 3).data(Qt::ToolTipRole).toString().isEmpty());

    // X's offspring: U of full siblings 25 %, T of half siblings 12,5 %, W's sex unknown.
    const Relatives x = relativesOf(*index, *p->placeOf(5));
    RelativesModel offspring;
    offspring.setRows(index, x.offspring);
    offspring.sortBy(3, true);
    EXPECT_EQ(column(offspring, 0), (QStringList{u"U"_s, u"T"_s}));
    EXPECT_EQ(column(offspring, 3), (QStringList{u"25,00 %"_s, u"12,50 %"_s}));
    RelativesModel half;
    half.setRows(index, relativesOf(*index, *p->placeOf(5)).byDam);
    EXPECT_EQ(column(half, 2), QStringList{QString()});
}
