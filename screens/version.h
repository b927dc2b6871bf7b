#pragma once

#include <QString>

namespace kalvenor::screens {

// The version text of the About box: four numbers joined by "." (a missing
// part reads 0), each without leading zeros; empty when there is no version.
QString versionText(const QString& version);
// The running program's version text (its build's project version).
QString programVersion();

} // namespace kalvenor::screens
