#include "admin/chovatelia.h"

#include "admin/breeders.h"
#include "admin/rowsmodel.h"
#include "data/query.h"
#include "session/rights.h"
#include "session/session.h"
#include "ui/listview.h"
#include "ui/recordeditor.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace kalvenor {

Tchovatelia::Tchovatelia(Session& session, Links links, QWidget* parent)
    : QDialog(parent), session_(session), links_(std::move(links))
{
    listview::initWindow(this, u"chovatelia"_s, u"Chovatelia"_s);

    model = new TextRowsModel(u"Chovateľ"_s, u"počet"_s, this);
    model->setAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ListView1 = listview::create(this, u"ListView1"_s, model);
    // The name column takes whatever width the count leaves, also after a reload.
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    ListView1->horizontalHeader()->resizeSection(1, 70);

    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Nový"_s, 2);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Upraviť"_s, 0);
    BitBtn3 = ui::button(this, u"BitBtn3"_s, u"Odstrániť"_s, 1);
    Button1 = ui::button(this, u"Button1"_s, u"close"_s);
    listview::layOut(this, ListView1, {BitBtn1, BitBtn2, BitBtn3}, Button1);
    setMinimumSize(360, 240);
    resize(540, 360);

    ui::buttonKeys(this);
    ui::on(BitBtn1, &QPushButton::clicked, this, &Tchovatelia::BitBtn1Click);
    ui::on(BitBtn2, &QPushButton::clicked, this, &Tchovatelia::BitBtn2Click);
    ui::on(BitBtn3, &QPushButton::clicked, this, &Tchovatelia::BitBtn3Click);
    // Escape rejects the dialog, as "close" does.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableBySelection(); });
    enableBySelection();
}

void Tchovatelia::zobraz()
{
    nacitaj();
    ListView1->setFocus();
    ui::exec(this);
}

void Tchovatelia::nacitaj()
{
    std::vector<TextRow> rows = breeder::list(session_.connection());
    model->setRows(std::move(rows));
    enableBySelection();
}

void Tchovatelia::enableBySelection()
{
    const std::optional<int> id = selectedId();
    const bool enabled =
        id && rights::enabled(rights::Command::BreederChange, session_.CurrentUser) && *id >= 0;
    BitBtn2->setEnabled(enabled);
    BitBtn3->setEnabled(enabled);
}

std::optional<int> Tchovatelia::selectedId() const
{
    return listview::selectedId(ListView1);
}

QString Tchovatelia::selectedCaption() const
{
    return listview::selectedCaption(ListView1);
}

void Tchovatelia::openEditor(std::optional<int> id)
{
    listview::visit(ListView1, id, {links_.chovatel, breeder::goneMessage, [this] { nacitaj(); }});
}

void Tchovatelia::BitBtn1Click()
{
    openEditor(std::nullopt);
}

void Tchovatelia::BitBtn2Click()
{
    if (const std::optional<int> id = selectedId(); id && BitBtn2->isEnabled())
        openEditor(id);
}

void Tchovatelia::BitBtn3Click()
{
    const std::optional<int> id = selectedId();
    if (!id || !BitBtn3->isEnabled())
        return;
    const QString caption = selectedCaption();
    {
        Query count(session_.connection());
        if (breeder::individuals(count, *id) != 0) {
            ui::message(breeder::hasIndividualsMessage());
            return;
        }
    }
    if (!ui::ask(u"Otázka"_s, breeder::deleteQuestion(caption)))
        return;
    switch (breeder::remove(session_, *id, caption)) {
    case breeder::Removed::Yes:
        break;
    case breeder::Removed::Gone:
        ui::message(breeder::goneMessage(caption));
        break;
    case breeder::Removed::HasIndividuals:
        ui::message(breeder::hasIndividualsMessage());
        break;
    case breeder::Removed::Changed:
        ui::message(RecordEditor::changedMessage());
        break;
    }
    nacitaj();
}

} // namespace kalvenor
