#pragma once

#include "ui/records.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QColor>
#include <QFontMetrics>
#include <QLocale>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kalvenor {

class Connection;

// One row of the register list.
struct ListRow {
    int id = 0;                   // id_jedinec
    int fotka = 0;                // icon number
    std::array<QString, 5> cells; // cislo, meno, rasa, farba, chovatel
};

// Which individuals the list shows by their active flag.
enum class Status { Active, Inactive, All };

// The main list's filters as the load needs them.
struct ListFilter {
    std::optional<int> breeder; // none: every breeder
    Status status = Status::Active;
};

// The load, statement by statement, in the order the list runs them.
namespace listload {
// Rows counted for the progress bar (ignores the status filter).
int count(Connection& c, const ListFilter& f);
// Brings every row's has-photo flag in step with its photo.
void refreshPhotoFlags(Connection& c);
// The list query's rows; progress(n) after every so many rows, while the
// connection still streams the rest (so progress must not use it).
std::vector<ListRow> rows(Connection& c, const ListFilter& f,
                          const std::function<void(qsizetype)>& progress = {});
} // namespace listload

// The collation of the list sort: the user's locale, Slovak when it is C/POSIX;
// case-sensitive.
QCollator listCollator(const QLocale& locale = QLocale());

// Lower-cases A to Z only; every other character stays as it is.
QString foldAsciiCase(QStringView text);

// One text column's collation order as a rank per row: equal texts (by the
// collator's sort keys) share a rank, ranks run 0 to distinct - 1.
struct ColumnRanks {
    std::vector<std::int32_t> rank; // by the row's place in the load
    std::int32_t distinct = 0;
};

// The sort keys the ranking worker keeps at once (a few megabytes): it merges
// runs rather than hold a key for each of a million numbers. A click without
// ranks ranks its column at full speed instead, as the sort before the ranks
// did.
inline constexpr std::size_t kRankWorkerKeys = std::size_t(1) << 16;

// Builds the ranks of the text column (0 to 4 of ListRow::cells) with this
// collator, keeping at most keysAtOnce sort keys at a time (fewer cost time:
// more than that many distinct texts make each key twice). A stop request ends
// it early with none.
std::optional<ColumnRanks> rankColumn(const std::vector<ListRow>& rows, int cell,
                                      const QCollator& collator, std::stop_token stop = {},
                                      std::size_t keysAtOnce = SIZE_MAX);

// Report-style rows: icon, hidden id and five texts. The loaded rows stay in
// their load order; the list shows them through a permutation that sorting
// rearranges. After each load a worker thread ranks every text column by the
// list collation, so that a heading click is a counting sort of the
// permutation; a click that comes before its column's ranks ranks the column
// itself on the window's thread.
class IndividualListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int IdRole = records::IdRole;
    static constexpr int kColumns = 6;

    explicit IndividualListModel(QObject* parent = nullptr);
    ~IndividualListModel() override;

    // Replaces the rows (stopping the ranking of the previous ones) and starts
    // ranking the new ones.
    void setRows(std::vector<ListRow> rows);
    void clear();
    const ListRow& row(int r) const { return rows_[std::size_t(order_[std::size_t(r)])]; }

    // The locale whose list collation (listCollator) the ranks built after a
    // load follow: the default locale when the model was made. None: no ranks,
    // every click ranks its column itself (the benchmark's "before the ranks"
    // figure). Drops the ranks built and ranks the shown rows again.
    void setRankLocale(std::optional<QLocale> locale);
    // Every text column of the shown rows has its ranks.
    bool ranksReady() const;
    // Memory the ranks of the shown rows take.
    std::size_t rankBytes() const;

    // Icons of the has-photo flag (0 none, 1 camera).
    void setRowIcons(QVariant none, QVariant photo);

    // Cells of this column draw navy, the others black (0: none).
    void setSortColumn(int column);
    int sortColumn() const { return sortColumn_; }
    // Stable sort of the rows by the column's text; column 0 leaves the order.
    // The column's ranks serve when they were built with the same collation.
    void sortBy(int column, bool descending, const QCollator& collator);

    // The cell text of column 0 (empty captions) to 5.
    QString cell(int r, int column) const;
    // The first row whose cell begins with the text, A to Z folded; -1 if none.
    int findPrefix(int column, QStringView text) const;
    // The advance of the widest text of the column (1 to 5) in this font: every
    // distinct text counts, the few widest by their letters are measured whole.
    int widestText(int column, const QFontMetrics& metrics) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString caption(int column);

Q_SIGNALS:
    // Every text column of the shown rows has been ranked.
    void ranksBuilt();

private:
    void stopRanking();
    void startRanking();
    void takeRanks(quint64 round, int cell, std::shared_ptr<ColumnRanks> ranks);
    bool ranksServe(const QCollator& collator) const;
    // Puts the rows (load places, shown order) in place of order_, moving the
    // persistent indexes with their rows.
    void reorder(std::vector<std::int32_t> sorted);

    // Read by the ranking thread too: changed only while no ranking runs.
    std::vector<ListRow> rows_;
    // The shown order: order_[r] is the load place of shown row r.
    std::vector<std::int32_t> order_;
    std::array<ColumnRanks, kColumns - 1> ranks_;
    std::optional<QLocale> rankLocale_;
    // The collation of the ranks under way or built; set with rankLocale_.
    std::optional<QCollator> rankCollator_;
    // Counts loads and collations: ranks that arrive for an older one are dropped.
    quint64 round_ = 0;
    int sortColumn_ = 0;
    std::array<QVariant, 2> icons_;
    // Last: stopped and joined before the rows it reads go.
    std::jthread ranking_;
};

} // namespace kalvenor
