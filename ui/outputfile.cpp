#include "ui/outputfile.h"

#include "ui/ui.h"

using namespace Qt::StringLiterals;

namespace kalvenor {

QString withExtension(const QString& fileName, const QString& extension)
{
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
    lastName = name;
    name = withExtension(name, extension);
    // Replacing a file the user has asked for, never silently.
    if (!ui::mayReplace(name))
        return {};
    return name;
}

} // namespace kalvenor
