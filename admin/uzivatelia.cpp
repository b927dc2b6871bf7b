#include "admin/uzivatelia.h"

#include "admin/rowsmodel.h"
#include "admin/users.h"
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

TUzivatelia::TUzivatelia(Session& session, Links links, QWidget* parent)
    : QDialog(parent), session_(session), links_(std::move(links))
{
    listview::initWindow(this, u"uzivatelia"_s, u"Užívatelia"_s);

    model = new TextRowsModel(u"Užívateľ"_s, u"Aktívny"_s, this);
    ListView1 = listview::create(this, u"ListView1"_s, model);
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    ListView1->horizontalHeader()->resizeSection(1, 70);

    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Nový"_s, 2);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Upraviť"_s, 0);
    BitBtn3 = ui::button(this, u"BitBtn3"_s, u"Odstrániť"_s, 1);
    BitBtn4 = ui::button(this, u"BitBtn4"_s, u"&História"_s, 6);
    BitBtn4->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    Button1 = ui::button(this, u"Button1"_s, u"close"_s);
    listview::layOut(this, ListView1, {BitBtn1, BitBtn2, BitBtn3, BitBtn4}, Button1);
    setMinimumSize(360, 260);
    resize(480, 340);

    ui::buttonKeys(this);
    ui::on(BitBtn1, &QPushButton::clicked, this, &TUzivatelia::BitBtn1Click);
    ui::on(BitBtn2, &QPushButton::clicked, this, &TUzivatelia::BitBtn2Click);
    ui::on(BitBtn3, &QPushButton::clicked, this, &TUzivatelia::BitBtn3Click);
    ui::on(BitBtn4, &QPushButton::clicked, this, &TUzivatelia::BitBtn4Click);
    // Escape rejects the dialog, as "close" does.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableBySelection(); });
    enableBySelection();
}

void TUzivatelia::zobraz()
{
    Nacitaj();
    ListView1->setFocus();
    ui::exec(this);
}

void TUzivatelia::Nacitaj()
{
    std::vector<TextRow> rows = user::list(session_.connection());
    model->setRows(std::move(rows));
    enableBySelection();
}

void TUzivatelia::enableBySelection()
{
    // Without the user-management right: no new users, and only the own row.
    BitBtn1->setEnabled(user::newEnabled(session_.CurrentUser));
    const bool enabled = user::rowCommandsEnabled(session_.CurrentUser, selectedId());
    for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4})
        b->setEnabled(enabled);
}

std::optional<int> TUzivatelia::selectedId() const
{
    return listview::selectedId(ListView1);
}

QString TUzivatelia::selectedCaption() const
{
    return listview::selectedCaption(ListView1);
}

void TUzivatelia::openEditor(std::optional<int> id)
{
    listview::visit(ListView1, id, {links_.uzivatel, user::goneMessage, [this] { Nacitaj(); }});
}

void TUzivatelia::BitBtn1Click()
{
    if (BitBtn1->isEnabled())
        openEditor(std::nullopt);
}

void TUzivatelia::BitBtn2Click()
{
    if (const std::optional<int> id = selectedId(); id && BitBtn2->isEnabled())
        openEditor(id);
}

void TUzivatelia::BitBtn3Click()
{
    const std::optional<int> id = selectedId();
    if (!id || !BitBtn3->isEnabled())
        return;
    const QString caption = selectedCaption();
    if (!ui::ask(u"Otázka"_s, user::deleteQuestion(caption)))
        return;
    switch (user::remove(session_, *id, caption)) {
    case user::Removed::Yes:
        break;
    case user::Removed::Gone:
        ui::message(user::goneMessage(caption));
        break;
    case user::Removed::LastManager:
        ui::message(user::lastManagerMessage());
        break;
    case user::Removed::Changed:
        ui::message(RecordEditor::changedMessage());
        break;
    }
    Nacitaj();
}

void TUzivatelia::BitBtn4Click()
{
    if (const std::optional<int> id = selectedId(); id && BitBtn4->isEnabled())
        links_.historia(*id, selectedCaption());
}

} // namespace kalvenor
