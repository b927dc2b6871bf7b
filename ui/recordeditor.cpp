#include "ui/recordeditor.h"

#include "ui/ui.h"

#include <QLayout>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace kalvenor {

RecordEditor::RecordEditor(QWidget* parent, bool& isNew, bool& saved)
    : QDialog(parent), isNew_(isNew), saved_(saved)
{}

EditResult RecordEditor::edit(std::optional<int> id)
{
    id_ = id;
    isNew_ = !id;
    saved_ = false;
    gone_ = false;
    if (!FormShow()) {
        isNew_ = false;
        return EditResult::Gone;
    }
    ui::exec(this);
    if (gone_)
        return EditResult::Gone;
    return saved_ ? EditResult::Saved : EditResult::Unchanged;
}

void RecordEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && firstField_) {
        firstField_->setFocus();
        // What the opening showed or hid is placed before the window is drawn.
        layout()->activate();
    }
}

void RecordEditor::done(int result)
{
    isNew_ = false;
    QDialog::done(result);
}

void RecordEditor::closeGone()
{
    gone_ = true;
    reject();
}

QString RecordEditor::changedMessage()
{
    return u"Záznam medzitým zmenil iný užívateľ."_s;
}

QStringList RecordEditor::changedAnswers()
{
    return {u"Načítať aktuálne údaje"_s, u"Prepísať"_s, u"Zrušiť"_s};
}

RecordEditor::Change RecordEditor::askAboutChange()
{
    switch (ui::choose(u"Otázka"_s, changedMessage(), changedAnswers())) {
    case 0:
        return Change::Reload;
    case 1:
        return Change::Overwrite;
    default:
        return Change::Back;
    }
}

void RecordEditor::reloadStored()
{
    if (!FormShow()) {
        closeGone();
        return;
    }
    // The list shows what another workstation stored.
    saved_ = true;
}

} // namespace kalvenor
