#pragma once

#include "breeding/checkmodels.h"
#include "breeding/trial.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace kalvenor::pedigree {
class Pedigree;
}

namespace kalvenor::breeding {

// The individuals a planned parent is picked from: the active ones of one
// sex, by number, each shown as "number  name" so typing finds it by either.
class ParentChoices : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ParentChoices(int sex, QObject* parent = nullptr);
    // The pedigree's individuals; none while it is null.
    void setPedigree(const pedigree::Pedigree* pedigree);
    const pedigree::Pedigree* pedigree() const { return pedigree_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    std::int32_t place(int row) const { return places_[std::size_t(row)]; }
    // The row of a text as shown, or of a number typed alone (exactly, then
    // in any case); none for a text that names nobody here.
    std::optional<int> find(const QString& text) const;
    // The row of a place; none when it is not offered.
    std::optional<int> rowOf(std::int32_t place) const;
    QString text(int row) const;

private:
    int sex_;
    const pedigree::Pedigree* pedigree_ = nullptr;
    std::vector<std::int32_t> places_;
};

// The common ancestors of a planned pair: number, name, its own coefficient,
// paths and contribution, sortable as the pedigree check's lists.
class AncestorModel : public SortedRows {
    Q_OBJECT
public:
    explicit AncestorModel(QObject* parent = nullptr);
    void setMating(const pedigree::Pedigree* pedigree, TrialMating mating);
    void clear() { setMating(nullptr, {}); }
    const TrialMating& mating() const { return mating_; }

private:
    QString cell(std::size_t row, int column) const override;
    int id(std::size_t row) const override;
    QString caption(std::size_t row) const override;
    bool figure(int column) const override;
    double value(std::size_t row, int column) const override;

    const pedigree::Pedigree* pedigree_ = nullptr;
    TrialMating mating_;
};

// The lines above the list: the figures of the offspring, and a note when
// the list does not add up to the exact coefficient (empty otherwise).
QString trialFigures(const TrialMating& mating);
QString trialNote(const TrialMating& mating);

} // namespace kalvenor::breeding
