/*
 * An abstract base for modal list dialogs that pairs a two-column table with "Nový", "Upraviť",
 * "Odstrániť" and a close button. A subclass constructs it, then calls setUp with its model, which
 * lays out the window and wires the buttons and the selection. zobraz then reloads and shows the
 * window modally. The subclass supplies reload, enableBySelection, editRecord, goneMessage and
 * BitBtn3Click. enableBySelection runs once at the end of setUp and again on every selection
 * change. "Nový" and "Upraviť" reach editRecord through openEditor and listview::visit, which also
 * get the gone-record message and the reload.
 */
#include "ui/recordlist.h"

#include "ui/listview.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace kalvenor {

RecordList::RecordList(QWidget* parent, const QString& name, const QString& caption)
    : QDialog(parent)
{
    listview::initWindow(this, name, caption);
    ListView1 = listview::create(this, u"ListView1"_s, nullptr);
    // The last argument is an index into icons::imageList1. A negative index, the default, gives a
    // button without an icon.
    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Nový"_s, 2);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Upraviť"_s, 0);
    BitBtn3 = ui::button(this, u"BitBtn3"_s, u"Odstrániť"_s, 1);
}

void RecordList::setUp(QAbstractItemModel* model, const QList<QPushButton*>& more, QSize minimum,
                       QSize initial)
{
    // "close" follows the window's own commands, also in the Tab order.
    Button1 = ui::button(this, u"Button1"_s, u"close"_s);
    // setModel has to come before the connection to selectionModel() below, because setting a
    // model gives the table a new selection model.
    ListView1->setModel(model);
    // The name column takes whatever width the second leaves, also after a reload.
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The second column stays 70 pixels wide, whatever the window's width.
    ListView1->horizontalHeader()->resizeSection(1, 70);
    // The extra commands follow the three standard ones in the order given, and "close" goes apart
    // from them.
    listview::layOut(this, ListView1, QList<QPushButton*>{BitBtn1, BitBtn2, BitBtn3} + more,
                     Button1);
    setMinimumSize(minimum);
    resize(initial);

    // This runs only after Button1 and the extra buttons exist, because buttonKeys reaches only
    // the buttons the window already holds.
    ui::buttonKeys(this);
    ui::on(BitBtn1, &QPushButton::clicked, this, &RecordList::BitBtn1Click);
    ui::on(BitBtn2, &QPushButton::clicked, this, &RecordList::BitBtn2Click);
    ui::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    // Escape rejects the dialog, as "close" does.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    // This attaches to the selection model of the model set above. A later setModel would leave
    // the connection on the replaced selection model.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableBySelection(); });
    // This sets the buttons for the empty starting selection before the user can act.
    enableBySelection();
}

void RecordList::zobraz()
{
    // Loading comes before exec, so the window appears already filled. Focus on the list lets the
    // arrow keys work at once.
    reload();
    ListView1->setFocus();
    ui::exec(this);
}

void RecordList::BitBtn1Click()
{
    // The check here means a call from elsewhere obeys the enabled state that enableBySelection
    // set.
    if (BitBtn1->isEnabled())
        openEditor(std::nullopt);
}

void RecordList::BitBtn2Click()
{
    // With no selected row, or with the command disabled, nothing opens.
    if (const std::optional<int> id = selectedId(); id && BitBtn2->isEnabled())
        openEditor(id);
}

std::optional<int> RecordList::selectedId() const
{
    return listview::selectedId(ListView1);
}

QString RecordList::selectedCaption() const
{
    return listview::selectedCaption(ListView1);
}

void RecordList::openEditor(std::optional<int> id)
{
    // This hands listview::visit the subclass's editor, its gone-record text and its reload. An
    // empty id stands for a new record.
    listview::visit(ListView1, id,
                    {[this](std::optional<int> i) { return editRecord(i); },
                     [this](const QString& caption) { return goneMessage(caption); },
                     [this] { reload(); }});
}

} // namespace kalvenor
