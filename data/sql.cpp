#include "data/sql.h"

namespace kalvenor {

QString quote(QStringView value, QChar quoteChar)
{
    QString out;
    out.reserve(value.size() + 2);
    out.append(quoteChar);
    for (QChar c : value) {
        if (c == quoteChar || c == u'\\')
            out.append(c);
        out.append(c);
    }
    out.append(quoteChar);
    return out;
}

Identifier identifier(const QString& name)
{
    QString out = name;
    out.replace(QStringLiteral("`"), QStringLiteral("``"));
    return {u'`' + out + u'`'};
}

QString joinLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace kalvenor
