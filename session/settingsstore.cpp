#include "session/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace kalvenor::settingsstore {

std::unique_ptr<QSettings> open()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"Kalvenor"_s,
                                       u"settings"_s);
#else
    // The folder is looked up each time (QSettings would keep the first one it saw).
    auto s = std::make_unique<QSettings>(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            u"/Kalvenor/settings.conf"_s,
        QSettings::IniFormat);
    // Created readable by the user alone before anything is written; QSettings
    // replaces the file atomically and keeps the permissions it finds.
    const QString path = s->fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
        f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return s;
#endif
}

} // namespace kalvenor::settingsstore
