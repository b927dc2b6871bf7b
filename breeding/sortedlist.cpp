#include "breeding/sortedlist.h"

#include "breeding/checkmodels.h"
#include "ui/listview.h"
#include "ui/records.h"
#include "ui/ui.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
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

void numberNameFigures(QTableView* list, int figureWidth)
{
    QHeaderView* h = list->horizontalHeader();
    h->resizeSection(0, 110);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c = 2; c < list->model()->columnCount(); ++c) {
        const QString caption =
            list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        h->setSectionResizeMode(c, QHeaderView::Fixed);
        h->resizeSection(c, figureWidth > 0 ? figureWidth
                                            : h->fontMetrics().horizontalAdvance(caption) + 24);
    }
}

QLayout* tabsWithCommands(QTabWidget* tabs, QPushButton* edit, QPushButton* close)
{
    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {edit, close})
        b->setMinimumWidth(110);
    commands->addSpacing(tabs->tabBar()->sizeHint().height());
    commands->addWidget(edit);
    commands->addStretch();
    commands->addWidget(close);
    auto* body = new QHBoxLayout;
    body->addWidget(tabs, 1);
    body->addLayout(commands);
    return body;
}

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

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void editSelected(QTableView* list, const EditorLinks& links, std::optional<int>& reselect,
                  const std::function<void()>& reload, const std::function<bool()>& rowsReady)
{
    const std::optional<int> id = listview::selectedId(list);
    if (!id)
        return;
    reselect = id;
    listview::visit(list, id,
                    {links.jedinec,
                     [](const QString& cislo) {
                         return records::goneMessage(QStringLiteral("Jedinec ") + cislo);
                     },
                     [&links, &reload] {
                         if (links.changed)
                             links.changed();
                         reload();
                     }});
    // Found again now, or once the pedigree is read again.
    if (rowsReady())
        reselect.reset();
}

} // namespace kalvenor::breeding
