#pragma once

#include <QString>

class QWidget;

namespace kalvenor {

class Connection;

namespace pedigree {
class Pedigree;
class Source;
} // namespace pedigree

namespace ui {

class Progress;

// Steps the progress window until the program's pedigree is read, if it is
// being read; false when the user cancelled.
bool awaitPedigree(pedigree::Source& source, Progress& progress);

// Waits under a progress window ("Rodokmeň sa načítava…" with "Zrušiť") until
// the program's pedigree is read, if it is being read. False when the user
// cancelled; otherwise the pedigree, or null when it could not be read.
bool awaitPedigree(pedigree::Source& source, QWidget* parent, const QString& title,
                   const pedigree::Pedigree** pedigree);

// Reads the pedigree again now (another workstation changed what it holds),
// then waits as above.
bool reloadPedigree(pedigree::Source& source, Connection& connection, QWidget* parent,
                    const QString& title, const pedigree::Pedigree** pedigree);

} // namespace ui
} // namespace kalvenor
