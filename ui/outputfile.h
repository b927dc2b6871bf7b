#pragma once

#include <QString>

class QWidget;

namespace kalvenor {

// The file name with the extension appended unless its last four
// characters, lower-cased, are that extension already.
QString withExtension(const QString& fileName, const QString& extension);

// Asks for the file a report or an export is written to: the save picker with `filter`,
// proposing `lastName`; the extension rule above; and a question before an
// existing file is replaced. Empty when the user cancelled or declined.
// `lastName` becomes the name picked.
QString chooseOutputFile(QWidget* parent, const QString& filter, const QString& extension,
                         QString& lastName);

} // namespace kalvenor
