#include "session/settings.h"

#include "data/cp1250.h"
#include "session/settingsstore.h"

#include <QSettings>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kalvenor::settings {

namespace {

// A scrambled value as bytes. The older program stored them as registry
// strings through the code page 1250 API, so they come back as text whose
// characters stand for cp1250 bytes; bytes the code page leaves undefined
// come back as the control character of the same number.
QByteArray bytesOf(const QVariant& v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    const QString text = v.toString();
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (cp1250::holds(c))
            out.append(cp1250::encode(QStringView(&c, 1)));
        else
            out.append(c.unicode() < 0x100 ? char(c.unicode()) : '?');
    }
    return out;
}

} // namespace

QString location()
{
    return settingsstore::open()->fileName();
}

StoredSettings read()
{
    const auto s = settingsstore::open();
    StoredSettings out;
    out.server = s->value(u"server"_s).toString();
    out.databaza = s->value(u"databaza"_s).toString();
    out.meno = bytesOf(s->value(u"meno"_s));
    out.heslo = bytesOf(s->value(u"heslo"_s));
    const QVariant cp = s->value(u"cp"_s);
    if (cp.isValid()) {
        bool ok = false;
        const int v = cp.toString().toInt(&ok);
        if (ok)
            out.cp = v != 0;
    }
    out.tls = s->value(u"tls"_s).toString().trimmed().toInt() != 0;
    out.tlsCa = s->value(u"tlsca"_s).toString();
    return out;
}

void write(const StoredSettings& values)
{
    const auto s = settingsstore::open();
    s->setValue(u"server"_s, values.server);
    s->setValue(u"databaza"_s, values.databaza);
    // Kept as bytes, so any byte value (0 included) reads back exactly.
    s->setValue(u"meno"_s, values.meno);
    s->setValue(u"heslo"_s, values.heslo);
    s->setValue(u"cp"_s, values.cp.value_or(false) ? 1 : 0);
    s->setValue(u"tls"_s, values.tls ? 1 : 0);
    s->setValue(u"tlsca"_s, values.tlsCa);
    s->sync();
    if (s->status() != QSettings::NoError)
        throw std::runtime_error(
            QString(u"Nastavenia sa nedajú zapísať do "_s + s->fileName()).toStdString());
}

} // namespace kalvenor::settings
