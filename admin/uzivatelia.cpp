#include "admin/uzivatelia.h"

#include "admin/rowsmodel.h"
#include "admin/users.h"
#include "session/session.h"
#include "ui/recordeditor.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kalvenor {

TUzivatelia::TUzivatelia(Session& session, Links links, QWidget* parent)
    : RecordList(parent, u"uzivatelia"_s, u"Užívatelia"_s), session_(session),
      links_(std::move(links))
{
    model = new TextRowsModel(u"Užívateľ"_s, u"Aktívny"_s, this);
    BitBtn4 = ui::button(this, u"BitBtn4"_s, u"&História"_s, 6);
    BitBtn4->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    ui::on(BitBtn4, &QPushButton::clicked, this, &TUzivatelia::BitBtn4Click);
    setUp(model, {BitBtn4}, {360, 260}, {480, 340});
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

QString TUzivatelia::goneMessage(const QString& caption) const
{
    return user::goneMessage(caption);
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
