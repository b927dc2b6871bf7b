#include "pedigree/pedigree.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/numberkey.h"
#include "data/rowstream.h"

#include <algorithm>
#include <limits>

namespace kalvenor::pedigree {

namespace {

constexpr std::size_t kCancelCheckRows = 16384;

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data() ? bytes.data() : "", std::size_t(bytes.size())};
}

} // namespace

std::unique_ptr<Pedigree> Pedigree::load(Connection& connection, const std::atomic<bool>* cancel)
{
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    const NumberKeys keys(connection);
    std::unique_ptr<Pedigree> out(new Pedigree);
    Pedigree& p = *out;

    // Parents' keys wait in one buffer until every number is known.
    std::string parentKeys;
    std::vector<std::uint32_t> parentAt; // per place: sire key start, dam key start; then end
    {
        RowStream rows(connection, Sql(u"select id_jedinec,cislo,meno,otec,matka,pohlavie,akt,")
                                       << keys.of(Sql(u"cislo")) << u"," << keys.of(Sql(u"otec"))
                                       << u"," << keys.of(Sql(u"matka")) << u" from kalvenor");
        p.offsets_.push_back(0);
        while (rows.next()) {
            const auto place = std::int32_t(p.ids_.size());
            const int id = int(rows.integer(0));
            p.ids_.push_back(id);
            p.texts_.append(view(rows.raw(1)));
            p.offsets_.push_back(std::uint32_t(p.texts_.size()));
            p.texts_.append(view(rows.raw(2)));
            p.offsets_.push_back(std::uint32_t(p.texts_.size()));
            const qint64 sex = rows.integer(5);
            p.sexes_.push_back(std::int8_t(sex == 0 || sex == 1 ? sex : -1));
            p.active_.push_back(rows.integer(6) == 1 ? 1 : 0);
            // An individual without a number is nobody's parent.
            std::int32_t holder = -1;
            if (const QByteArrayView key = rows.raw(7); key.data()) {
                const auto [it, fresh] =
                    p.byKey_.try_emplace(std::string(view(key)), std::int32_t(p.holders_.size()));
                holder = it->second;
                if (fresh)
                    p.holders_.push_back({place, 0});
                Holder& h = p.holders_[std::size_t(holder)];
                ++h.count;
                if (id < p.ids_[std::size_t(h.place)])
                    h.place = place;
            }
            p.keyOf_.push_back(holder);
            parentAt.push_back(std::uint32_t(parentKeys.size()));
            // A NULL parent stays apart from a blank one only until both turn out unknown.
            parentKeys.append(view(rows.raw(8)));
            parentAt.push_back(std::uint32_t(parentKeys.size()));
            parentKeys.append(view(rows.raw(9)));
            if (p.ids_.size() % kCancelCheckRows == 0 && cancelled())
                return nullptr;
        }
        parentAt.push_back(std::uint32_t(parentKeys.size()));
    }

    const std::size_t n = p.ids_.size();
    p.problems_.assign(n, 0);
    std::vector<Parents> parents(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (int parent = 0; parent < 2; ++parent) {
            const std::size_t at = 2 * i + std::size_t(parent);
            const std::string_view key(parentKeys.data() + parentAt[at],
                                       parentAt[at + 1] - parentAt[at]);
            // A blank or missing number names nobody.
            if (key.empty())
                continue;
            const auto it = p.byKey_.find(key);
            if (it == p.byKey_.end()) {
                p.problems_[i] |= parent == 0 ? NoSuchSire : NoSuchDam;
                continue;
            }
            (parent == 0 ? parents[i].sire : parents[i].dam) =
                p.holders_[std::size_t(it->second)].place;
        }
    }
    std::string().swap(parentKeys);
    std::vector<std::uint32_t>().swap(parentAt);
    p.byId_.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        p.byId_.emplace(p.ids_[i], std::int32_t(i));

    if (cancelled())
        return nullptr;
    p.analysis_ = std::make_unique<Analysis>(std::move(parents), cancel);
    if (p.analysis_->cancelled())
        return nullptr;
    return out;
}

int Pedigree::sharing(std::int32_t place) const
{
    const std::int32_t holder = keyOf_[std::size_t(place)];
    return holder < 0 ? 1 : int(holders_[std::size_t(holder)].count);
}

std::optional<std::int32_t> Pedigree::placeOfKey(const QByteArray& key) const
{
    const auto it = byKey_.find(std::string_view(key.constData(), std::size_t(key.size())));
    return it == byKey_.end()
               ? std::nullopt
               : std::optional<std::int32_t>(holders_[std::size_t(it->second)].place);
}

std::optional<std::int32_t> Pedigree::placeOf(int id) const
{
    const auto it = byId_.find(id);
    return it == byId_.end() ? std::nullopt : std::optional<std::int32_t>(it->second);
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
    // A map's node: the pair, the next pointer and the cached hash; a key
    // longer than the short-string buffer on the heap.
    std::size_t keyHeap = 0;
    for (const auto& [key, holder] : byKey_)
        keyHeap += key.capacity() > 15 ? key.capacity() + 1 : 0;
    return byId_.bucket_count() * sizeof(void*) +
           byId_.size() * (sizeof(std::pair<const int, std::int32_t>) + 2 * sizeof(void*)) +
           byKey_.bucket_count() * sizeof(void*) +
           byKey_.size() *
               (sizeof(std::pair<const std::string, std::int32_t>) + 2 * sizeof(void*)) +
           keyHeap + holders_.capacity() * sizeof(Holder) +
           keyOf_.capacity() * sizeof(std::int32_t);
}

} // namespace kalvenor::pedigree
