#pragma once

#include "pedigree/graph.h"
#include "pedigree/keytable.h"

#include "data/sql.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalvenor {

class Connection;
class NumberKeys;
class RowStream;

namespace pedigree {

// A sex as the register stores it, in words: 0 "Samec", 1 "Samica",
// anything else (not known) empty.
QString sexName(int sex);

// The whole register as a pedigree: every individual with its number, name,
// sex and active flag, its parents found by number as the server compares
// numbers (among several individuals with one number, the lowest id, as the
// charts' lookups find it), and what the pedigree says of it.
class Pedigree {
public:
    // A number named as a parent that matches nobody.
    enum Problem : std::uint8_t { NoSuchSire = 1, NoSuchDam = 2 };

    // Reads every individual in one streamed statement and works the figures
    // out. Returns nothing when stopped meanwhile (asked every so many rows,
    // and between sires).
    static std::unique_ptr<Pedigree> load(Connection& connection, const Stop& stop = {});
    // The two steps of load(): the rows, then the figures (false when cancelled).
    static std::unique_ptr<Pedigree> read(Connection& connection, const Stop& stop = {});
    bool analyse(const Stop& stop = {});
    // The statement read() runs.
    static Sql statement(const NumberKeys& keys, const Sql& where);
    // Adds an individual just stored, when nobody names its number yet (so
    // no figure of another one changes); false when the whole pedigree must
    // be read again.
    bool addNew(Connection& connection, int id);

    std::int32_t size() const { return std::int32_t(ids_.size()); }
    std::optional<std::int32_t> placeOf(int id) const;
    int id(std::int32_t place) const { return ids_[std::size_t(place)]; }
    QString number(std::int32_t place) const;
    QString name(std::int32_t place) const;
    int sex(std::int32_t place) const { return sexes_[std::size_t(place)]; }
    bool active(std::int32_t place) const { return active_[std::size_t(place)] != 0; }
    std::uint8_t problems(std::int32_t place) const { return problems_[std::size_t(place)]; }
    // How many individuals have its number (1 when it is its own).
    int sharing(std::int32_t place) const;
    // The individual a number key names: the lowest id among those with it.
    std::optional<std::int32_t> placeOfKey(const QByteArray& key) const;
    // Its own number's key (empty without a number).
    QByteArray keyOf(std::int32_t place) const;
    // Those that name a number nobody has as their father or mother.
    std::vector<std::int32_t> naming(const QByteArray& key) const;
    const Analysis& analysis() const { return *analysis_; }

    // Bytes per individual: the structure and figures, the texts, the number index.
    std::size_t structureBytes() const;
    std::size_t textBytes() const;
    std::size_t indexBytes() const;

private:
    Pedigree() = default;
    // Takes one row of the statement; its parents' keys wait in `parentKeys`.
    void take(const RowStream& row, std::string& parentKeys, std::vector<std::uint32_t>& parentAt);
    std::string_view text(std::size_t at) const;

    std::vector<std::int32_t> ids_;
    std::vector<std::int8_t> sexes_;
    std::vector<std::uint8_t> active_;
    std::vector<std::uint8_t> problems_;
    KeyTable keys_;
    std::vector<std::int32_t> keyOf_; // per place: its key's entry, -1 without a number
    // Numbers and names as the server sent them: the number of place p from
    // offsets_[2p] to offsets_[2p+1], its name on to offsets_[2p+2].
    std::string texts_;
    std::vector<std::uint32_t> offsets_;
    std::vector<Parents> parents_; // until analysed
    // Keys parents are named by that match nobody, with who names each.
    std::unordered_map<std::string, std::vector<std::int32_t>> unmatched_;
    std::unique_ptr<Analysis> analysis_;
};

} // namespace pedigree
} // namespace kalvenor
