#include "pedigree/figures.h"

#include "pedigree/pedigree.h"
#include "pedigree/source.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kalvenor::pedigree {

QString percent(double share, int decimals)
{
    static const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    return slovak.toString(share * 100.0, 'f', decimals) + u" %"_s;
}

QString figuresLine(const Pedigree* pedigree, bool loading, int id)
{
    if (!pedigree)
        return loading ? Source::loadingText() : QString();
    const std::optional<std::int32_t> place = pedigree->placeOf(id);
    if (!place)
        return loading ? Source::loadingText() : QString();
    const Analysis& a = pedigree->analysis();
    if (a.inLoop(*place)) {
        return a.loopThrough(*place).empty()
                   ? u"Koeficient inbrídingu: — (medzi predkami je jedinec, ktorý je sám sebe "
                     u"predkom)"_s
                   : u"Koeficient inbrídingu: — (jedinec je sám sebe predkom)"_s;
    }
    return u"Koeficient inbrídingu: %1 · úplné generácie %2 · úplnosť %3"_s.arg(
        percent(a.inbreeding(*place)), QString::number(a.completeGenerations(*place)),
        percent(a.completeness(*place), 0));
}

} // namespace kalvenor::pedigree
