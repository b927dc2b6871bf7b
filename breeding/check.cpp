#include "breeding/check.h"

#include "data/numberkey.h"
#include "data/rowstream.h"
#include "data/sql.h"
#include "pedigree/pedigree.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kalvenor::breeding {

using pedigree::kUnknown;

namespace {

// Ids per statement when typed numbers are read: a statement of a few
// hundred kilobytes, far below any server's packet limit.
constexpr std::size_t kIdsPerStatement = 20000;

// What a group of individuals that are one another's ancestors is.
constexpr std::uint8_t kOwnParent = 1, kThroughOthers = 2;

// "2 jedince", "5 jedincov".
QString individuals(int count)
{
    return QString::number(count) + (count >= 2 && count <= 4 ? u" jedince"_s : u" jedincov"_s);
}

QString ownAncestor()
{
    return u"Je sám sebe predkom: "_s;
}

} // namespace

QString percent(double fraction, int decimals)
{
    return decimal(fraction * 100.0, decimals) + u" %"_s;
}

QString decimal(double value, int decimals)
{
    static const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    return slovak.toString(value, 'f', decimals);
}

Check::Check(const pedigree::Pedigree& pedigree) : pedigree_(pedigree)
{
    findLoops();
    const pedigree::Analysis& a = pedigree_.analysis();
    const bool loops = !group_.empty();
    for (std::int32_t i = 0, n = pedigree_.size(); i < n; ++i) {
        if (loops && a.inLoop(i)) {
            const std::int32_t g = group_[std::size_t(i)];
            if (g >= 0 && groupLoops_[std::size_t(g)] == kThroughOthers)
                rows_.push_back({i, Problem::OwnAncestor});
            else if (loopSource_[std::size_t(i)] != i)
                rows_.push_back({i, Problem::BelowLoop, loopSource_[std::size_t(i)]});
        }
        const pedigree::Parents& p = a.parents(i);
        if (p.sire == i)
            rows_.push_back({i, Problem::OwnSire});
        if (p.dam == i)
            rows_.push_back({i, Problem::OwnDam});
        if (p.sire != kUnknown && pedigree_.sex(p.sire) == 1)
            rows_.push_back({i, Problem::FemaleSire, p.sire});
        if (p.dam != kUnknown && pedigree_.sex(p.dam) == 0)
            rows_.push_back({i, Problem::MaleDam, p.dam});
        const std::uint8_t unmatched = pedigree_.problems(i);
        if (unmatched & pedigree::Pedigree::NoSuchSire)
            rows_.push_back({i, Problem::NoSuchSire});
        if (unmatched & pedigree::Pedigree::NoSuchDam)
            rows_.push_back({i, Problem::NoSuchDam});
        if (pedigree_.sharing(i) > 1)
            rows_.push_back({i, Problem::SharedNumber});
    }
}

void Check::findLoops()
{
    // Tarjan's strongly connected components over the individuals in a
    // loop's shadow, child to parent, with an explicit stack: a group of
    // more than one, or one named as its own parent, is a loop; every other
    // one descends from a loop. Groups come out ancestors first, so a
    // descendant finds its loop through a parent already done.
    const pedigree::Analysis& a = pedigree_.analysis();
    const std::int32_t n = a.size();
    bool any = false;
    for (std::int32_t i = 0; i < n && !any; ++i)
        any = a.inLoop(i);
    if (!any)
        return;
    auto parentIn = [&a](std::int32_t v, int which) {
        const pedigree::Parents& p = a.parents(v);
        const std::int32_t q = which == 0 ? p.sire : p.dam;
        return q != kUnknown && a.inLoop(q) ? q : kUnknown;
    };
    group_.assign(std::size_t(n), -1);
    loopSource_.assign(std::size_t(n), -1);
    std::vector<std::int32_t> index(std::size_t(n), -1), low(std::size_t(n), 0);
    std::vector<std::uint8_t> onStack(std::size_t(n), 0);
    std::vector<std::int32_t> stack;
    struct Frame {
        std::int32_t v;
        int next; // the parent to look at next: 0 sire, 1 dam, 2 done
    };
    std::vector<Frame> calls;
    std::int32_t counter = 0;
    auto enter = [&](std::int32_t v) {
        index[std::size_t(v)] = low[std::size_t(v)] = counter++;
        stack.push_back(v);
        onStack[std::size_t(v)] = 1;
        calls.push_back({v, 0});
    };
    for (std::int32_t root = 0; root < n; ++root) {
        if (!a.inLoop(root) || index[std::size_t(root)] >= 0)
            continue;
        enter(root);
        while (!calls.empty()) {
            const std::int32_t v = calls.back().v;
            if (calls.back().next < 2) {
                const std::int32_t q = parentIn(v, calls.back().next++);
                if (q == kUnknown)
                    continue;
                if (index[std::size_t(q)] < 0)
                    enter(q);
                else if (onStack[std::size_t(q)])
                    low[std::size_t(v)] = std::min(low[std::size_t(v)], index[std::size_t(q)]);
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) {
                std::int32_t& up = low[std::size_t(calls.back().v)];
                up = std::min(up, low[std::size_t(v)]);
            }
            if (low[std::size_t(v)] != index[std::size_t(v)])
                continue;
            const auto g = std::int32_t(groupLoops_.size());
            std::size_t members = 0;
            std::int32_t w = kUnknown;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[std::size_t(w)] = 0;
                group_[std::size_t(w)] = g;
                ++members;
            } while (w != v);
            const pedigree::Parents& p = a.parents(v);
            const bool loops = members > 1 || p.sire == v || p.dam == v;
            groupLoops_.push_back(members > 1 ? kThroughOthers : loops ? kOwnParent : 0);
            if (loops)
                continue;
            // A descendant: its nearest loop through the first parent in the shadow.
            const std::int32_t q = parentIn(v, 0) != kUnknown ? parentIn(v, 0) : parentIn(v, 1);
            if (q != kUnknown)
                loopSource_[std::size_t(v)] = groupLoops_[std::size_t(group_[std::size_t(q)])]
                                                  ? q
                                                  : loopSource_[std::size_t(q)];
        }
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t g = group_[std::size_t(i)];
        if (g >= 0 && groupLoops_[std::size_t(g)])
            loopSource_[std::size_t(i)] = i;
    }
}

std::vector<std::int32_t> Check::loop(std::int32_t from) const
{
    if (group_.empty() || group_[std::size_t(from)] < 0)
        return {};
    const pedigree::Analysis& a = pedigree_.analysis();
    const std::int32_t g = group_[std::size_t(from)];
    if (mark_.empty()) {
        reachedFrom_.assign(group_.size(), kUnknown);
        mark_.assign(group_.size(), 0);
    }
    if (++walk_ == 0) { // wrapped: every old mark must go
        std::fill(mark_.begin(), mark_.end(), 0);
        walk_ = 1;
    }
    // Breadth first up the parents inside its group, each one once; being
    // its own parent is a problem of its own, not a chain.
    std::vector<std::int32_t> queue{from};
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const std::int32_t v = queue[at];
        const pedigree::Parents& p = a.parents(v);
        for (const std::int32_t q : {p.sire, p.dam}) {
            if (q == kUnknown || q == v || group_[std::size_t(q)] != g)
                continue;
            if (q == from) {
                std::vector<std::int32_t> chain{from};
                for (std::int32_t c = v;; c = reachedFrom_[std::size_t(c)]) {
                    chain.push_back(c);
                    if (c == from)
                        break;
                }
                std::reverse(chain.begin(), chain.end());
                return chain;
            }
            if (mark_[std::size_t(q)] == walk_)
                continue;
            mark_[std::size_t(q)] = walk_;
            reachedFrom_[std::size_t(q)] = v;
            queue.push_back(q);
        }
    }
    return {};
}

void Check::readStored(Connection& connection)
{
    std::vector<int> ids;
    for (const ProblemRow& r : rows_) {
        if (r.problem == Problem::NoSuchSire || r.problem == Problem::NoSuchDam ||
            r.problem == Problem::SharedNumber)
            ids.push_back(pedigree_.id(r.place));
    }
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty())
        return;
    std::unordered_map<int, std::int32_t> taken; // by id: the place the charts take
    const NumberKeys keys(connection);
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerStatement) {
        Sql sql = Sql(u"select id_jedinec,otec,matka,")
                  << keys.of(Sql(u"cislo")) << u" from kalvenor where id_jedinec in (";
        const std::size_t to = std::min(ids.size(), from + kIdsPerStatement);
        for (std::size_t k = from; k < to; ++k)
            sql << (k == from ? Sql() : Sql(u",")) << ids[k];
        sql << u")";
        RowStream rows(connection, sql);
        while (rows.next()) {
            const int id = int(rows.integer(0));
            typed_[id] = {rows.text(1), rows.text(2)};
            if (const QByteArrayView key = rows.raw(3); key.data()) {
                if (const auto place = pedigree_.placeOfKey(key.toByteArray()))
                    taken[id] = *place;
            }
        }
    }
    for (ProblemRow& r : rows_) {
        if (r.problem != Problem::SharedNumber)
            continue;
        const auto t = taken.find(pedigree_.id(r.place));
        r.other = t == taken.end() ? -1 : t->second;
    }
}

Check::Words Check::words(const ProblemRow& row) const
{
    switch (row.problem) {
    case Problem::OwnAncestor:
        // The chain goes on after its own number.
        return {ownAncestor(), pedigree_.number(row.place), {}};
    case Problem::BelowLoop:
        return {u"Pochádza z „"_s, pedigree_.number(row.other),
                u"“, ktorý je sám sebe predkom; koeficient sa nedá určiť"_s};
    case Problem::OwnSire:
        return {u"Je vlastným otcom"_s, {}, {}};
    case Problem::OwnDam:
        return {u"Je vlastnou matkou"_s, {}, {}};
    case Problem::FemaleSire:
        return {u"Otec „"_s, pedigree_.number(row.other), u"“ má zapísané pohlavie samica"_s};
    case Problem::MaleDam:
        return {u"Matka „"_s, pedigree_.number(row.other), u"“ má zapísané pohlavie samec"_s};
    case Problem::NoSuchSire:
    case Problem::NoSuchDam: {
        const bool sire = row.problem == Problem::NoSuchSire;
        const QString who = sire ? u"Otec"_s : u"Matka"_s;
        const auto t = typed_.find(pedigree_.id(row.place));
        if (t == typed_.end())
            return {who + u" nie je v registri"_s, {}, {}};
        return {who + u" „"_s, sire ? t->second.otec : t->second.matka, u"“ nie je v registri"_s};
    }
    case Problem::SharedNumber: {
        const QString shared = u"Číslo majú "_s + individuals(pedigree_.sharing(row.place));
        if (row.other == row.place)
            return {shared + u"; rodokmene berú tohto, zapísaného prvého"_s, {}, {}};
        if (row.other >= 0)
            return {shared + u"; rodokmene berú prvého zapísaného, nie tohto"_s, {}, {}};
        return {shared + u"; rodokmene berú prvého zapísaného"_s, {}, {}};
    }
    }
    return {};
}

QString Check::sortText(const ProblemRow& row) const
{
    // The rest after the number is the same in every row of its kind but
    // for its first word, which tells two kinds with one number apart.
    const Words w = words(row);
    const qsizetype word = w.rest.indexOf(u' ', 2);
    return w.head + w.number + (word < 0 ? w.rest : w.rest.left(word));
}

QString Check::text(const ProblemRow& row) const
{
    const Words w = words(row);
    if (row.problem != Problem::OwnAncestor)
        return w.head + w.number + w.rest;
    QString chain;
    for (const std::int32_t p : loop(row.place))
        chain += (chain.isEmpty() ? QString() : u" → "_s) + pedigree_.number(p);
    return w.head + chain;
}

} // namespace kalvenor::breeding
