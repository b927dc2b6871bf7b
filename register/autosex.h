#pragma once

#include "data/sql.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kalvenor {

class Connection;

// "Automatické pridelenie pohlaví": every number that stands as a father
// becomes male (0), every one that stands as a mother female (1).
namespace autosex {

// The update that gives every individual with one of the numbers the sex
// (0 male, 1 female); rows that have it already are left alone.
Sql assignStatement(int sex, const QStringList& numbers);

// Told the work done of the total (0 while the total is not known yet);
// false stops the run.
using Progress = std::function<bool(qsizetype done, qsizetype total)>;

// The result of running the pairs' updates one after the other, in the order
// the grouped pairs come: a number named by several updates ends with the
// last one, and a missing parent stands for the empty number. That final sex
// of every number is worked out in memory, numbers matched as the server
// matches them, and written with a few statements in one transaction, so a
// failure or a cancel leaves every individual as it was. Returns the pairs
// read, or -1 when cancelled.
qsizetype run(Connection& connection, const Progress& progress = {});

} // namespace autosex
} // namespace kalvenor
