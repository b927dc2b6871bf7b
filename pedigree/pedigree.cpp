#include "pedigree/pedigree.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/numberkey.h"
#include "data/rowstream.h"

#include <algorithm>
#include <limits>

namespace kalvenor::pedigree {

QString sexName(int sex)
{
    return sex == 0 ? QStringLiteral("Samec") : sex == 1 ? QStringLiteral("Samica") : QString();
}

namespace {

constexpr std::size_t kCancelCheckRows = 16384;

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data() ? bytes.data() : "", std::size_t(bytes.size())};
}

} // namespace

std::unique_ptr<Pedigree> Pedigree::load(Connection& connection, const Stop& stop)
{
    std::unique_ptr<Pedigree> p = read(connection, stop);
    return p && p->analyse(stop) ? std::move(p) : nullptr;
}

Sql Pedigree::statement(const NumberKeys& keys, const Sql& where)
{
    return Sql(u"select id_jedinec,cislo,meno,otec,matka,pohlavie,akt,")
           << keys.of(Sql(u"cislo")) << u"," << keys.of(Sql(u"otec")) << u","
           << keys.of(Sql(u"matka")) << u" from kalvenor" << where << u" order by id_jedinec";
}

bool Pedigree::analyse(const Stop& stop)
{
    auto analysis = std::make_unique<Analysis>(std::move(parents_), stop);
    parents_ = {};
    if (analysis->cancelled())
        return false;
    analysis_ = std::move(analysis);
    return true;
}

std::unique_ptr<Pedigree> Pedigree::read(Connection& connection, const Stop& stop)
{
    auto cancelled = [&stop] { return stop && stop(); };
    const NumberKeys keys(connection);
    std::unique_ptr<Pedigree> out(new Pedigree);
    Pedigree& p = *out;

    // Parents' keys wait in one buffer until every number is known.
    std::string parentKeys;
    std::vector<std::uint32_t> parentAt; // per place: sire key start, dam key start; then end
    {
        RowStream rows(connection, statement(keys, Sql()));
        p.offsets_.push_back(0);
        while (rows.next()) {
            p.take(rows, parentKeys, parentAt);
            if (p.ids_.size() % kCancelCheckRows == 0 && cancelled())
                return nullptr;
        }
        parentAt.push_back(std::uint32_t(parentKeys.size()));
    }

    const std::size_t n = p.ids_.size();
    p.problems_.assign(n, 0);
    std::vector<Parents>& parents = p.parents_;
    parents.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        for (int parent = 0; parent < 2; ++parent) {
            const std::size_t at = 2 * i + std::size_t(parent);
            const std::string_view key(parentKeys.data() + parentAt[at],
                                       parentAt[at + 1] - parentAt[at]);
            // A blank or missing number names nobody.
            if (key.empty())
                continue;
            const std::optional<std::int32_t> e = p.keys_.find(key);
            if (!e) {
                p.problems_[i] |= parent == 0 ? NoSuchSire : NoSuchDam;
                p.unmatched_[std::string(key)].push_back(std::int32_t(i));
                continue;
            }
            (parent == 0 ? parents[i].sire : parents[i].dam) = p.keys_.entry(*e).place;
        }
    }
    std::string().swap(parentKeys);
    std::vector<std::uint32_t>().swap(parentAt);

    if (cancelled())
        return nullptr;
    return out;
}

int Pedigree::sharing(std::int32_t place) const
{
    const std::int32_t e = keyOf_[std::size_t(place)];
    return e < 0 ? 1 : int(keys_.entry(e).count);
}

void Pedigree::take(const RowStream& rows, std::string& parentKeys,
                    std::vector<std::uint32_t>& parentAt)
{
    const auto place = std::int32_t(ids_.size());
    ids_.push_back(int(rows.integer(0)));
    texts_.append(view(rows.raw(1)));
    offsets_.push_back(std::uint32_t(texts_.size()));
    texts_.append(view(rows.raw(2)));
    offsets_.push_back(std::uint32_t(texts_.size()));
    const qint64 sex = rows.integer(5);
    sexes_.push_back(std::int8_t(sex == 0 || sex == 1 ? sex : -1));
    active_.push_back(rows.integer(6) == 1 ? 1 : 0);
    // Rows come by id, so the first with a key is the lowest id. An
    // individual without a number is nobody's parent.
    std::int32_t entry = -1;
    if (const QByteArrayView key = rows.raw(7); key.data())
        entry = keys_.add(view(key), place);
    keyOf_.push_back(entry);
    parentAt.push_back(std::uint32_t(parentKeys.size()));
    parentKeys.append(view(rows.raw(8)));
    parentAt.push_back(std::uint32_t(parentKeys.size()));
    parentKeys.append(view(rows.raw(9)));
}

bool Pedigree::addNew(Connection& connection, int id)
{
    if (!analysis_ || (!ids_.empty() && id <= ids_.back()))
        return false;
    const NumberKeys keys(connection);
    std::string parentKeys;
    std::vector<std::uint32_t> parentAt;
    {
        RowStream rows(connection, statement(keys, Sql(u" where id_jedinec = ") << id));
        if (!rows.next())
            return false;
        // Somebody names it already: their figures change too.
        const QByteArrayView key = rows.raw(7);
        if (key.data() && unmatched_.count(std::string(view(key))) != 0)
            return false;
        take(rows, parentKeys, parentAt);
        while (rows.next()) {
        }
    }
    parentAt.push_back(std::uint32_t(parentKeys.size()));
    problems_.push_back(0);
    Parents parents;
    for (int parent = 0; parent < 2; ++parent) {
        const std::string_view key(parentKeys.data() + parentAt[std::size_t(parent)],
                                   parentAt[std::size_t(parent) + 1] -
                                       parentAt[std::size_t(parent)]);
        if (key.empty())
            continue;
        if (const std::optional<std::int32_t> e = keys_.find(key)) {
            (parent == 0 ? parents.sire : parents.dam) = keys_.entry(*e).place;
        } else {
            problems_.back() |= parent == 0 ? NoSuchSire : NoSuchDam;
            unmatched_[std::string(key)].push_back(std::int32_t(ids_.size() - 1));
        }
    }
    analysis_->addLeaf(parents);
    return true;
}

std::optional<std::int32_t> Pedigree::placeOfKey(const QByteArray& key) const
{
    const std::optional<std::int32_t> e =
        keys_.find(std::string_view(key.constData(), std::size_t(key.size())));
    return e ? std::optional<std::int32_t>(keys_.entry(*e).place) : std::nullopt;
}

QByteArray Pedigree::keyOf(std::int32_t place) const
{
    const std::int32_t e = keyOf_[std::size_t(place)];
    if (e < 0)
        return {};
    const KeyTable::Entry& entry = keys_.entry(e);
    return keys_.bytesOf(entry);
}

std::vector<std::int32_t> Pedigree::naming(const QByteArray& key) const
{
    const auto it = unmatched_.find(std::string(key.constData(), std::size_t(key.size())));
    return it == unmatched_.end() ? std::vector<std::int32_t>() : it->second;
}

std::optional<std::int32_t> Pedigree::placeOf(int id) const
{
    // Places follow the ids.
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    return it != ids_.end() && *it == id
               ? std::optional<std::int32_t>(std::int32_t(it - ids_.begin()))
               : std::nullopt;
}

std::string_view Pedigree::text(std::size_t at) const
{
    return std::string_view(texts_).substr(offsets_[at], offsets_[at + 1] - offsets_[at]);
}

QString Pedigree::number(std::int32_t place) const
{
    const std::string_view t = text(2 * std::size_t(place));
    return cp1250::decode(QByteArrayView(t.data(), qsizetype(t.size())));
}

QString Pedigree::name(std::int32_t place) const
{
    const std::string_view t = text(2 * std::size_t(place) + 1);
    return cp1250::decode(QByteArrayView(t.data(), qsizetype(t.size())));
}

std::size_t Pedigree::structureBytes() const
{
    return analysis_->bytes() + ids_.capacity() * sizeof(std::int32_t) + sexes_.capacity() +
           active_.capacity() + problems_.capacity();
}

std::size_t Pedigree::textBytes() const
{
    return texts_.capacity() + offsets_.capacity() * sizeof(std::uint32_t);
}

std::size_t Pedigree::indexBytes() const
{
    return keys_.bytes() + keyOf_.capacity() * sizeof(std::int32_t);
}

} // namespace kalvenor::pedigree
