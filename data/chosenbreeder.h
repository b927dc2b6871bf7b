#pragma once

#include <QList>
#include <QString>

namespace kalvenor {

class Connection;
class Query;

namespace chosenbreeder {

// A breeder offered for choice: its id and caption (name, ", ", address;
// empty when the address is NULL, as the server's concat gives it).
struct Choice {
    int id = 0;
    QString caption;
};

// Every breeder with an id above 0, in the order the server returns them;
// runs on the given statement object.
QList<Choice> choices(Query& query);

// Inside a save's transaction: holds the chosen breeder's row until the
// commit, so that a delete at another workstation, which locks the row before
// it counts the breeder's records, cannot slip in between. False when the
// breeder no longer exists.
bool hold(Connection& connection, int id);
// Shown when the chosen breeder was deleted meanwhile.
QString goneMessage();

} // namespace chosenbreeder
} // namespace kalvenor
