#include "register/autosex.h"

#include "data/connection.h"
#include "data/numberkey.h"
#include "data/query.h"
#include "data/rowstream.h"
#include "data/transaction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalvenor::autosex {

Sql assignStatement(int sex, const QStringList& numbers)
{
    Sql sql = Sql(u"update kalvenor set pohlavie = ")
              << sex << u" where not (pohlavie <=> " << sex << u") and cislo in (";
    for (qsizetype i = 0; i < numbers.size(); ++i)
        sql << (i ? Sql(u",") : Sql()) << sq(numbers[i]);
    return sql << u")";
}

namespace {

constexpr qsizetype kProgressRows = 4096;

// A number as the updates name it, and the sex it ends with.
struct Named {
    QString text;
    int sex = -1; // none yet
};

// Distinct keys numbered as they come, found by a number's bytes or by the
// key's own, without a copy of the bytes for a lookup.
class KeyNumbers {
public:
    int ofKey(QByteArrayView key) { return find(byKey_, key, int(byKey_.size())); }
    int ofNumber(QByteArrayView number, QByteArrayView key)
    {
        const auto it = byNumber_.find(view(number));
        if (it != byNumber_.end())
            return it->second;
        const int index = ofKey(key);
        byNumber_.emplace(std::string(view(number)), index);
        return index;
    }
    std::optional<int> ofNumber(QByteArrayView number) const
    {
        const auto it = byNumber_.find(view(number));
        return it == byNumber_.end() ? std::nullopt : std::optional<int>(it->second);
    }
    int count() const { return int(byKey_.size()); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const
        {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Map = std::unordered_map<std::string, int, Hash, std::equal_to<>>;
    static std::string_view view(QByteArrayView bytes)
    {
        return {bytes.data() ? bytes.data() : "", std::size_t(bytes.size())};
    }
    static int find(Map& map, QByteArrayView bytes, int next)
    {
        const auto it = map.find(view(bytes));
        return it != map.end() ? it->second
                               : map.emplace(std::string(view(bytes)), next).first->second;
    }
    Map byNumber_, byKey_;
};

// The bytes one statement may take: well inside the server's packet limit,
// and small enough that the progress moves.
qsizetype statementLimit(Connection& connection)
{
    Query q(connection);
    q.add(u"select @@max_allowed_packet");
    q.open();
    return std::clamp<qsizetype>(q.integer(0) / 2, 4096, qsizetype(1) << 20);
}

} // namespace

qsizetype run(Connection& connection, const Progress& progress)
{
    auto told = [&](qsizetype done, qsizetype total) { return !progress || progress(done, total); };
    const NumberKeys keys(connection);
    const qsizetype limit = statementLimit(connection);

    // The parents' keys, by the bytes of their numbers. Grouping rows that
    // carry weight strings costs the server several times what the keys
    // cost, so the keys come from a plain scan and the pairs without them.
    KeyNumbers numbers;
    qsizetype scanned = 0;
    {
        RowStream rows(connection, Sql(u"select otec,matka,")
                                       << keys.of(Sql(u"otec")) << u"," << keys.of(Sql(u"matka"))
                                       << u" from kalvenor");
        while (rows.next()) {
            for (int parent = 0; parent < 2; ++parent) {
                if (const QByteArrayView number = rows.raw(parent); number.data())
                    numbers.ofNumber(number, rows.raw(2 + parent));
            }
            // The stream holds the connection: only the window may act meanwhile.
            if (++scanned % kProgressRows == 0 && !told(0, 0))
                return -1;
        }
    }

    // Each key's last assignment wins, exactly as the pairs' updates would
    // leave it; the pairs come in the order the server groups them.
    Query pairs(connection);
    pairs.add(u"select otec,matka from kalvenor group by otec,matka");
    pairs.open();
    if (!told(0, 0))
        return -1;
    // A missing parent stands for the empty number, whose key is empty.
    const int empty = numbers.ofKey({});
    std::vector<Named> finalSex;
    for (; !pairs.eof(); pairs.next()) {
        for (int parent = 0; parent < 2; ++parent) {
            int index = empty;
            if (!pairs.isNull(parent)) {
                const QByteArrayView number = pairs.raw(parent);
                const std::optional<int> known = numbers.ofNumber(number);
                // A number written at another workstation since the scan.
                index = known ? *known
                              : numbers.ofNumber(
                                    number, keys.keys(connection, {pairs.text(parent)}).front());
            }
            if (std::size_t(index) >= finalSex.size())
                finalSex.resize(std::size_t(numbers.count()));
            Named& named = finalSex[std::size_t(index)];
            if (named.sex < 0)
                named.text = pairs.text(parent);
            named.sex = parent;
        }
    }

    // One update per sex and chunk names every number that ends with it.
    std::array<std::vector<Sql>, 2> statements;
    for (int sex = 0; sex < 2; ++sex) {
        QStringList chunk;
        qsizetype bytes = 0;
        for (const Named& named : finalSex) {
            if (named.sex != sex)
                continue;
            chunk.append(named.text);
            // Quotes, a comma, and every quote or backslash doubled at worst.
            bytes += 2 * named.text.size() + 3;
            if (bytes >= limit) {
                statements[std::size_t(sex)].push_back(assignStatement(sex, chunk));
                chunk.clear();
                bytes = 0;
            }
        }
        if (!chunk.isEmpty())
            statements[std::size_t(sex)].push_back(assignStatement(sex, chunk));
    }

    const qsizetype total = qsizetype(statements[0].size() + statements[1].size());
    qsizetype done = 0;
    if (!told(done, total))
        return -1;
    Transaction transaction(connection);
    for (const std::vector<Sql>& ofSex : statements) {
        for (const Sql& update : ofSex) {
            connection.exec(update);
            if (!told(++done, total))
                return -1; // the transaction rolls back
        }
    }
    transaction.commit();
    return pairs.rowCount();
}

} // namespace kalvenor::autosex
