#include "reports/engine/layout.h"

namespace kalvenor::engine {

Component* Page::find(QStringView componentName)
{
    const auto it = byName_.constFind(componentName.toString());
    return it == byName_.cend() ? nullptr : &components[std::size_t(it.value())];
}

const Component* Page::find(QStringView componentName) const
{
    return const_cast<Page*>(this)->find(componentName);
}

void Page::index()
{
    byName_.clear();
    for (qsizetype i = 0; i < qsizetype(components.size()); ++i) {
        const QString& n = components[std::size_t(i)].name;
        // The first of equal names is the one found.
        if (!n.isEmpty() && !byName_.contains(n))
            byName_.insert(n, i);
    }
}

Report* Definition::report(QStringView reportName)
{
    for (Report& r : reports) {
        if (r.name == reportName)
            return &r;
    }
    return nullptr;
}

Page* Report::page(QStringView pageName)
{
    for (Page& p : pages) {
        if (p.name == pageName)
            return &p;
    }
    return nullptr;
}

} // namespace kalvenor::engine
