#include "breeding/checkmodels.h"

#include "pedigree/pedigree.h"
#include "ui/records.h"

#include <QCollator>
#include <QColor>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace kalvenor::breeding {

namespace {

// As the main list collates: the user's locale, Slovak when it is C/POSIX;
// case-sensitive.
QCollator collator()
{
    const QLocale locale;
    const bool neutral = locale.language() == QLocale::C || locale.name() == u"C"_s;
    QCollator c(neutral ? QLocale(QLocale::Slovak, QLocale::Slovakia) : locale);
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    return c;
}

enum ProblemColumn { PNumber, PName, PProblem };
enum CoefficientColumn { CNumber, CName, CInbreeding, CComplete, CEquivalent, CCompleteness };

} // namespace

SortedRows::SortedRows(QStringList captions, QObject* parent)
    : QAbstractTableModel(parent), captions_(std::move(captions))
{}

void SortedRows::reset(std::size_t rows)
{
    beginResetModel();
    order_.resize(rows);
    std::iota(order_.begin(), order_.end(), 0);
    ranks_.assign(std::size_t(captions_.size()), {});
    sortColumn_ = -1;
    endResetModel();
}

bool SortedRows::figure(int) const
{
    return false;
}

double SortedRows::value(std::size_t, int) const
{
    return std::numeric_limits<double>::quiet_NaN();
}

QString SortedRows::toolTip(std::size_t, int) const
{
    return {};
}

QString SortedRows::sortText(std::size_t row, int column) const
{
    return cell(row, column);
}

const std::vector<std::int32_t>& SortedRows::ranks(int column)
{
    std::vector<std::int32_t>& out = ranks_[std::size_t(column)];
    const std::size_t n = order_.size();
    if (out.size() == n)
        return out;
    // One sort key per row instead of collating every comparison; rows in a
    // run of one text share its key.
    const QCollator c = collator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    QString previous;
    for (std::size_t r = 0; r < n; ++r) {
        QString text = sortText(r, column);
        if (r > 0 && text == previous)
            keys.push_back(keys.back());
        else
            keys.push_back(c.sortKey(text));
        previous = std::move(text);
    }
    std::vector<std::int32_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    // Equal texts get one rank, so their order here does not matter.
    std::sort(byKey.begin(), byKey.end(), [&keys](std::int32_t a, std::int32_t b) {
        return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
    });
    out.assign(n, 0);
    std::int32_t rank = 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (keys[std::size_t(byKey[k - 1])].compare(keys[std::size_t(byKey[k])]) != 0)
            ++rank;
        out[std::size_t(byKey[k])] = rank;
    }
    return out;
}

void SortedRows::sortBy(int column, bool descending)
{
    if (column < 0 || column >= captions_.size())
        return;
    sortColumn_ = column;
    const std::size_t n = order_.size();
    if (n < 2) {
        if (n > 0)
            Q_EMIT dataChanged(index(0, 0), index(int(n) - 1, int(captions_.size()) - 1),
                               {Qt::ForegroundRole});
        return;
    }
    std::vector<double> keys(n);
    if (figure(column)) {
        for (std::size_t r = 0; r < n; ++r) {
            const double v = value(r, column);
            keys[r] = std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
        }
    } else {
        const std::vector<std::int32_t>& rank = ranks(column);
        for (std::size_t r = 0; r < n; ++r)
            keys[r] = rank[r];
    }
    std::vector<std::int32_t> order = order_;
    std::stable_sort(order.begin(), order.end(),
                     [&keys, descending](std::int32_t a, std::int32_t b) {
                         const double x = keys[std::size_t(a)], y = keys[std::size_t(b)];
                         return descending ? x > y : x < y;
                     });

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::int32_t> where(n); // row as made -> shown row
    for (std::size_t i = 0; i < n; ++i)
        where[std::size_t(order[i])] = std::int32_t(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(where[std::size_t(order_[std::size_t(i.row())])], i.column()));
    order_ = std::move(order);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int SortedRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(order_.size());
}

int SortedRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(captions_.size());
}

QVariant SortedRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= order_.size())
        return {};
    const auto row = std::size_t(order_[std::size_t(index.row())]);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cell(row, column);
    case Qt::ToolTipRole: {
        const QString tip = toolTip(row, column);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::ForegroundRole:
        return column == sortColumn_ ? QColor(0, 0, 128) : QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return figure(column) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case records::IdRole:
        return id(row);
    case records::CaptionRole:
        return caption(row);
    default:
        return {};
    }
}

QVariant SortedRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= captions_.size())
        return {};
    if (role == Qt::DisplayRole)
        return captions_[section];
    if (role == Qt::TextAlignmentRole)
        return int((figure(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

ProblemModel::ProblemModel(QObject* parent)
    : SortedRows({u"Číslo"_s, u"Meno"_s, u"Problém"_s}, parent)
{}

void ProblemModel::setCheck(std::shared_ptr<const Check> check)
{
    check_ = std::move(check);
    reset(check_ ? check_->rows().size() : 0);
}

QString ProblemModel::cell(std::size_t row, int column) const
{
    const ProblemRow& r = check_->rows()[row];
    switch (column) {
    case PNumber:
        return check_->pedigree().number(r.place);
    case PName:
        return check_->pedigree().name(r.place);
    default:
        return check_->text(r);
    }
}

int ProblemModel::id(std::size_t row) const
{
    return check_->pedigree().id(check_->rows()[row].place);
}

QString ProblemModel::caption(std::size_t row) const
{
    return check_->pedigree().number(check_->rows()[row].place);
}

QString ProblemModel::sortText(std::size_t row, int column) const
{
    return column == PProblem ? check_->sortText(check_->rows()[row]) : cell(row, column);
}

QString ProblemModel::toolTip(std::size_t row, int column) const
{
    // A long chain is cut off in its cell.
    return column == PProblem ? cell(row, column) : QString();
}

CoefficientModel::CoefficientModel(QObject* parent)
    : SortedRows({u"Číslo"_s, u"Meno"_s, u"Inbríding"_s, u"Úplné generácie"_s,
                  u"Ekvivalentné generácie"_s, u"Úplnosť 5 generácií"_s},
                 parent)
{}

void CoefficientModel::setCheck(std::shared_ptr<const Check> check)
{
    check_ = std::move(check);
    reset(check_ ? std::size_t(check_->pedigree().size()) : 0);
}

QString CoefficientModel::noFigure()
{
    return u"—"_s;
}

QString CoefficientModel::noFigureReason()
{
    return u"Je sám sebe predkom alebo pochádza z takého jedinca: koeficient sa nedá určiť"_s;
}

QString CoefficientModel::cell(std::size_t row, int column) const
{
    const pedigree::Pedigree& p = check_->pedigree();
    const auto place = std::int32_t(row);
    switch (column) {
    case CNumber:
        return p.number(place);
    case CName:
        return p.name(place);
    default:
        break;
    }
    const pedigree::Analysis& a = p.analysis();
    if (a.inLoop(place))
        return noFigure();
    switch (column) {
    case CInbreeding:
        return percent(a.inbreeding(place), 2);
    case CComplete:
        return QString::number(a.completeGenerations(place));
    case CEquivalent:
        return decimal(a.equivalentGenerations(place), 2);
    default:
        return percent(a.completeness(place), 0);
    }
}

int CoefficientModel::id(std::size_t row) const
{
    return check_->pedigree().id(std::int32_t(row));
}

QString CoefficientModel::caption(std::size_t row) const
{
    return check_->pedigree().number(std::int32_t(row));
}

bool CoefficientModel::figure(int column) const
{
    return column >= CInbreeding;
}

double CoefficientModel::value(std::size_t row, int column) const
{
    const pedigree::Analysis& a = check_->pedigree().analysis();
    const auto place = std::int32_t(row);
    if (a.inLoop(place))
        return std::numeric_limits<double>::quiet_NaN();
    switch (column) {
    case CInbreeding:
        return a.inbreeding(place);
    case CComplete:
        return a.completeGenerations(place);
    case CEquivalent:
        return a.equivalentGenerations(place);
    default:
        return a.completeness(place);
    }
}

QString CoefficientModel::toolTip(std::size_t row, int column) const
{
    return figure(column) && check_->pedigree().analysis().inLoop(std::int32_t(row))
               ? noFigureReason()
               : QString();
}

} // namespace kalvenor::breeding
