#pragma once

#include "reports/engine/layout.h"

#include <QString>

#include <functional>

namespace kalvenor::engine {

// Pages laid out as they are asked for, so that a long list need not be laid
// out whole before its first page is shown.
class Document {
public:
    virtual ~Document() = default;
    virtual int pageCount() const = 0;
    // The page at a 0-based index, with every component in place.
    virtual Page page(int index) const = 0;
};

// A report whose pages are laid out already (the charts).
class ReportDocument final : public Document {
public:
    explicit ReportDocument(const Report& report) : report_(report) {}
    int pageCount() const override { return int(report_.pages.size()); }
    Page page(int index) const override { return report_.pages.at(std::size_t(index)); }

private:
    const Report& report_;
};

// Told the 1-based number of each page before it is painted; returning false
// stops the output, and nothing is delivered.
using Progress = std::function<bool(int pageNumber)>;

} // namespace kalvenor::engine
