#include "register/listmodel.h"

#include "support/printing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Texts the collation treats specially: equal texts (shared and separate
// strings), case variants, diacritics, the Slovak "ch", empty and blank texts,
// digits as text.
const QStringList tricky = {
    u""_s,     u""_s,    u" "_s,   u"a"_s,   u"A"_s,   u"á"_s,  u"Á"_s,  u"ä"_s,
    u"a "_s,   u" a"_s,  u"c"_s,   u"C"_s,   u"č"_s,   u"Č"_s,  u"cz"_s, u"ch"_s,
    u"Ch"_s,   u"CH"_s,  u"cH"_s,  u"h"_s,   u"H"_s,   u"hz"_s, u"i"_s,  u"chrt"_s,
    u"Chrt"_s, u"hus"_s, u"čap"_s, u"cap"_s, u"Cap"_s, u"ô"_s,  u"o"_s,  u"ž"_s,
    u"Ž"_s,    u"z"_s,   u"1"_s,   u"10"_s,  u"9"_s,   u"A1"_s, u"a1"_s, u"Aďa"_s,
    u"Ada"_s,  u"aďa"_s, u"ß"_s,   u"ss"_s,  u"-a"_s,  u"a-"_s,
};

// Rows whose five texts come from the tricky ones; every other row's breed
// shares its string with an earlier row's, as the load's interner makes them.
std::vector<ListRow> trickyRows(int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    std::vector<ListRow> rows;
    for (int i = 0; i < count; ++i) {
        ListRow r;
        r.id = i + 1;
        for (QString& cell : r.cells) {
            // A separate copy of the text: equal, not shared.
            const QString& t = tricky[int(rng.bounded(quint32(tricky.size())))];
            cell = QString(t.constData(), t.size());
        }
        if (i % 2 == 1)
            r.cells[2] = rows[std::size_t(rng.bounded(quint32(i)))].cells[2];
        rows.push_back(r);
    }
    return rows;
}

// The sort before the ranks: sort keys per row, a stable sort of the shown order.
void referenceSort(std::vector<ListRow>& rows, int column, bool descending,
                   const QCollator& collator)
{
    if (column <= 0 || column >= IndividualListModel::kColumns)
        return;
    const auto c = std::size_t(column - 1);
    std::vector<std::pair<QCollatorSortKey, ListRow>> keyed;
    for (ListRow& r : rows)
        keyed.emplace_back(collator.sortKey(r.cells[c]), std::move(r));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int cmp = a.first.compare(b.first);
        return descending ? cmp > 0 : cmp < 0;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::move(keyed[i].second);
}

std::vector<int> idsOf(const std::vector<ListRow>& rows)
{
    std::vector<int> ids;
    for (const ListRow& r : rows)
        ids.push_back(r.id);
    return ids;
}

std::vector<int> idsOf(const IndividualListModel& m)
{
    std::vector<int> ids;
    for (int r = 0; r < m.rowCount(); ++r)
        ids.push_back(m.data(m.index(r, 1), IndividualListModel::IdRole).toInt());
    return ids;
}

// Lets the events flow until every column is ranked.
bool waitForRanks(IndividualListModel& m)
{
    QElapsedTimer t;
    t.start();
    while (!m.ranksReady() && t.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return m.ranksReady();
}

} // namespace

TEST(ListSort, RanksAndClicksBeforeThemSortAsTheComparison)
{
    const std::vector<ListRow> rows = trickyRows(600, 20);
    // Ranked: the worker's ranks delivered before the clicks.
    IndividualListModel ranked;
    ranked.setRankLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
    ranked.setRows(rows);
    ASSERT_TRUE(waitForRanks(ranked));
    // Early: clicks before the worker's ranks arrive (no events flow in between).
    IndividualListModel early;
    early.setRankLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
    early.setRows(rows);
    // Unranked: no ranks at all.
    IndividualListModel unranked;
    unranked.setRankLocale(std::nullopt);
    unranked.setRows(rows);
    EXPECT_FALSE(unranked.ranksReady());

    std::vector<ListRow> reference = rows;
    // A selected row in each model follows its row.
    const int selectedId = rows[17].id;
    QPersistentModelIndex selections[] = {ranked.index(17, 1), early.index(17, 1),
                                          unranked.index(17, 1)};
    std::array<bool, IndividualListModel::kColumns> descending{};
    for (const int column : {2, 2, 1, 3, 3, 3, 5, 4, 1, 2, 5, 5, 0, 4, 4, 1}) {
        const bool down = descending[std::size_t(column)];
        descending[std::size_t(column)] = !down;
        referenceSort(reference, column, down, slovak);
        ranked.sortBy(column, down, slovak);
        early.sortBy(column, down, slovak);
        unranked.sortBy(column, down, slovak);
        const std::vector<int> expected = idsOf(reference);
        EXPECT_EQ(idsOf(ranked), expected) << "column " << column << (down ? " down" : " up");
        EXPECT_EQ(idsOf(early), expected) << "column " << column << (down ? " down" : " up");
        EXPECT_EQ(idsOf(unranked), expected) << "column " << column << (down ? " down" : " up");
        for (const QPersistentModelIndex& s : selections) {
            ASSERT_TRUE(s.isValid());
            EXPECT_EQ(s.data(IndividualListModel::IdRole).toInt(), selectedId);
            EXPECT_EQ(s.column(), 1);
        }
        for (int r = 0; r < ranked.rowCount(); r += 97) {
            EXPECT_EQ(ranked.cell(r, 1), reference[std::size_t(r)].cells[0]);
            EXPECT_EQ(ranked.row(r).id, reference[std::size_t(r)].id);
        }
    }
    // The early model's worker ranks arrive later and sort the same.
    ASSERT_TRUE(waitForRanks(early));
    for (const int column : {5, 1, 1}) {
        const bool down = descending[std::size_t(column)];
        descending[std::size_t(column)] = !down;
        referenceSort(reference, column, down, slovak);
        early.sortBy(column, down, slovak);
        EXPECT_EQ(idsOf(early), idsOf(reference));
    }
    EXPECT_EQ(ranked.rankBytes(), rows.size() * 5 * sizeof(std::int32_t));

    // Ranks a first click kept, descending this time, serve the next clicks.
    IndividualListModel down;
    down.setRankLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
    down.setRows(rows);
    std::vector<ListRow> downReference = rows;
    for (const int column : {3, 1, 5, 2, 4}) {
        for (const bool descend : {true, false, true}) {
            referenceSort(downReference, column, descend, slovak);
            down.sortBy(column, descend, slovak);
            EXPECT_EQ(idsOf(down), idsOf(downReference))
                << "column " << column << (descend ? " down" : " up");
        }
    }
}

TEST(ListSort, RanksInRunsOfFewKeysAsWithAKeyPerText)
{
    const std::vector<ListRow> rows = trickyRows(600, 3);
    for (int cell = 0; cell < 5; ++cell) {
        const std::optional<ColumnRanks> whole = rankColumn(rows, cell, slovak);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->rank.size(), rows.size());
        // Equal ranks for equal keys, lower ranks for lower keys.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const int cmp = slovak.sortKey(rows[i - 1].cells[std::size_t(cell)])
                                .compare(slovak.sortKey(rows[i].cells[std::size_t(cell)]));
            const std::int32_t a = whole->rank[i - 1], b = whole->rank[i];
            EXPECT_EQ(cmp < 0, a < b);
            EXPECT_EQ(cmp == 0, a == b);
        }
        EXPECT_EQ(whole->distinct, *std::max_element(whole->rank.begin(), whole->rank.end()) + 1);
        for (const std::size_t keys :
             {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(64), kRankWorkerKeys}) {
            const std::optional<ColumnRanks> runs = rankColumn(rows, cell, slovak, {}, keys);
            ASSERT_TRUE(runs);
            EXPECT_EQ(runs->rank, whole->rank) << cell << " " << keys;
            EXPECT_EQ(runs->distinct, whole->distinct);
        }
    }
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(rankColumn(rows, 0, slovak, stop.get_token()));
    EXPECT_FALSE(rankColumn(rows, 0, slovak, stop.get_token(), 7));
}

TEST(ListSort, RanksOfAnotherCollationAreNotUsed)
{
    const std::vector<ListRow> rows = trickyRows(300, 7);
    IndividualListModel m;
    m.setRankLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
    m.setRows(rows);
    ASSERT_TRUE(waitForRanks(m));
    // Czech and English order "ch" and case unlike Slovak in places; the
    // click collates by its own collator.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Czech, QLocale::CzechRepublic)}) {
        const QCollator other = listCollator(locale);
        std::vector<ListRow> reference = rows;
        m.sortBy(0, false, other); // nothing
        m.setRows(rows);
        ASSERT_TRUE(waitForRanks(m));
        for (const int column : {2, 5, 1}) {
            referenceSort(reference, column, false, other);
            m.sortBy(column, false, other);
            EXPECT_EQ(idsOf(m), idsOf(reference)) << locale.name().toStdString();
        }
    }
}

TEST(ListSort, ASecondLoadStopsTheRankingAndNoOldRanksServe)
{
    // Long enough that the first ranking is still running when the second load comes.
    std::vector<ListRow> big;
    QRandomGenerator rng(5);
    for (int i = 0; i < 200000; ++i) {
        ListRow r;
        r.id = i + 1;
        for (QString& cell : r.cells)
            cell = QString::number(rng.bounded(1000000u));
        big.push_back(r);
    }
    std::vector<ListRow> other = trickyRows(2000, 11);
    IndividualListModel m;
    m.setRankLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
    m.setRows(big);
    QThread::msleep(20);
    m.setRows(other); // stops the first ranking
    ASSERT_TRUE(waitForRanks(m));
    std::vector<ListRow> reference = other;
    for (const int column : {1, 2, 3, 4, 5}) {
        referenceSort(reference, column, true, slovak);
        m.sortBy(column, true, slovak);
        EXPECT_EQ(idsOf(m), idsOf(reference)) << column;
    }

    // Ranks of a load, finished and queued but not yet delivered when the
    // next load (as many rows, other texts) comes, are dropped: the first
    // ranks the model takes as ready are the new rows' own.
    std::vector<ListRow> first = trickyRows(2000, 12);
    std::vector<ListRow> second = trickyRows(2000, 13);
    m.setRows(first);
    QThread::msleep(500); // the ranking finishes; nothing delivered without events
    m.setRows(second);
    std::vector<int> orderWhenReady;
    std::vector<ListRow> expected = second;
    referenceSort(expected, 1, false, slovak);
    int built = 0;
    const auto check = QObject::connect(&m, &IndividualListModel::ranksBuilt, [&] {
        if (built++ == 0) {
            m.sortBy(1, false, slovak);
            orderWhenReady = idsOf(m);
        }
    });
    ASSERT_TRUE(waitForRanks(m));
    QCoreApplication::processEvents();
    QObject::disconnect(check);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(orderWhenReady, idsOf(expected));

    // A load while ranking, then an empty list, then the model goes: no crash.
    m.setRows(big);
    m.clear();
    EXPECT_FALSE(m.ranksReady());
    m.setRows(big);
}
