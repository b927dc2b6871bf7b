/*
 * Runs the breeders list window. nacitaj loads breeder::list into the TextRowsModel, and the
 * selection together with the user's rights decides whether the change and delete buttons work. A
 * delete first counts the breeder's individuals and asks the user, then calls breeder::remove,
 * reports any refusal, and reloads the list whatever the outcome.
 */
#include "admin/chovatelia.h"

#include "admin/breeders.h"
#include "admin/rowsmodel.h"
#include "data/query.h"
#include "session/rights.h"
#include "session/session.h"
#include "ui/recordeditor.h"
#include "ui/ui.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kalvenor {

Tchovatelia::Tchovatelia(Session& session, Links links, QWidget* parent)
    : RecordList(parent, u"chovatelia"_s, u"Chovatelia"_s), session_(session),
      links_(std::move(links))
{
    // Two columns, the caption and the count; the count is right-aligned.
    model = new TextRowsModel(u"Chovateľ"_s, u"počet"_s, this);
    model->setAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    setUp(model, {}, {360, 240}, {540, 360});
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

QString Tchovatelia::goneMessage(const QString& caption) const
{
    return breeder::goneMessage(caption);
}

void Tchovatelia::BitBtn3Click()
{
    const std::optional<int> id = selectedId();
    if (!id || !BitBtn3->isEnabled())
        return;
    const QString caption = selectedCaption();
    {
        Query count(session_.connection());
        // This count lets the message appear before the question; remove counts again under a
        // lock, because an individual may be saved in between.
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
    // The reload after every outcome makes the list show a deleted or changed row as it now
    // stands.
    nacitaj();
}

} // namespace kalvenor
