#pragma once

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kalvenor {

class Connection;

namespace pedigree {
class Pedigree;
}

namespace breeding {

// What can be wrong with an individual's pedigree, in the order an
// individual's problems are listed.
enum class Problem : std::uint8_t {
    OwnAncestor, // its own ancestor through other individuals
    BelowLoop,   // descends from one that is its own ancestor: no coefficient
    OwnSire,     // named as its own father
    OwnDam,      // named as its own mother
    FemaleSire,  // its father's stored sex is female
    MaleDam,     // its mother's stored sex is male
    NoSuchSire,  // its father's number matches nobody
    NoSuchDam,   // its mother's number matches nobody
    SharedNumber // others have its number too
};

struct ProblemRow {
    std::int32_t place; // in the pedigree
    Problem problem;
    // BelowLoop: the ancestor that is its own ancestor; FemaleSire, MaleDam:
    // the parent; SharedNumber: the one the charts take (-1 while unknown).
    std::int32_t other = -1;
};

// Every problem of the register's pedigree, one row per individual and
// problem, with the problem in words. Rows are found in one pass over the
// pedigree; texts are made only when asked, so a list of a million rows
// costs no text it does not show.
class Check {
public:
    explicit Check(const pedigree::Pedigree& pedigree);

    // Reads what the pedigree keeps no copy of, for the rows that need it:
    // parent numbers as typed that match nobody, and which individual of a
    // shared number the charts take. One statement per many thousand rows.
    void readStored(Connection& connection);

    const pedigree::Pedigree& pedigree() const { return pedigree_; }
    const std::vector<ProblemRow>& rows() const { return rows_; }
    QString text(const ProblemRow& row) const;
    // What the row sorts by among the problems: its text as far as the
    // number in it, which decides the order all but always (the words after
    // it are the same in every row of its kind), so a sort walks no chain.
    QString sortText(const ProblemRow& row) const;

    // For an individual that is its own ancestor through others: the chain
    // of places up the parents from it round to itself, by the fewest
    // generations. One caller at a time.
    std::vector<std::int32_t> loop(std::int32_t place) const;

private:
    void findLoops();
    // A row's words: what comes before the number it names, the number, the rest.
    struct Words {
        QString head, number, rest;
    };
    Words words(const ProblemRow& row) const;

    const pedigree::Pedigree& pedigree_;
    std::vector<ProblemRow> rows_;
    // Only when the pedigree has loops, per place: the group of individuals
    // that are one another's ancestors (-1 outside any loop's shadow), and
    // for one below a loop the nearest ancestor that is its own.
    std::vector<std::int32_t> group_;
    // Per group: 0 below a loop, otherwise how its members are their own ancestors.
    std::vector<std::uint8_t> groupLoops_;
    std::vector<std::int32_t> loopSource_;
    // By id: the parent numbers as typed, for the rows that name nobody.
    struct Typed {
        QString otec, matka;
    };
    std::unordered_map<int, Typed> typed_;
    // The walk of loop(), kept from one call to the next: whose parent each
    // individual was reached as, valid where its mark is the current walk's.
    mutable std::vector<std::int32_t> reachedFrom_;
    mutable std::vector<std::uint32_t> mark_;
    mutable std::uint32_t walk_ = 0;
};

// "6,25 %": a fraction as a percentage with Slovak decimals.
QString percent(double fraction, int decimals);
// "1,25": a number with Slovak decimals.
QString decimal(double value, int decimals);

} // namespace breeding
} // namespace kalvenor
