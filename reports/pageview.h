#pragma once

#include "reports/engine/document.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QSizeF>

#include <list>
#include <map>
#include <set>
#include <vector>

namespace kalvenor {

// The pages of a report one under the other on a grey ground. Only the pages
// that come into view are laid out (a few are kept) and painted, so the first
// page shows at once however long the report is.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { FitPage, FitWidth, Custom };

    PageView(const engine::Document& document, QWidget* parent);

    int pageCount() const { return count_; }
    // 0-based.
    int currentPage() const { return current_; }
    void goToPage(int index);

    Zoom zoomMode() const { return mode_; }
    // 1.0 is the actual size.
    double zoomFactor() const;
    void setZoom(Zoom mode, double factor = 1.0);
    void zoomIn();
    void zoomOut();

Q_SIGNALS:
    void currentPageChanged(int index);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The page laid out, or null when it could not be.
    const engine::Page* page(int index);
    // Millimetres; a page not laid out yet is taken to be as large as the first.
    QSizeF pageSize(int index) const;
    int actualDpi() const;
    int fitDpi() const;
    QSize pixelSize(int index) const;
    // Places the pages at the current zoom, keeping the current page in view.
    void relayout();
    void updateScrollBars();
    // The last page whose top lies at or above y (pixels down the pages).
    int pageAt(int y) const;
    // The page most of the window shows.
    int pageInView() const;
    QImage rendered(int index);
    QRect pageRect(int index) const;

    const engine::Document& document_;
    int count_ = 0;
    int current_ = 0;
    Zoom mode_ = Zoom::Custom;
    double factor_ = 1.0;
    // The pages' images are drawn at this many dots per inch.
    int dpi_ = 96;
    std::vector<QSizeF> sizes_; // known page sizes; empty: as the first
    QSizeF firstSize_;
    std::vector<int> tops_; // each page's top in pixels, and the end
    int widest_ = 0;
    bool navigating_ = false;

    std::map<int, engine::Page> pages_;
    std::list<int> pageOrder_; // most recent first
    std::set<int> failed_;
    std::map<int, QImage> images_;
    std::list<int> imageOrder_;
};

} // namespace kalvenor
