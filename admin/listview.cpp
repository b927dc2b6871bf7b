/*
 * Shared pieces of the administration list windows: window flags, a configured QTableView, reading
 * the selected row's id and caption from a TextRowsModel, the reload after an editor returns, and
 * the layout of list and buttons. selectedId and selectedCaption both go through selected, which
 * takes the first selected row; with single selection there is at most one.
 */
#include "admin/listview.h"

#include "admin/rowsmodel.h"

#include "ui/ui.h"
#include "ui/widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kalvenor::listview {

void initWindow(QDialog* window, const QString& name, const QString& caption)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    // With CustomizeWindowHint only the listed buttons appear, so the window has no minimise
    // button.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint);
}

QTableView* create(QWidget* parent, const QString& name, QAbstractItemModel* model)
{
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    ui::nameForAccessibility(v);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setShowGrid(true);
    v->setWordWrap(false);
    v->setTabKeyNavigation(false);
    v->verticalHeader()->hide();
    // Rows of one height: a long list is laid out without measuring its rows.
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font height plus 6, for example 22 pixels for a 16-pixel font.
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return v;
}

std::optional<Selection> selected(const QTableView* list, const TextRowsModel* model)
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The view's row number is used directly as the model's row, so the caller must pass the model
    // that this view shows.
    const TextRow& row = model->row(rows.first().row());
    return Selection{row.id, row.cells[0]};
}

std::optional<int> selectedId(const QTableView* list, const TextRowsModel* model)
{
    const std::optional<Selection> s = selected(list, model);
    return s ? std::optional<int>(s->id) : std::nullopt;
}

QString selectedCaption(const QTableView* list, const TextRowsModel* model)
{
    const std::optional<Selection> s = selected(list, model);
    return s ? s->caption : QString();
}

void afterEdit(EditResult result, const QString& goneMessage, const std::function<void()>& reload)
{
    // Gone shows the message and also reloads, because it is not Unchanged.
    if (result == EditResult::Gone)
        ui::message(goneMessage);
    if (result != EditResult::Unchanged)
        reload();
}

void layOut(QDialog* window, QTableView* list, const QList<QPushButton*>& commands,
            QPushButton* close)
{
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : commands) {
        // Every command and the close button get the same minimum width of 110, so the button
        // column stays even.
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    close->setMinimumWidth(110);
    buttons->addWidget(close);
    auto* top = new QHBoxLayout(window);
    // Stretch factor 1 gives the list all the extra width when the window is resized.
    top->addWidget(list, 1);
    top->addLayout(buttons);
}

} // namespace kalvenor::listview
