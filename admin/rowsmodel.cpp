#include "admin/rowsmodel.h"

#include "ui/records.h"

namespace kalvenor {

TextRowsModel::TextRowsModel(const QString& first, const QString& second, QObject* parent)
    : QAbstractTableModel(parent), headers_{first, second}
{}

void TextRowsModel::setRows(std::vector<TextRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TextRowsModel::clear()
{
    setRows({});
}

void TextRowsModel::setAlignment(int column, Qt::Alignment alignment)
{
    alignment_[std::size_t(column)] = alignment;
}

int TextRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() > 1)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return rows_[std::size_t(index.row())].cells[std::size_t(index.column())];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment_[std::size_t(index.column())]);
    case records::IdRole:
        return rows_[std::size_t(index.row())].id;
    case records::CaptionRole:
        return rows_[std::size_t(index.row())].cells[0];
    default:
        return {};
    }
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 1)
        return {};
    if (role == Qt::DisplayRole)
        return headers_[std::size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment_[std::size_t(section)]);
    return {};
}

} // namespace kalvenor
