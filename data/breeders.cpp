#include "data/breeders.h"

#include "data/query.h"

namespace kalvenor::breeders {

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

} // namespace kalvenor::breeders
