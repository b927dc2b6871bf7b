#include "session/webdesign.h"

#include "session/settingsstore.h"

#include <QSettings>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kalvenor::webdesign {

namespace {

const QString kGroup = u"webdesign"_s;

QString colorKey(std::size_t i)
{
    return u"farba%1"_s.arg(i + 1);
}

} // namespace

WebDesign read()
{
    const auto s = settingsstore::open();
    s->beginGroup(kGroup);
    WebDesign out;
    out.encoding = s->value(u"kodovanie"_s).toString();
    out.title = s->value(u"nadpis"_s).toString();
    out.font = s->value(u"pismo"_s).toString();
    for (std::size_t i = 0; i < out.colors.size(); ++i)
        out.colors[i] = colortext::read(s->value(colorKey(i)).toString());
    s->endGroup();
    return out;
}

void write(const WebDesign& design)
{
    const auto s = settingsstore::open();
    s->beginGroup(kGroup);
    s->setValue(u"kodovanie"_s, design.encoding);
    s->setValue(u"nadpis"_s, design.title);
    s->setValue(u"pismo"_s, design.font);
    for (std::size_t i = 0; i < design.colors.size(); ++i) {
        if (design.colors[i])
            s->setValue(colorKey(i), colortext::write(*design.colors[i]));
        else
            s->remove(colorKey(i));
    }
    s->endGroup();
    s->sync();
    if (s->status() != QSettings::NoError)
        throw std::runtime_error(
            QString(u"Nastavenia sa nedajú zapísať do "_s + s->fileName()).toStdString());
}

} // namespace kalvenor::webdesign
