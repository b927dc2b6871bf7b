#include "reports/definitionfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kalvenor::reports {

QStringList definitionFolders(const QString& programFolder)
{
    const QDir program(programFolder);
    QStringList folders{QDir::cleanPath(program.absolutePath()),
                        QDir::cleanPath(program.absoluteFilePath(u"../share/kalvenor"_s))};
#ifndef Q_OS_WIN
    // The system's place for architecture-independent data; Windows has none.
    const QString system = u"/usr/share/kalvenor"_s;
    if (!folders.contains(system))
        folders.append(system);
#endif
    return folders;
}

QString definitionFile(const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return folders.isEmpty() ? name : QDir(folders.first()).filePath(name);
}

QString definitionFile(const QString& name)
{
    return definitionFile(name, definitionFolders(QCoreApplication::applicationDirPath()));
}

} // namespace kalvenor::reports
