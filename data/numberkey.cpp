#include "data/numberkey.h"

#include "data/dberror.h"
#include "data/query.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// Names the server reports; anything else is refused rather than written into
// a statement.
QString checkedName(const QString& name)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_]+$"_s);
    if (!plain.match(name).hasMatch())
        throw DbError(0, u"Neznáme kódovanie stĺpca cislo: "_s + name);
    return name;
}

// Texts per statement when keys are asked for values: each row is a short
// select, so a statement stays far below any max_allowed_packet.
constexpr qsizetype kTextsPerStatement = 2000;

} // namespace

NumberKeys::NumberKeys(Connection& connection)
{
    Query column(connection);
    column.add(u"select character_set_name,collation_name from information_schema.columns "
               u"where table_schema = database() and table_name = 'kalvenor' "
               u"and column_name = 'cislo'");
    column.open();
    if (column.eof())
        throw DbError(0, u"Tabuľka kalvenor nemá stĺpec cislo."_s);
    charset_ = checkedName(column.text(0));
    collation_ = checkedName(column.text(1));
    column.close();

    // A NO PAD collation counts trailing blanks; the usual ones do not.
    Query pad(connection);
    pad.add(Sql(u"select convert('a ' using ")
            << identifier(charset_) << u") collate " << identifier(collation_) << u" = 'a'");
    pad.open();
    padSpace_ = pad.flag(0);
}

Sql NumberKeys::of(const Sql& expression) const
{
    Sql converted = Sql(u"convert(") << expression << u" using " << identifier(charset_)
                                     << u") collate " << identifier(collation_);
    if (padSpace_)
        converted = Sql(u"rtrim(") << converted << u")";
    return Sql(u"weight_string(") << converted << u")";
}

Sql NumberKeys::ofNullAsEmpty(const Sql& expression) const
{
    return of(Sql(u"coalesce(") << expression << u",'')");
}

std::vector<NumberKey> NumberKeys::keys(Connection& connection, const QStringList& texts) const
{
    std::vector<NumberKey> out;
    out.reserve(std::size_t(texts.size()));
    for (qsizetype first = 0; first < texts.size(); first += kTextsPerStatement) {
        const qsizetype last = std::min(texts.size(), first + kTextsPerStatement);
        Sql sql;
        for (qsizetype i = first; i < last; ++i) {
            if (i > first)
                sql << u" union all ";
            sql << u"select " << i << u"," << of(Sql() << sq(texts[i]));
        }
        // Rows of a union come in any order: they carry their place.
        Query q(connection);
        q.add(sql);
        q.open();
        out.resize(std::size_t(last));
        for (; !q.eof(); q.next()) {
            const QByteArrayView raw = q.raw(1);
            out[std::size_t(q.integer(0))] = QByteArray(raw.data() ? raw.data() : "", raw.size());
        }
    }
    return out;
}

} // namespace kalvenor
