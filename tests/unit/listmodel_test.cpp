#include "register/listmodel.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<IndividualListModel> modelOf(const QStringList& numbers,
                                             const QStringList& names = {})
{
    std::vector<ListRow> rows;
    for (int i = 0; i < numbers.size(); ++i) {
        ListRow r;
        r.id = i + 1;
        r.cells[0] = numbers[i];
        r.cells[1] = names.value(i);
        rows.push_back(r);
    }
    auto m = std::make_unique<IndividualListModel>();
    m->setRows(std::move(rows));
    return m;
}

QStringList column(const IndividualListModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.cell(r, c);
    return out;
}

const QCollator slovak = listCollator(QLocale(QLocale::Slovak, QLocale::Slovakia));

} // namespace

TEST(ListSort, NumbersCompareAsTextInBothDirections)
{
    IndividualListModel m;
    std::vector<ListRow> rows(4);
    const QStringList numbers = {u"1"_s, u"2"_s, u"10"_s, u"9"_s};
    for (int i = 0; i < 4; ++i)
        rows[std::size_t(i)].cells[0] = numbers[i];
    m.setRows(rows);
    m.sortBy(1, false, slovak);
    EXPECT_EQ(column(m, 1), (QStringList{u"1"_s, u"10"_s, u"2"_s, u"9"_s}));
    m.sortBy(1, true, slovak);
    EXPECT_EQ(column(m, 1), (QStringList{u"9"_s, u"2"_s, u"10"_s, u"1"_s}));
}

TEST(ListSort, SlovakCollationCaseSensitiveAndStable)
{
    struct Case {
        QStringList input;
        QStringList ascending;
    };
    const Case cases[] = {
        // ch sorts after h in Slovak; č after c; á with a.
        {{u"chrt"_s, u"hus"_s, u"cap"_s, u"čap"_s, u"dub"_s},
         {u"cap"_s, u"čap"_s, u"dub"_s, u"hus"_s, u"chrt"_s}},
        // Lower case before upper case of the same letter; equal texts keep their order.
        {{u"Alfa"_s, u"alfa"_s, u"Beta"_s}, {u"alfa"_s, u"Alfa"_s, u"Beta"_s}},
        {{u""_s, u"b"_s, u"a"_s}, {u""_s, u"a"_s, u"b"_s}},
    };
    for (const Case& c : cases) {
        auto m = modelOf(c.input, c.input);
        m->sortBy(2, false, slovak);
        EXPECT_EQ(column(*m, 2), c.ascending);
    }
    // Stability: equal names keep the order of their numbers.
    auto m = modelOf({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {u"Eso"_s, u"Aďa"_s, u"Eso"_s, u"Aďa"_s});
    m->sortBy(2, false, slovak);
    EXPECT_EQ(column(*m, 1), (QStringList{u"2"_s, u"4"_s, u"1"_s, u"3"_s}));
    m->sortBy(2, true, slovak);
    EXPECT_EQ(column(*m, 1), (QStringList{u"1"_s, u"3"_s, u"2"_s, u"4"_s}));
    m->sortBy(0, false, slovak); // the icon column leaves the order
    EXPECT_EQ(column(*m, 1), (QStringList{u"1"_s, u"3"_s, u"2"_s, u"4"_s}));
}

TEST(ListSort, CNeutralLocaleSortsSlovak)
{
    const QCollator c = listCollator(QLocale::c());
    EXPECT_EQ(c.locale().language(), QLocale::Slovak);
    EXPECT_EQ(c.caseSensitivity(), Qt::CaseSensitive);
}

TEST(QuickSearch, FirstRowBeginningWithTheTextAsciiFolded)
{
    const auto numbers = modelOf({u"101"_s, u"1020"_s, u"205"_s});
    const auto names =
        modelOf({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {u"Čert"_s, u"Alfa"_s, u"alfa"_s, u"Ďaso"_s});
    struct Case {
        const IndividualListModel* model;
        int column;
        QString text;
        int row;
    };
    const Case cases[] = {
        {numbers.get(), 1, u"1"_s, 0},      {numbers.get(), 1, u"10"_s, 0},
        {numbers.get(), 1, u"102"_s, 1},    {numbers.get(), 1, u"2"_s, 2},
        {numbers.get(), 1, u"3"_s, -1},     {numbers.get(), 1, u""_s, 0},
        {numbers.get(), 1, u"10200"_s, -1}, {names.get(), 2, u"ALF"_s, 1},
        {names.get(), 2, u"alfa"_s, 1},     {names.get(), 2, u"č"_s, -1},
        {names.get(), 2, u"Č"_s, 0},        {names.get(), 2, u"ďaso"_s, -1},
        {names.get(), 2, u"Ďa"_s, 3},       {names.get(), 0, u""_s, 0},
        {names.get(), 0, u"x"_s, -1},       {names.get(), 2, u"Alfa, dlhšie ako každá bunka"_s, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.model->findPrefix(c.column, c.text), c.row) << c.text.toStdString();
}

TEST(ListModel, SortedColumnDrawsNavyOthersBlack)
{
    auto m = modelOf({u"1"_s}, {u"a"_s});
    m->setSortColumn(2);
    EXPECT_EQ(m->data(m->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(m->data(m->index(0, 1), IndividualListModel::IdRole).toInt(), 1);
    EXPECT_EQ(m->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), u"Chovateľ"_s);
}

TEST(ListColumns, WidthFitsTheWidestTextNotTheLongest)
{
    // The widest text of a column can be short: capitals, W, Š beside narrow letters.
    const QFont font(u"DejaVu Sans"_s, 10);
    const QFontMetrics fm(font);
    const QStringList columns[] = {
        {u"iiiiiii"_s, u"WWWW"_s, u"ll"_s},
        {u"ŠŠŠŠ"_s, u"ilililil"_s},
        {u"1"_s, u"1111111111"_s, u"MMMMM"_s},
    };
    for (const QStringList& texts : columns) {
        std::vector<ListRow> rows;
        for (const QString& t : texts) {
            ListRow r;
            r.cells[2] = t; // breeds: strings shared between rows in a real load
            rows.push_back(r);
            rows.push_back(r);
        }
        IndividualListModel m;
        m.setRows(std::move(rows));
        int widest = 0;
        for (const QString& t : texts)
            widest = std::max(widest, fm.horizontalAdvance(t));
        EXPECT_EQ(m.widestText(3, fm), widest) << texts.join(u' ').toStdString();
    }
}
