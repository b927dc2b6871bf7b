#include "admin/uzivatel.h"

#include "data/chosenbreeder.h"
#include "data/query.h"
#include "session/session.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

TUzivatel::TUzivatel(Session& session, QWidget* parent)
    : RecordEditor(parent, newUser, userSaved), session_(session)
{
    ui::initDialog(this, u"uzivatel"_s, u"Užívateľ"_s, false);

    auto edit = [this](const QString& name, int maxLength, int width) {
        QLineEdit* e = ui::edit(this, name, maxLength);
        e->setMinimumWidth(width);
        textfield::refuseForeignCharacters(e);
        textfield::highlightOnFocus(e);
        return e;
    };
    Edit3 = edit(u"Edit3"_s, 50, 300);
    Edit1 = edit(u"Edit1"_s, 20, 180);
    Edit2 = edit(u"Edit2"_s, 20, 180);
    Edit2->setEchoMode(QLineEdit::Password);
    textfield::starsForPassword(Edit2);
    chovatel = new QComboBox(this);
    chovatel->setObjectName(u"chovatel"_s);
    chovatel->setMaxVisibleItems(20);
    chovatel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chovatel->setMinimumContentsLength(30);
    Label1 = ui::label(this, u"Label1"_s, u"Meno užívateľa"_s);
    Label2 = ui::label(this, u"Label2"_s, u"Prihlasovacie meno"_s);
    Label3 = ui::label(this, u"Label3"_s, u"Heslo"_s);
    Label4 = ui::label(this, u"Label4"_s, u"Chovateľ"_s);
    ui::labelFor(Label1, Edit3);
    ui::labelFor(Label2, Edit1);
    ui::labelFor(Label3, Edit2);
    ui::labelFor(Label4, chovatel);
    aktivny = ui::checkBox(this, u"aktivny"_s, u"Aktívny"_s);
    uziv = ui::checkBox(this, u"uziv"_s, u"Správa užívateľov"_s);
    data = ui::checkBox(this, u"data"_s, u"Spracovanie údajov"_s);
    tlac = ui::checkBox(this, u"tlac"_s, u"Tlač"_s);
    sprava = ui::checkBox(this, u"sprava"_s, u"Číselníky"_s);
    admin = ui::checkBox(this, u"admin"_s, u"Nastavenia"_s);
    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Použiť"_s, 0);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Zrušiť"_s, 1);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumWidth(90);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    const std::pair<QLabel*, QWidget*> rows[] = {
        {Label1, Edit3}, {Label2, Edit1}, {Label3, Edit2}, {Label4, chovatel}};
    int row = 0;
    for (const auto& [l, field] : rows) {
        fields->addWidget(l, row, 0);
        // The short fields keep their width; the name and the breeder take the row.
        if (field == Edit1 || field == Edit2)
            fields->addWidget(field, row, 1, Qt::AlignLeft);
        else
            fields->addWidget(field, row, 1);
        ++row;
    }
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(24);
    QCheckBox* const order[] = {aktivny, uziv, data, tlac, sprava, admin};
    for (int i = 0; i < 6; ++i)
        boxes->addWidget(order[i], i % 3, i / 3);
    boxes->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addSpacing(8);
    top->addLayout(boxes);
    top->addSpacing(8);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget*> tabs = {Edit3, Edit1, Edit2,  chovatel, aktivny, uziv,
                                  data,  tlac,  sprava, admin,    BitBtn1, BitBtn2};
    for (qsizetype i = 1; i < tabs.size(); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);

    // Enter moves on from the display name and the login name; Escape
    // presses "Zrušiť" (the dialog's reject).
    ui::buttonKeys(this);
    connect(Edit3, &QLineEdit::returnPressed, Edit1, [this] { Edit1->setFocus(); });
    connect(Edit1, &QLineEdit::returnPressed, Edit2, [this] { Edit2->setFocus(); });
    ui::on(BitBtn1, &QPushButton::clicked, this, &TUzivatel::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setFirstField(Edit3);
}

bool TUzivatel::FormShow()
{
    const CurrentUserRecord& me = session_.CurrentUser;
    rightsLocked_ = user::rightsLocked(me, recordId());
    uziv->setEnabled(user::userRightBoxEnabled(me) && !rightsLocked_);
    for (QCheckBox* b : {aktivny, data, tlac, sprava, admin})
        b->setEnabled(!rightsLocked_);

    fillBreederChoices();
    userSaved = false;

    user::User u;
    if (!newUser) {
        const std::optional<user::User> found = user::load(session_.connection(), *recordId());
        if (!found)
            return false;
        u = *found;
    }
    loaded_ = u;
    Edit3->setText(u.nazov);
    Edit1->setText(u.meno);
    // A stored password is never shown; left empty, it stays as it is.
    Edit2->clear();
    Edit2->setPlaceholderText(newUser ? QString() : u"bez zmeny"_s);
    const std::pair<QCheckBox*, bool> flags[] = {{aktivny, u.aktivny}, {uziv, u.uziv},
                                                 {data, u.data},       {tlac, u.tlac},
                                                 {sprava, u.sprava},   {admin, u.admin}};
    for (const auto& [box, set] : flags)
        box->setChecked(set);
    chovatel->setCurrentIndex(u.chovatel ? chovatel->findData(*u.chovatel) : -1);
    return true;
}

void TUzivatel::fillBreederChoices()
{
    Query q(session_.connection());
    ui::fillBreeders(chovatel, chosenbreeder::choices(q));
}

user::User TUzivatel::form() const
{
    user::User u;
    u.nazov = Edit3->text();
    u.meno = Edit1->text();
    u.heslo = Edit2->text();
    if (chovatel->currentIndex() >= 0)
        u.chovatel = chovatel->currentData().toInt();
    u.aktivny = aktivny->isChecked();
    u.uziv = uziv->isChecked();
    u.data = data->isChecked();
    u.tlac = tlac->isChecked();
    u.sprava = sprava->isChecked();
    u.admin = admin->isChecked();
    return u;
}

void TUzivatel::BitBtn1Click()
{
    user::User f = form();
    f.stored = loaded_.stored;
    const std::optional<user::Saved> saved = save<user::Saved>([&](bool overwrite) {
        return user::zapis(session_, f, newUser ? std::nullopt : recordId(), !rightsLocked_,
                           overwrite);
    });
    if (!saved)
        return;
    switch (*saved) {
    case user::Saved::NameTaken:
        ui::message(user::nameTakenMessage());
        return;
    case user::Saved::LoginTaken:
        ui::message(user::loginTakenMessage());
        return;
    case user::Saved::LastManager:
        ui::message(user::lastManagerMessage());
        return;
    case user::Saved::BreederGone:
        ui::message(chosenbreeder::goneMessage());
        fillBreederChoices();
        return;
    case user::Saved::Gone:
    case user::Saved::Changed:
        return; // handled by the save
    case user::Saved::Yes:
        userSaved = true;
        accept();
        return;
    }
}

} // namespace kalvenor
