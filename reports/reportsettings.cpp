#include "reports/reportsettings.h"

#include "data/connection.h"
#include "data/query.h"

#include <algorithm>

namespace kalvenor::reportsettings {

Shown defaults()
{
    Shown s;
    s.rasa = 0;
    return s;
}

bool Row::coloursReadable() const
{
    return std::ranges::all_of(colours, [](const auto& c) { return c.has_value(); });
}

std::optional<Row> read(Query& q, int userId)
{
    q.clear();
    q.add(Sql(u"select * from zostavy where id_uzivatel = ") << userId);
    q.open();
    if (q.eof())
        return std::nullopt;
    Row row;
    row.rasa = q.integer(u"rasa");
    row.pchovatel = q.flag(u"pchovatel");
    row.pjedincov = q.flag(u"pjedincov");
    for (std::size_t i = 0; i < kColourColumns.size(); ++i)
        row.colours[i] = colortext::read(q.text(kColourColumns[i]));
    return row;
}

Shown open(Connection& connection, int userId)
{
    std::optional<Row> row;
    {
        Query q(connection);
        row = read(q, userId);
    }
    if (!row) {
        insert(connection, userId);
        return defaults();
    }
    if (!row->coloursReadable())
        return defaults();
    Shown s;
    // Below 0 selects no item, above the last the last.
    s.rasa = row->rasa < 0 ? -1 : int(std::min<qint64>(row->rasa, kModes - 1));
    s.pchovatel = row->pchovatel;
    s.pjedincov = row->pjedincov;
    for (std::size_t i = 0; i < s.colours.size(); ++i)
        s.colours[i] = *row->colours[i];
    return s;
}

void insert(Connection& connection, int userId)
{
    connection.exec(Sql(u"insert into zostavy (id_uzivatel) Values(") << userId << u")");
}

Sql update(const Shown& s, int userId)
{
    auto colour = [&s](std::size_t i) { return dq(colortext::write(s.colours[i])); };
    return Sql(u" update zostavy set  rasa = ")
           << s.rasa << u",pchovatel = " << (s.pchovatel ? 1 : 0) << u",pjedincov = "
           << (s.pjedincov ? 1 : 0) << u",c_cislo = " << colour(0) << u",c_meno = " << colour(1)
           << u",c_rasa = " << colour(2) << u",c_farba = " << colour(3) << u",c_popis = "
           << colour(4) << u" where id_uzivatel = " << userId;
}

void store(Connection& connection, const Shown& shown, int userId)
{
    Query q(connection);
    q.add(update(shown, userId));
    q.exec();
}

} // namespace kalvenor::reportsettings
