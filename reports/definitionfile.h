#pragma once

#include <QString>
#include <QStringList>

namespace kalvenor::reports {

// The folders searched for report definitions (*.rav), in order: next to the
// program, then ../share/kalvenor relative to it (an installation extracted
// anywhere), then /usr/share/kalvenor (not on Windows).
QStringList definitionFolders(const QString& programFolder);
// The first of those folders that holds the file, as a path; the path next to
// the program when none does (its error then names where it was looked for).
QString definitionFile(const QString& name, const QStringList& folders);
// The same for the running program.
QString definitionFile(const QString& name);

} // namespace kalvenor::reports
