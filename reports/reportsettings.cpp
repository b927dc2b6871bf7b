#include "reports/reportsettings.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"

using namespace Qt::StringLiterals;

namespace kalvenor::reportsettings {

void load(Connection& connection, int userId, Shown& shown)
{
    Query q(connection);
    q.add(Sql(u"select * from zostavy where id_uzivatel = ") << userId);
    q.open();
    const qint64 rasa = q.integer(u"rasa");
    shown.rasa = rasa < 0 ? -1 : int(std::min<qint64>(rasa, kModes - 1));
    shown.pchovatel = q.flag(u"pchovatel");
    shown.pjedincov = q.flag(u"pjedincov");
    for (std::size_t i = 0; i < kColourColumns.size(); ++i) {
        const QString text = q.text(kColourColumns[i]);
        const std::optional<colortext::WinColor> colour = colortext::read(text);
        if (!colour)
            throw Error(u"\""_s + text + u"\" nie je farba."_s);
        shown.colours[i] = *colour;
    }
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
