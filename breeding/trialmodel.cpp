#include "breeding/trialmodel.h"

#include "pedigree/figures.h"
#include "pedigree/pedigree.h"

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace kalvenor::breeding {

namespace {

enum Column { Number, Name, OwnInbreeding, Paths, Contribution };

} // namespace

ParentChoices::ParentChoices(int sex, QObject* parent) : QAbstractListModel(parent), sex_(sex) {}

void ParentChoices::setPedigree(const pedigree::Pedigree* pedigree)
{
    beginResetModel();
    pedigree_ = pedigree;
    places_.clear();
    if (pedigree_) {
        std::vector<std::pair<QString, std::int32_t>> byNumber;
        for (std::int32_t p = 0; p < pedigree_->size(); ++p) {
            if (pedigree_->active(p) && pedigree_->sex(p) == sex_)
                byNumber.emplace_back(pedigree_->number(p), p);
        }
        std::stable_sort(byNumber.begin(), byNumber.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        places_.reserve(byNumber.size());
        for (const auto& [number, place] : byNumber)
            places_.push_back(place);
    }
    endResetModel();
}

int ParentChoices::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(places_.size());
}

QString ParentChoices::text(int row) const
{
    const std::int32_t p = places_[std::size_t(row)];
    const QString name = pedigree_->name(p);
    return name.isEmpty() ? pedigree_->number(p) : pedigree_->number(p) + u"  "_s + name;
}

QVariant ParentChoices::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= places_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row());
    return {};
}

std::optional<int> ParentChoices::find(const QString& typed) const
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || !pedigree_)
        return std::nullopt;
    std::optional<int> anyCase;
    for (std::size_t r = 0; r < places_.size(); ++r) {
        const QString number = pedigree_->number(places_[r]);
        if (number == t || text(int(r)) == typed)
            return int(r);
        if (!anyCase && number.compare(t, Qt::CaseInsensitive) == 0)
            anyCase = int(r);
    }
    return anyCase;
}

std::optional<int> ParentChoices::rowOf(std::int32_t place) const
{
    const auto at = std::find(places_.begin(), places_.end(), place);
    return at == places_.end() ? std::nullopt : std::optional<int>(int(at - places_.begin()));
}

AncestorModel::AncestorModel(QObject* parent)
    : SortedRows({u"Číslo"_s, u"Meno"_s, u"Vlastný inbríding"_s, u"Cesty"_s, u"Príspevok"_s},
                 parent)
{}

void AncestorModel::setMating(const pedigree::Pedigree* pedigree, TrialMating mating)
{
    pedigree_ = pedigree;
    mating_ = std::move(mating);
    reset(pedigree_ ? mating_.ancestors.size() : 0);
}

QString AncestorModel::cell(std::size_t row, int column) const
{
    const CommonAncestor& a = mating_.ancestors[row];
    switch (column) {
    case Number:
        return pedigree_->number(a.place);
    case Name:
        return pedigree_->name(a.place);
    case OwnInbreeding:
        return pedigree::percent(a.inbreeding);
    case Paths:
        return QString::number(a.paths);
    default:
        return pedigree::percent(a.contribution, 3);
    }
}

int AncestorModel::id(std::size_t row) const
{
    return pedigree_->id(mating_.ancestors[row].place);
}

QString AncestorModel::caption(std::size_t row) const
{
    return pedigree_->number(mating_.ancestors[row].place);
}

bool AncestorModel::figure(int column) const
{
    return column >= OwnInbreeding;
}

double AncestorModel::value(std::size_t row, int column) const
{
    const CommonAncestor& a = mating_.ancestors[row];
    switch (column) {
    case OwnInbreeding:
        return a.inbreeding;
    case Paths:
        return a.paths;
    case Contribution:
        return a.contribution;
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

QString trialFigures(const TrialMating& m)
{
    if (m.loop)
        return u"Koeficient inbrídingu potomka: — (otec alebo matka je sám sebe predkom alebo "
               u"pochádza z takého jedinca)"_s;
    return u"Koeficient inbrídingu potomka: "_s + pedigree::percent(m.inbreeding) +
           u"   ·   koeficient príbuznosti rodičov: "_s + pedigree::percent(m.relationship);
}

QString trialNote(const TrialMating& m)
{
    if (m.loop || (!m.cut && !m.shortOfExact()))
        return {};
    QString out = u"Cesty sú hľadané len do %1 generácií"_s.arg(kTrialGenerations);
    if (m.shortOfExact())
        out += u": súčet príspevkov v zozname ("_s + pedigree::percent(m.pathSum, 3) +
               u") nedosahuje presný koeficient"_s;
    return out + u"."_s;
}

} // namespace kalvenor::breeding
