#pragma once

#include <QList>
#include <QString>

namespace kalvenor {

class Query;

namespace breeders {

// A breeder offered for choice: its id and caption (name, ", ", address;
// empty when the address is NULL, as the server's concat gives it).
struct Choice {
    int id = 0;
    QString caption;
};

// Every breeder with an id above 0, in the order the server returns them;
// runs on the given statement object.
QList<Choice> choices(Query& query);

} // namespace breeders
} // namespace kalvenor
