#include "data/storedvalues.h"

#include "data/query.h"

using namespace Qt::StringLiterals;

namespace kalvenor {

StoredValues::StoredValues(QStringList columns) : columns_(std::move(columns)) {}

QString StoredValues::alias(const QString& column)
{
    return u"stored_"_s + column;
}

bool StoredValues::openRow(Query& query, const Sql& from)
{
    // hex() gives the bytes in the column's own character set, whatever the
    // connection speaks, so nothing is lost or folded on the way.
    Sql s(u"select *");
    for (const QString& c : columns_)
        s << u",hex(" << identifier(c) << u") as " << identifier(alias(c));
    query.clear();
    query.add(s << from);
    query.open();
    if (query.eof())
        return false;
    read(query);
    return true;
}

void StoredValues::read(const Query& row)
{
    hex_.clear();
    hex_.reserve(std::size_t(columns_.size()));
    for (const QString& c : columns_) {
        const int i = row.index(alias(c));
        hex_.push_back(row.isNull(i) ? std::nullopt : std::optional<QString>(row.text(i)));
    }
}

Sql StoredValues::unchanged(const QStringList& skip) const
{
    Sql s;
    for (qsizetype i = 0; i < columns_.size() && std::size_t(i) < hex_.size(); ++i) {
        if (skip.contains(columns_[i]))
            continue;
        s << u" and hex(" << identifier(columns_[i]) << u") <=> ";
        if (const std::optional<QString>& h = hex_[std::size_t(i)])
            s << sq(*h);
        else
            s << u"NULL";
    }
    return s;
}

} // namespace kalvenor
