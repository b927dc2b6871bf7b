#include "pedigree/parentcheck.h"

#include "data/connection.h"
#include "data/numberkey.h"
#include "data/query.h"
#include "pedigree/pedigree.h"

#include <QHash>
#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kalvenor::pedigree {

namespace {

// The most ancestors the walk through the database visits.
constexpr qsizetype kDatabaseWalkLimit = 100000;

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString joined(const QStringList& numbers)
{
    return numbers.join(u" → "_s);
}

// With the pedigree in memory: who would name the individual's number after
// the save, and the chain from a parent up to one of them.
QString loopInMemory(const Pedigree& p, std::optional<int> id, const QString& cislo,
                     const NumberKey& own, const QString& parent, const NumberKey& key)
{
    const Analysis& a = p.analysis();
    std::int32_t self = -1;
    if (id) {
        if (const std::optional<std::int32_t> place = p.placeOf(*id))
            self = *place;
    }
    const std::int32_t holder = p.placeOfKey(own).value_or(-1);
    // Those naming the number now through the individual keep naming it when
    // its number stays; a number nobody has is named by those waiting for it.
    std::vector<std::int32_t> targets;
    if (self >= 0 && p.keyOf(self) == own && (holder < 0 || holder == self))
        targets.push_back(self);
    if (holder < 0 || holder == self) {
        for (std::int32_t n : p.naming(own))
            targets.push_back(n);
    }
    const std::int32_t start = p.placeOfKey(key).value_or(-1);
    if (targets.empty() || start < 0)
        return {};
    auto wanted = [&](std::int32_t place) {
        return std::find(targets.begin(), targets.end(), place) != targets.end();
    };
    // A parent that names the individual itself ends the chain at once.
    const std::vector<std::int32_t> chain = wanted(start) && start != self
                                                ? std::vector<std::int32_t>{start}
                                                : a.chainUp(start, wanted);
    if (chain.empty())
        return {};
    QStringList numbers{cislo, parent};
    // Past the parent: the ancestors up to the one that is or names the individual.
    for (std::size_t k = 1; k < chain.size(); ++k) {
        if (chain[k] != self)
            numbers.append(p.number(chain[k]));
    }
    numbers.append(cislo);
    return joined(numbers);
}

// While the pedigree is loading: the same walk, one row per ancestor.
QString loopInDatabase(Connection& c, const NumberKeys& keys, const QString& cislo,
                       const NumberKey& own, const QString& parent, const NumberKey& key)
{
    struct Step {
        QString number;
        qsizetype from;
    };
    QList<Step> steps{{parent, -1}};
    QHash<NumberKey, bool> seen{{key, true}};
    for (qsizetype at = 0; at < steps.size() && at < kDatabaseWalkLimit; ++at) {
        Query q(c);
        q.add(Sql(u"select otec,matka,") << keys.of(Sql(u"otec")) << u"," << keys.of(Sql(u"matka"))
                                         << u" from kalvenor where cislo = " << dq(steps[at].number)
                                         << u" order by id_jedinec limit 1");
        q.open();
        if (q.eof())
            continue;
        for (int column = 0; column < 2; ++column) {
            if (q.isNull(column) || blank(q.text(column)))
                continue;
            const NumberKey k = q.raw(2 + column).toByteArray();
            if (k == own) {
                QStringList numbers{cislo};
                QStringList up;
                for (qsizetype s = at; s >= 0; s = steps[s].from)
                    up.prepend(steps[s].number);
                numbers += up;
                numbers.append(cislo);
                return joined(numbers);
            }
            if (!seen.contains(k)) {
                seen.insert(k, true);
                steps.append({q.text(column), at});
            }
        }
    }
    return {};
}

// The stored sex of the individual a number names; -1 when none or unknown.
int storedSex(Connection& c, const QString& number)
{
    Query q(c);
    q.add(Sql(u"select pohlavie from kalvenor where cislo = ")
          << dq(number) << u" order by id_jedinec limit 1");
    q.open();
    return q.eof() || q.isNull(0) ? -1 : int(q.integer(0));
}

} // namespace

ParentCheck checkParents(Connection& connection, const Pedigree* pedigree, std::optional<int> id,
                         const QString& cislo, const QString& otec, const QString& matka)
{
    ParentCheck out;
    const QStringList parents{otec, matka};
    if (blank(otec) && blank(matka))
        return out;
    const NumberKeys keys(connection);
    const std::vector<NumberKey> k = keys.keys(connection, {cislo, otec, matka});
    for (int i = 0; i < 2 && out.loop.isEmpty(); ++i) {
        const QString& parent = parents[i];
        if (blank(parent))
            continue;
        const NumberKey& key = k[std::size_t(i + 1)];
        if (key == k[0]) {
            // Its own parent, as the server compares numbers.
            out.loop = joined({cislo, parent});
            break;
        }
        out.loop = pedigree ? loopInMemory(*pedigree, id, cislo, k[0], parent, key)
                            : loopInDatabase(connection, keys, cislo, k[0], parent, key);
    }
    if (!blank(otec))
        out.fatherIsFemale = storedSex(connection, otec) == 1;
    if (!blank(matka))
        out.motherIsMale = storedSex(connection, matka) == 0;
    return out;
}

QString loopMessage(const QString& chain)
{
    return u"Jedinec by bol sám sebe predkom: "_s + chain;
}

QString fatherQuestion(const QString& otec)
{
    return u"Otec „%1“ je v registri zapísaný ako samica. Uložiť ho napriek tomu ako otca?"_s.arg(
        otec);
}

QString motherQuestion(const QString& matka)
{
    return u"Matka „%1“ je v registri zapísaná ako samec. Uložiť ju napriek tomu ako matku?"_s.arg(
        matka);
}

} // namespace kalvenor::pedigree
