#include "ui/listview.h"

#include "ui/records.h"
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
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return v;
}

std::optional<Selection> selected(const QTableView* list)
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const QModelIndex& row = rows.first();
    return Selection{row.data(records::IdRole).toInt(), row.data(records::CaptionRole).toString()};
}

std::optional<int> selectedId(const QTableView* list)
{
    const std::optional<Selection> s = selected(list);
    return s ? std::optional<int>(s->id) : std::nullopt;
}

QString selectedCaption(const QTableView* list)
{
    const std::optional<Selection> s = selected(list);
    return s ? s->caption : QString();
}

bool select(QTableView* list, int id)
{
    const QAbstractItemModel* model = list->model();
    for (int r = 0, n = model->rowCount(); r < n; ++r) {
        const QModelIndex index = model->index(r, 0);
        if (index.data(records::IdRole).toInt() == id) {
            list->selectRow(r);
            list->scrollTo(index);
            return true;
        }
    }
    return false;
}

void visit(QTableView* list, std::optional<int> id, const Visit& v)
{
    const QString caption = id ? selectedCaption(list) : QString();
    const EditResult result = v.editor(id);
    if (result == EditResult::Gone)
        ui::message(v.goneMessage(caption));
    if (result == EditResult::Unchanged)
        return;
    v.reload();
    if (id && result != EditResult::Gone)
        select(list, *id);
}

void layOut(QDialog* window, QTableView* list, const QList<QPushButton*>& commands,
            QPushButton* close)
{
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : commands) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    close->setMinimumWidth(110);
    buttons->addWidget(close);
    auto* top = new QHBoxLayout(window);
    top->addWidget(list, 1);
    top->addLayout(buttons);
}

} // namespace kalvenor::listview
