#pragma once

#include "ui/records.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QColor>
#include <QFontMetrics>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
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

// Report-style rows: icon, hidden id and five texts. Sorting keeps no state of
// its own: the rows are reordered in place.
class IndividualListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int IdRole = records::IdRole;
    static constexpr int kColumns = 6;

    explicit IndividualListModel(QObject* parent = nullptr);

    void setRows(std::vector<ListRow> rows);
    void clear();
    const ListRow& row(int r) const { return rows_[std::size_t(r)]; }

    // Icons of the has-photo flag (0 none, 1 camera).
    void setRowIcons(QVariant none, QVariant photo);

    // Cells of this column draw navy, the others black (0: none).
    void setSortColumn(int column);
    int sortColumn() const { return sortColumn_; }
    // Stable sort of the rows by the column's text; column 0 leaves the order.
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

private:
    std::vector<ListRow> rows_;
    int sortColumn_ = 0;
    std::array<QVariant, 2> icons_;
};

} // namespace kalvenor
