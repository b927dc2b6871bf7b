#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

namespace kalvenor {

// One row of an administration list: two texts and a hidden id.
struct TextRow {
    int id = 0;
    std::array<QString, 2> cells;
};

// The rows of a two-column report list as they were loaded; one model for
// the whole list, so a long history costs one row array, not an item per cell.
class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextRowsModel(const QString& first, const QString& second, QObject* parent = nullptr);

    void setRows(std::vector<TextRow> rows);
    void clear();
    const std::vector<TextRow>& rows() const { return rows_; }
    const TextRow& row(int r) const { return rows_[std::size_t(r)]; }
    void setAlignment(int column, Qt::Alignment alignment);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::array<QString, 2> headers_;
    std::array<Qt::Alignment, 2> alignment_{Qt::AlignLeft | Qt::AlignVCenter,
                                            Qt::AlignLeft | Qt::AlignVCenter};
    std::vector<TextRow> rows_;
};

} // namespace kalvenor
