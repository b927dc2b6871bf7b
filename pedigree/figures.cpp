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

namespace {

QString line(double inbreeding, int complete, double completeness)
{
    return u"Koeficient inbrídingu: %1 · úplné generácie %2 · úplnosť %3"_s.arg(
        percent(inbreeding), QString::number(complete), percent(completeness, 0));
}

QString loopLine(bool itself)
{
    return itself ? u"Koeficient inbrídingu: — (jedinec je sám sebe predkom)"_s
                  : u"Koeficient inbrídingu: — (medzi predkami je jedinec, ktorý je sám sebe "
                    u"predkom)"_s;
}

} // namespace

QString figuresLine(const Pedigree* pedigree, bool loading, int id)
{
    if (!pedigree)
        return loading ? Source::loadingText() : QString();
    const std::optional<std::int32_t> place = pedigree->placeOf(id);
    if (!place)
        return loading ? Source::loadingText() : QString();
    const Analysis& a = pedigree->analysis();
    if (a.inLoop(*place))
        return loopLine(!a.loopThrough(*place).empty());
    return line(a.inbreeding(*place), a.completeGenerations(*place), a.completeness(*place));
}

QString offspringLine(const Pedigree& pedigree, Parents parents)
{
    const Analysis::Offspring o = pedigree.analysis().offspring(parents);
    return o.loop ? loopLine(false) : line(o.inbreeding, o.complete, o.completeness);
}

} // namespace kalvenor::pedigree
