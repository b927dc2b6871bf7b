#include "data/chosenbreeder.h"

#include "data/query.h"
#include "data/sql.h"

using namespace Qt::StringLiterals;

namespace kalvenor::chosenbreeder {

QList<Choice> choices(Query& query)
{
    query.clear();
    query.add(u"select id_chovatel, Concat(nazov,\", \",adresa) as nazov from chovatelia where "
              u"id_chovatel > 0");
    query.open();
    QList<Choice> out;
    out.reserve(query.rowCount());
    for (; !query.eof(); query.next())
        out.append({int(query.integer(u"id_chovatel")), query.text(u"nazov")});
    query.close();
    return out;
}

bool hold(Connection& connection, int id)
{
    Query q(connection);
    q.add(Sql(u"select id_chovatel from chovatelia where id_chovatel = ")
          << id << u" lock in share mode");
    q.open();
    return !q.eof();
}

QString goneMessage()
{
    return u"Zvolený chovateľ už v databáze neexistuje, medzitým ho vymazal iný užívateľ. Zvoľte "
           u"iného chovateľa."_s;
}

} // namespace kalvenor::chosenbreeder
