/*
 * Builds the breeder editor dialog and runs its cycle of opening, checking and saving. At each
 * opening FormShow fills the fields, either empty or from breeder::load, and keeps the loaded
 * Breeder so its StoredValues snapshot goes with the later save. "Použiť" reads the fields back
 * and lets breeder::check refuse them. It then saves through RecordEditor::save with
 * breeder::zapis; only Yes closes the dialog with accept.
 */
#include "admin/chovatel.h"

#include "session/session.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

constexpr int kFieldLength = 50;

} // namespace

Tchovatel::Tchovatel(Session& session, QWidget* parent)
    : RecordEditor(parent, newBreeder, breederSaved), session_(session)
{
    ui::initDialog(this, u"chovatel"_s, u"Chovateľ"_s, false);

    // Gives each of the three line edits the same width, character filter and highlighting on
    // focus.
    auto edit = [this](const QString& name) {
        QLineEdit* e = ui::edit(this, name, kFieldLength);
        e->setMinimumWidth(320);
        textfield::refuseForeignCharacters(e);
        textfield::highlightOnFocus(e);
        return e;
    };
    nazov = edit(u"nazov"_s);
    adresa = edit(u"adresa"_s);
    adresa1 = edit(u"adresa1"_s);
    ui::nameForAccessibility(adresa1); // the one label names the first line
    popis = new textfield::Memo(this);
    popis->setObjectName(u"popis"_s);
    // Tab leaves the memo instead of inserting a tab character, so the tab order set below also
    // passes through it.
    popis->setTabChangesFocus(true);
    textfield::highlightOnFocus(popis);
    Label1 = ui::label(this, u"Label1"_s, u"Názov"_s);
    Label2 = ui::label(this, u"Label2"_s, u"Adresa"_s);
    Label3 = ui::label(this, u"Label3"_s, u"Popis"_s);
    ui::labelFor(Label1, nazov);
    ui::labelFor(Label2, adresa);
    ui::labelFor(Label3, popis);
    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Použiť"_s, 0);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Zrušiť"_s, 1);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumWidth(90);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(nazov, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(adresa, 1, 1);
    // The second address line has no label of its own in column 0; "Adresa" stands above both
    // lines.
    fields->addWidget(adresa1, 2, 1);
    fields->addWidget(Label3, 3, 0, Qt::AlignTop);
    fields->addWidget(popis, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addSpacing(6);
    top->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized by the user.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order follows the fields from top to bottom, then the two buttons from left to
    // right.
    setTabOrder(nazov, adresa);
    setTabOrder(adresa, adresa1);
    setTabOrder(adresa1, popis);
    setTabOrder(popis, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // Escape presses "Zrušiť" (the dialog's reject); Enter in a field does nothing.
    ui::buttonKeys(this);
    ui::on(BitBtn1, &QPushButton::clicked, this, &Tchovatel::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setFirstField(nazov);
}

bool Tchovatel::FormShow()
{
    // Reset at each opening so a save during an earlier visit does not make this visit reload the
    // list.
    breederSaved = false;
    breeder::Breeder b;
    if (!newBreeder) {
        const std::optional<breeder::Breeder> found =
            breeder::load(session_.connection(), *recordId());
        if (!found)
            return false;
        b = *found;
    }
    // For a new breeder loaded_ holds an empty Breeder; zapis does not use its snapshot when there
    // is no id.
    loaded_ = b;
    nazov->setText(b.nazov);
    adresa->setText(b.adresa);
    adresa1->setText(b.adresa1);
    textfield::setMemoText(popis, b.popis);
    return true;
}

breeder::Breeder Tchovatel::form() const
{
    breeder::Breeder b;
    b.nazov = nazov->text();
    b.adresa = adresa->text();
    b.adresa1 = adresa1->text();
    b.popis = textfield::memoText(popis);
    return b;
}

void Tchovatel::BitBtn1Click()
{
    const breeder::Breeder f = form();
    if (const std::optional<QString> refusal = breeder::check(f)) {
        ui::message(*refusal);
        return;
    }
    // Set before the duplicate check: a refused name still makes the list reload.
    breederSaved = true;
    // form() builds a Breeder without a snapshot, so the lambda attaches loaded_.stored before
    // each call; save passes in the overwrite flag.
    const std::optional<breeder::Saved> saved = save<breeder::Saved>([&](bool overwrite) {
        breeder::Breeder b = f;
        b.stored = loaded_.stored;
        // A new breeder passes no id, which makes zapis insert instead of update.
        return breeder::zapis(session_, b, newBreeder ? std::nullopt : recordId(), overwrite);
    });
    // Only Yes closes the dialog; NameTaken shows its message, and any other value leaves the
    // dialog open as far as this code goes.
    if (saved == breeder::Saved::NameTaken)
        ui::message(breeder::nameTakenMessage());
    else if (saved == breeder::Saved::Yes)
        accept();
}

} // namespace kalvenor
