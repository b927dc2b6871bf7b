/*
 * Asks for a file to save a report into, adds the extension when it is missing, and asks before
 * replacing an existing file; an empty result means the user gave up.
 */
#include "reports/outputfile.h"

#include "ui/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kalvenor {

QString withExtension(const QString& fileName, const QString& extension)
{
    // Compares the last four characters without case, so for ".pdf" the name "a.PDF" stays as it
    // is and "a" becomes "a.pdf".
    if (fileName.right(4).toLower() != extension)
        return fileName + extension;
    return fileName;
}

QString chooseOutputFile(QWidget* parent, const QString& filter, const QString& extension,
                         QString& lastName)
{
    QString name = ui::saveFileName(parent, filter, lastName);
    if (name.isEmpty())
        return {};
    // Remembered without the added extension, even when replacing is then declined.
    lastName = name;
    name = withExtension(name, extension);
    // Replacing a file the user has asked for, never silently.
    if (QFileInfo::exists(name) &&
        !ui::ask(u"Otázka"_s, u"Súbor "_s + QDir::toNativeSeparators(name) +
                                  u" už existuje. Chcete ho nahradiť?"_s))
        return {};
    return name;
}

} // namespace kalvenor
