#include "breeding/relatives.h"

#include "pedigree/figures.h"
#include "pedigree/pedigree.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace kalvenor::breeding {

using pedigree::kUnknown;

namespace {

enum Column { RNumber, RName, RSex, RInbreeding };

} // namespace

OffspringIndex::OffspringIndex(const pedigree::Pedigree& pedigree)
    : pedigree_(pedigree), size_(pedigree.size())
{
    const pedigree::Analysis& a = pedigree_.analysis();
    const auto n = std::size_t(size_);
    first_.assign(n + 1, 0);
    // Counted one place on, so the running sum leaves each parent's start.
    for (std::int32_t i = 0; i < size_; ++i) {
        const pedigree::Parents& p = a.parents(i);
        if (p.sire != kUnknown)
            ++first_[std::size_t(p.sire) + 1];
        // Named as both father and mother: one offspring, once.
        if (p.dam != kUnknown && p.dam != p.sire)
            ++first_[std::size_t(p.dam) + 1];
    }
    for (std::size_t i = 1; i <= n; ++i)
        first_[i] += first_[i - 1];
    children_.resize(std::size_t(first_[n]));
    std::vector<std::int32_t> next(first_.begin(), first_.end() - 1);
    for (std::int32_t i = 0; i < size_; ++i) {
        const pedigree::Parents& p = a.parents(i);
        if (p.sire != kUnknown)
            children_[std::size_t(next[std::size_t(p.sire)]++)] = i;
        if (p.dam != kUnknown && p.dam != p.sire)
            children_[std::size_t(next[std::size_t(p.dam)]++)] = i;
    }
}

std::vector<std::int32_t> OffspringIndex::offspring(std::int32_t place) const
{
    if (place < 0 || place >= size_)
        return {};
    return {children_.begin() + first_[std::size_t(place)],
            children_.begin() + first_[std::size_t(place) + 1]};
}

Relatives relativesOf(const OffspringIndex& index, std::int32_t place)
{
    Relatives out;
    out.offspring = index.offspring(place);
    const pedigree::Analysis& a = index.pedigree().analysis();
    const pedigree::Parents own = a.parents(place);
    if (own.sire != kUnknown) {
        for (std::int32_t s : index.offspring(own.sire)) {
            if (s == place || a.parents(s).sire != own.sire)
                continue;
            if (own.dam != kUnknown && a.parents(s).dam == own.dam)
                out.full.push_back(s);
            else
                out.bySire.push_back(s);
        }
    }
    if (own.dam != kUnknown) {
        for (std::int32_t s : index.offspring(own.dam)) {
            if (s == place || a.parents(s).dam != own.dam)
                continue;
            if (own.sire == kUnknown || a.parents(s).sire != own.sire)
                out.byDam.push_back(s);
        }
    }
    return out;
}

RelativesModel::RelativesModel(QObject* parent)
    : SortedRows({u"Číslo"_s, u"Meno"_s, u"Pohlavie"_s, u"Inbríding"_s}, parent)
{}

void RelativesModel::setRows(std::shared_ptr<const OffspringIndex> index,
                             std::vector<std::int32_t> places)
{
    index_ = std::move(index);
    places_ = index_ ? std::move(places) : std::vector<std::int32_t>();
    reset(places_.size());
}

QString RelativesModel::cell(std::size_t row, int column) const
{
    const pedigree::Pedigree& p = index_->pedigree();
    const std::int32_t place = places_[row];
    switch (column) {
    case RNumber:
        return p.number(place);
    case RName:
        return p.name(place);
    case RSex:
        return pedigree::sexName(p.sex(place));
    default:
        return p.analysis().inLoop(place) ? CoefficientModel::noFigure()
                                          : pedigree::percent(p.analysis().inbreeding(place));
    }
}

int RelativesModel::id(std::size_t row) const
{
    return index_->pedigree().id(places_[row]);
}

QString RelativesModel::caption(std::size_t row) const
{
    return index_->pedigree().number(places_[row]);
}

bool RelativesModel::figure(int column) const
{
    return column == RInbreeding;
}

double RelativesModel::value(std::size_t row, int column) const
{
    const pedigree::Analysis& a = index_->pedigree().analysis();
    const std::int32_t place = places_[row];
    if (column != RInbreeding || a.inLoop(place))
        return std::numeric_limits<double>::quiet_NaN();
    return a.inbreeding(place);
}

QString RelativesModel::toolTip(std::size_t row, int column) const
{
    return figure(column) && index_->pedigree().analysis().inLoop(places_[row])
               ? CoefficientModel::noFigureReason()
               : QString();
}

} // namespace kalvenor::breeding
