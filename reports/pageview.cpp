/*
 * Shows a document's pages one under another in a scroll area, at a chosen zoom or fitted to the
 * window. relayout turns each page's size in millimetres into pixels at dpi_ and stacks the pages
 * in tops_; painting, page lookup and scrolling all read that layout. Pages are fetched from the
 * document only when needed and kept, with their painted images, in small caches that drop the
 * least recently used first. Until a page is loaded, its size is taken as the first page's; a page
 * found to differ makes painting lay everything out again. The current page follows the scroll
 * position, except during scrolls the view makes itself.
 */
#include "reports/pageview.h"

#include "reports/engine/draw.h"
#include "ui/ui.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kGap = 16;   // pixels around and between the pages
constexpr int kShadow = 4; // the pages' shadow
// Pages loaded from the document that are kept; the least recently used is dropped first.
constexpr std::size_t kKeptPages = 12;
// Painted pages kept, within a memory budget (a page at 400 % is some 60 MB).
constexpr std::size_t kKeptImages = 8;
constexpr qsizetype kImageBudget = 160 * 1024 * 1024;
constexpr int kMinDpi = 8;
// The zoom factors that zoomIn and zoomOut step through; setZoom clamps any factor to the first
// and last of them.
constexpr double kZoomSteps[] = {0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
const QColor kGround(0x8a, 0x8a, 0x8a);

// Moves the key to the front, so the back of the list is always the least recently used.
template <class Key> void touch(std::list<Key>& order, const Key& key)
{
    order.remove(key);
    order.push_front(key);
}

} // namespace

PageView::PageView(const engine::Document& document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), count_(std::max(0, document.pageCount()))
{
    setObjectName(u"pages"_s);
    setAccessibleName(u"Strany zostavy"_s);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Several pages always scroll; one page shows its scroll bar only when needed.
    setVerticalScrollBarPolicy(count_ > 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Set before the first relayout, which clears the images only when the resolution changes.
    dpi_ = actualDpi();
    sizes_.resize(std::size_t(count_));
    // Assumed for every page until that page is loaded; it stays so when the first page cannot be
    // loaded.
    firstSize_ = QSizeF(210, 297);
    if (count_ > 0) {
        if (const engine::Page* p = page(0))
            firstSize_ = p->size;
    }
    relayout();
}

int PageView::actualDpi() const
{
    return std::max(kMinDpi, logicalDpiX());
}

double PageView::zoomFactor() const
{
    // With 144 dots per inch on a 96 dpi screen, the factor is 1.5.
    return double(dpi_) / actualDpi();
}

QSizeF PageView::pageSize(int index) const
{
    const QSizeF& s = sizes_[std::size_t(index)];
    // An entry stays invalid until its page, once loaded, is found to differ from the size
    // assumed.
    return s.isValid() ? s : firstSize_;
}

QSize PageView::pixelSize(int index) const
{
    const QSizeF mm = pageSize(index);
    return QSize(int(std::lround(mm.width() * dpi_ / kMmPerInch)),
                 int(std::lround(mm.height() * dpi_ / kMmPerInch)));
}

int PageView::fitDpi() const
{
    const QSizeF mm = count_ > 0 ? pageSize(current_) : firstSize_;
    // As if the scroll bar were there, so that fitting does not make it come and go.
    const int bar = verticalScrollBar()->isVisible()
                        ? 0
                        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // For an 800-pixel viewport with its scroll bar, 768 pixels are left; a page 210 mm wide then
    // gets 768 / 210 × 25.4 ≈ 92.9, floored to 92 dots per inch.
    const double width = std::max(1, viewport()->width() - bar - 2 * kGap);
    const double height = std::max(1, viewport()->height() - 2 * kGap);
    double dpi = width / mm.width() * kMmPerInch;
    if (mode_ == Zoom::FitPage)
        dpi = std::min(dpi, height / mm.height() * kMmPerInch);
    // Whole dots per inch: the page's fonts are sized by the device's (whole) resolution.
    return std::max(kMinDpi, int(std::floor(dpi)));
}

void PageView::setZoom(Zoom mode, double factor)
{
    mode_ = mode;
    factor_ = std::clamp(factor, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    relayout();
    // Fitting a page shows it whole from its top, so the view goes to its start.
    if (mode_ == Zoom::FitPage)
        goToPage(current_);
}

void PageView::zoomIn()
{
    const double now = zoomFactor();
    for (double step : kZoomSteps) {
        // The margin skips the step the current zoom rounds to. At 96 dpi, 0.67 gives 64 dots, a
        // factor of 0.6667, so zoomIn moves on to 0.75 instead of choosing 0.67 again.
        if (step > now + 0.005) {
            setZoom(Zoom::Custom, step);
            return;
        }
    }
}

void PageView::zoomOut()
{
    const double now = zoomFactor();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
        if (*it < now - 0.005) {
            setZoom(Zoom::Custom, *it);
            return;
        }
    }
}

void PageView::relayout()
{
    // Where the current page is in the window, as a share of its height.
    double share = 0;
    // When there is no layout yet, share stays 0.
    if (count_ > 0 && std::size_t(current_) + 1 < tops_.size()) {
        const int top = tops_[std::size_t(current_)];
        const int height = tops_[std::size_t(current_) + 1] - top;
        // A share of 0.5 means the window's top lies halfway down the current page, and the view
        // returns there at the new size.
        share = double(verticalScrollBar()->value() + kGap - top) / std::max(1, height);
    }
    const int before = dpi_;
    dpi_ = mode_ == Zoom::Custom ? std::max(kMinDpi, int(std::lround(actualDpi() * factor_)))
                                 : fitDpi();
    // Images painted at another resolution are of no further use, so they are dropped; loaded
    // pages stay.
    if (dpi_ != before) {
        images_.clear();
        imageOrder_.clear();
    }
    // There is one more top than there are pages, and the last is the total height. Two pages 1100
    // pixels tall give 16, 1132 and 2248.
    tops_.assign(std::size_t(count_) + 1, 0);
    widest_ = 0;
    int y = kGap;
    for (int i = 0; i < count_; ++i) {
        tops_[std::size_t(i)] = y;
        const QSize s = pixelSize(i);
        widest_ = std::max(widest_, s.width());
        y += s.height() + kGap;
    }
    tops_[std::size_t(count_)] = y;
    updateScrollBars();
    if (count_ > 0) {
        const int top = tops_[std::size_t(current_)];
        const int height = tops_[std::size_t(current_) + 1] - top;
        // Keeps scrollContentsBy from picking another current page while the view restores its
        // place.
        const QScopedValueRollback<bool> keep(navigating_, true);
        verticalScrollBar()->setValue(top - kGap + int(std::lround(share * height)));
    }
    viewport()->update();
    Q_EMIT zoomChanged();
}

void PageView::updateScrollBars()
{
    const QSize view = viewport()->size();
    const int height = tops_.empty() ? 0 : tops_.back();
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, dpi_ / 4));
    horizontalScrollBar()->setRange(0, std::max(0, widest_ + 2 * kGap - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(1, dpi_ / 4));
}

void PageView::goToPage(int index)
{
    if (count_ == 0)
        return;
    index = std::clamp(index, 0, count_ - 1);
    {
        const QScopedValueRollback<bool> keep(navigating_, true);
        verticalScrollBar()->setValue(tops_[std::size_t(index)] - kGap);
    }
    if (index != current_) {
        current_ = index;
        Q_EMIT currentPageChanged(current_);
    }
    viewport()->update();
}

int PageView::pageAt(int y) const
{
    // Searches all tops except the total height. A y in the gap below a page counts for that page,
    // and a y above the first page counts for page 0: with tops 16 and 1132, y 1120 gives page 0.
    const auto after = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return std::max(0, int(after - tops_.begin()) - 1);
}

int PageView::pageInView() const
{
    if (count_ == 0)
        return 0;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    int i = pageAt(top);
    int best = i, bestShown = -1;
    // Picks the page with the most rows in the window, gaps not counted; on a tie, the earlier
    // page stays.
    for (; i < count_ && tops_[std::size_t(i)] < bottom; ++i) {
        const int shown = std::min(bottom, tops_[std::size_t(i) + 1] - kGap) -
                          std::max(top, tops_[std::size_t(i)]);
        if (shown > bestShown) {
            best = i;
            bestShown = shown;
        }
    }
    return best;
}

void PageView::scrollContentsBy(int, int)
{
    // The whole viewport is repainted rather than its content shifted.
    viewport()->update();
    if (navigating_)
        return;
    const int shown = pageInView();
    if (shown != current_) {
        current_ = shown;
        Q_EMIT currentPageChanged(current_);
    }
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A custom zoom does not depend on the window's size, so only the scroll ranges change.
    if (mode_ == Zoom::Custom) {
        updateScrollBars();
        return;
    }
    relayout();
    if (mode_ == Zoom::FitPage)
        goToPage(current_);
}

const engine::Page* PageView::page(int index)
{
    // A page whose loading threw is never asked for again; it is painted as a blank white page.
    if (failed_.contains(index))
        return nullptr;
    auto it = pages_.find(index);
    if (it == pages_.end()) {
        try {
            it = pages_.emplace(index, document_.page(index)).first;
        } catch (const std::exception&) {
            failed_.insert(index);
            // Not from inside a paint event: a message box runs an event loop.
            auto error = std::make_shared<std::exception_ptr>(std::current_exception());
            QTimer::singleShot(0, this,
                               [error] { ui::guard([&] { std::rethrow_exception(*error); }); });
            return nullptr;
        }
        // The new page is not yet in pageOrder_, so eviction cannot drop it.
        while (pages_.size() > kKeptPages) {
            pages_.erase(pageOrder_.back());
            pageOrder_.pop_back();
        }
    }
    touch(pageOrder_, index);
    // A loaded page's own size replaces the assumed one; tops_ keeps the old size until the next
    // relayout.
    if (it->second.size != pageSize(index) && it->second.size.isValid())
        sizes_[std::size_t(index)] = it->second.size;
    return &it->second;
}

QImage PageView::rendered(int index)
{
    auto it = images_.find(index);
    if (it == images_.end()) {
        const engine::Page* p = page(index);
        const qreal ratio = devicePixelRatioF();
        const QSize size = pixelSize(index);
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        // The page's own resolution, so that its fonts and places agree.
        const int dotsPerMeter = int(std::lround(dpi_ * ratio / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        if (p) {
            QPainter painter(&image);
            engine::draw(*p, painter, dpi_ / kMmPerInch);
        }
        it = images_.emplace(index, std::move(image)).first;
        touch(imageOrder_, index);
        qsizetype bytes = 0;
        for (const auto& [i, kept] : images_)
            bytes += kept.sizeInBytes();
        // The new image is at the front of the order, so it is kept even when it alone exceeds the
        // budget.
        while (images_.size() > 1 && (images_.size() > kKeptImages || bytes > kImageBudget)) {
            const int oldest = imageOrder_.back();
            bytes -= images_.at(oldest).sizeInBytes();
            images_.erase(oldest);
            imageOrder_.pop_back();
        }
        return it->second;
    }
    touch(imageOrder_, index);
    return it->second;
}

QRect PageView::pageRect(int index) const
{
    const QSize s = pixelSize(index);
    // Pages are centred in the wider of the viewport and the widest page with its gaps.
    const int area = std::max(viewport()->width(), widest_ + 2 * kGap);
    const int x = (area - s.width()) / 2 - horizontalScrollBar()->value();
    const int y = tops_[std::size_t(index)] - verticalScrollBar()->value();
    return QRect(QPoint(x, y), s);
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kGround);
    if (count_ == 0)
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    int i = pageAt(top);
    bool resized = false;
    for (; i < count_ && tops_[std::size_t(i)] < bottom; ++i) {
        const QSize before = pixelSize(i);
        const QImage image = rendered(i);
        // Rendering can load the page and learn its real size, which makes the layout stale.
        if (pixelSize(i) != before) {
            resized = true; // a page of its own size: placed anew below
            continue;
        }
        const QRect r = pageRect(i);
        if (!r.adjusted(0, 0, kShadow, kShadow).intersects(event->rect()))
            continue;
        painter.fillRect(r.translated(kShadow, kShadow), QColor(0, 0, 0, 90));
        painter.drawImage(r.topLeft(), image);
        painter.setPen(QColor(0x50, 0x50, 0x50));
        painter.drawRect(r.adjusted(-1, -1, 0, 0));
    }
    if (resized)
        QTimer::singleShot(0, this, [this] { relayout(); });
}

} // namespace kalvenor
