#pragma once

#include "data/sql.h"

#include <QString>

namespace kalvenor {

class Connection;

// "Automatické pridelenie pohlaví": every number that stands as a father
// becomes male (0), every one that stands as a mother female (1).
namespace autosex {

// The two updates of one father-and-mother pair.
Sql fatherStatement(const QString& otec);
Sql motherStatement(const QString& matka);

// Reads each distinct pair once and runs its two updates, in the order the
// rows come; each update takes effect on its own. Returns the pairs read.
// Database failures propagate (the updates made so far stay).
qsizetype run(Connection& connection);

} // namespace autosex
} // namespace kalvenor
