/*
 * Looks up components, pages and reports by name, and rewrites a page into the form the writers
 * draw. A page keeps a hash from each non-empty name to the index of the first component with that
 * name, so index() must run again whenever the components vector changes, as settle does after
 * rebuilding it. A pointer returned by find points into that vector and is only good until it
 * changes. settle splits a padded or when-filled text into a frame box, placed just before it, and
 * the bare text inset by its padding.
 */
#include "reports/engine/layout.h"

namespace kalvenor::engine {

Component* Page::find(QStringView componentName)
{
    const auto it = byName_.constFind(componentName.toString());
    return it == byName_.cend() ? nullptr : &components[std::size_t(it.value())];
}

const Component* Page::find(QStringView componentName) const
{
    // The const overload reuses the non-const lookup; nothing is written through the cast.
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

void settle(Page& page)
{
    std::vector<Component> out;
    out.reserve(page.components.size());
    for (Component& c : page.components) {
        const bool text = c.kind == Kind::Text || c.kind == Kind::Memo || c.kind == Kind::Label;
        if (!text || (!c.whenFilled && c.padding.isNull())) {
            out.push_back(std::move(c));
            continue;
        }
        // A when-filled text whose text is empty gets no box at all; otherwise the box comes first
        // so it is drawn beneath the text.
        if (!c.whenFilled || !c.text.isEmpty()) {
            Component frame;
            frame.kind = Kind::Box;
            frame.rect = c.rect;
            frame.pen = c.pen;
            frame.penWidth = c.penWidth;
            frame.fill = c.fill;
            frame.radius = c.radius;
            out.push_back(std::move(frame));
        }
        // With these cleared the text draws no fill or frame of its own, and a second settle
        // passes it through unchanged.
        c.rect = c.rect.marginsRemoved(c.padding);
        c.penWidth = 0;
        c.fill = QColor();
        c.radius = 0;
        c.whenFilled = false;
        c.padding = QMarginsF();
        out.push_back(std::move(c));
    }
    page.components = std::move(out);
    page.index();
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
