#include "screens/version.h"

#include "kalvenor_version.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kalvenor::screens {

QString versionText(const QString& version)
{
    if (version.trimmed().isEmpty())
        return {};
    const QStringList given = version.trimmed().split(u'.');
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint n = i < given.size() ? given[i].toUInt(&ok) : 0;
        // Each part of a version resource is a 16-bit number.
        parts.append(QString::number(ok ? n & 0xFFFF : 0));
    }
    return parts.join(u'.');
}

QString programVersion()
{
    return versionText(QString::fromLatin1(KALVENOR_VERSION));
}

} // namespace kalvenor::screens
