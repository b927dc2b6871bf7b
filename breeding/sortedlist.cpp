#include "breeding/sortedlist.h"

#include "breeding/checkmodels.h"
#include "ui/listview.h"
#include "ui/ui.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <memory>
#include <vector>

namespace kalvenor::breeding {

namespace {

// The wait cursor while a long list sorts.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QTableView* sortedList(QWidget* parent, const QString& name, const QString& accessible,
                       SortedRows* model)
{
    QTableView* v = listview::create(parent, name, model);
    v->setAccessibleName(accessible);
    v->horizontalHeader()->setSectionsClickable(true);
    // Per column: whether its next click sorts descending.
    auto descending = std::make_shared<std::vector<bool>>(std::size_t(model->columnCount()));
    ui::on(v->horizontalHeader(), &QHeaderView::sectionClicked, v, [model, descending](int column) {
        if (column < 0 || std::size_t(column) >= descending->size())
            return;
        const WaitCursor wait;
        model->sortBy(column, (*descending)[std::size_t(column)]);
        (*descending)[std::size_t(column)] = !(*descending)[std::size_t(column)];
    });
    return v;
}

} // namespace kalvenor::breeding
