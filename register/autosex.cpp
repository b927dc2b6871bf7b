#include "register/autosex.h"

#include "data/query.h"

namespace kalvenor::autosex {

Sql fatherStatement(const QString& otec)
{
    return Sql(u"Update kalvenor set pohlavie = 0 where cislo = ") << sq(otec);
}

Sql motherStatement(const QString& matka)
{
    return Sql(u"Update kalvenor set pohlavie = 1 where cislo = ") << sq(matka);
}

qsizetype run(Connection& connection)
{
    // The whole result is stored on the client before the first update, so
    // the updates can share the connection while the pairs are being read.
    Query pairs(connection);
    pairs.add(u"select otec,matka from kalvenor group by otec,matka");
    pairs.open();
    Query update(connection);
    for (; !pairs.eof(); pairs.next()) {
        update.clear();
        update.add(fatherStatement(pairs.text(0)));
        update.exec();
        update.clear();
        update.add(motherStatement(pairs.text(1)));
        update.exec();
    }
    return pairs.rowCount();
}

} // namespace kalvenor::autosex
