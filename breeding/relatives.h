#pragma once

#include "breeding/checkmodels.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kalvenor {

namespace pedigree {
class Pedigree;
}

namespace breeding {

// Every individual's offspring, as father or as mother, by place: built in
// two passes over the parents (counts, then places), so a register of a
// million individuals is indexed in a few milliseconds and asked at once.
class OffspringIndex {
public:
    explicit OffspringIndex(const pedigree::Pedigree& pedigree);

    const pedigree::Pedigree& pedigree() const { return pedigree_; }
    // Its offspring by place, in the order of the pedigree.
    std::vector<std::int32_t> offspring(std::int32_t place) const;
    std::int32_t count(std::int32_t place) const
    {
        return first_[std::size_t(place) + 1] - first_[std::size_t(place)];
    }

private:
    const pedigree::Pedigree& pedigree_;
    std::int32_t size_;
    std::vector<std::int32_t> first_;    // per place and one more: where its offspring start
    std::vector<std::int32_t> children_; // the offspring of every parent, one parent after another
};

// An individual's offspring and siblings. Full siblings share both known
// parents; half siblings share one known parent and not the other (an
// unknown other parent counts as not shared).
struct Relatives {
    std::vector<std::int32_t> offspring, full, bySire, byDam;
};

Relatives relativesOf(const OffspringIndex& index, std::int32_t place);

// One list of relatives: number, name, sex and inbreeding coefficient.
class RelativesModel : public SortedRows {
    Q_OBJECT
public:
    explicit RelativesModel(QObject* parent = nullptr);
    // The places shown, in the index's pedigree, which must outlive them
    // (a window clears its lists when the pedigree changes).
    void setRows(std::shared_ptr<const OffspringIndex> index, std::vector<std::int32_t> places);
    void clear() { setRows(nullptr, {}); }

private:
    QString cell(std::size_t row, int column) const override;
    int id(std::size_t row) const override;
    QString caption(std::size_t row) const override;
    bool figure(int column) const override;
    double value(std::size_t row, int column) const override;
    QString toolTip(std::size_t row, int column) const override;

    std::shared_ptr<const OffspringIndex> index_;
    std::vector<std::int32_t> places_;
};

} // namespace breeding
} // namespace kalvenor
