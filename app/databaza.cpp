#include "app/databaza.h"

#include "data/cp1250.h"
#include "resources/icons.h"
#include "session/scramble.h"
#include "session/session.h"
#include "session/settings.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace kalvenor {

Tdatabaza::Tdatabaza(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::initDialog(this, u"databaza"_s, u"Databáza"_s, true);

    auto edit = [this](const QString& name) {
        QLineEdit* e = ui::edit(this, name);
        textfield::refuseForeignCharacters(e);
        return e;
    };
    Label1 = ui::label(this, u"Label1"_s, u"&Server"_s);
    Label2 = ui::label(this, u"Label2"_s, u"&Databáza"_s);
    Label3 = ui::label(this, u"Label3"_s, u"&Meno"_s);
    Label4 = ui::label(this, u"Label4"_s, u"&Heslo"_s);
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit4->setEchoMode(QLineEdit::Password);
    textfield::starsForPassword(Edit4);
    ui::labelFor(Label1, Edit1);
    ui::labelFor(Label2, Edit2);
    ui::labelFor(Label3, Edit3);
    ui::labelFor(Label4, Edit4);
    Edit1->setMinimumWidth(220);
    CheckBox2 = ui::checkBox(this, u"CheckBox2"_s, u"Prekladať kódovú stránku"_s);
    CheckBox3 = ui::checkBox(this, u"CheckBox3"_s, u"Šifrované spojenie (TLS)"_s);
    Label5 = ui::label(this, u"Label5"_s, u"&Certifikačná autorita"_s);
    // A file path may hold any character: no code-page filter here.
    Edit5 = ui::edit(this, u"Edit5"_s);
    Edit5->setPlaceholderText(u"dôveryhodné autority systému"_s);
    ui::labelFor(Label5, Edit5);
    BitBtn3 = ui::button(this, u"BitBtn3"_s, u"Vybrať..."_s);
    BitBtn3->setAccessibleDescription(u"Vybrať súbor certifikačnej autority"_s);
    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Použiť"_s);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Zrušiť"_s);
    Chyba = new QLabel(this);
    Chyba->setObjectName(u"Chyba"_s);
    Chyba->setWordWrap(true);
    Chyba->setTextFormat(Qt::PlainText);
    Chyba->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Chyba->setMaximumWidth(420);
    QPalette red = Chyba->palette();
    red.setColor(QPalette::WindowText, QColor(0x9C, 0x00, 0x06));
    Chyba->setPalette(red);
    Chyba->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(Edit4, 3, 1);
    grid->addWidget(CheckBox2, 4, 1);
    grid->addWidget(CheckBox3, 5, 1);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(Edit5, 1);
    caRow->addWidget(BitBtn3);
    grid->addWidget(Label5, 6, 0);
    grid->addLayout(caRow, 6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Chyba);
    top->addLayout(grid);
    top->addSpacing(8);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, CheckBox3);
    setTabOrder(CheckBox3, Edit5);
    setTabOrder(Edit5, BitBtn3);
    setTabOrder(BitBtn3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, CheckBox2);

    // Escape presses "Zrušiť" (QDialog's reject); Enter in a field does nothing.
    ui::buttonKeys(this);
    ui::on(BitBtn1, &QPushButton::clicked, this, &Tdatabaza::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::on(BitBtn3, &QPushButton::clicked, this, &Tdatabaza::BitBtn3Click);
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { tlsChanged(); });
    tlsChanged();
}

Tdatabaza::~Tdatabaza() = default;

QByteArray Tdatabaza::Encrypt(const QString& text, quint16 key)
{
    return scramble::encrypt(cp1250::encode(text), key);
}

QString Tdatabaza::Decrypt(const QByteArray& scrambled, quint16 key)
{
    return cp1250::decode(scramble::decrypt(scrambled, key));
}

void Tdatabaza::readSettings()
{
    const StoredSettings s = settings::read();
    Edit1->setText(s.server);
    Edit2->setText(s.databaza);
    Edit3->setText(Decrypt(s.meno, scramble::kUserKey));
    Edit4->setText(Decrypt(s.heslo, scramble::kPasswordKey));
    if (s.cp)
        CheckBox2->setChecked(*s.cp);
    CheckBox3->setChecked(s.tls);
    Edit5->setText(s.tlsCa);
    tlsChanged();
}

void Tdatabaza::tlsChanged()
{
    // The authority file counts only for an encrypted connection.
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Edit5, BitBtn3})
        w->setEnabled(CheckBox3->isChecked());
}

void Tdatabaza::BitBtn3Click()
{
    const QString file =
        ui::openFileName(this, u"Certifikáty (*.pem *.crt *.cer);;Všetky súbory (*)"_s);
    if (!file.isEmpty())
        Edit5->setText(file);
}

void Tdatabaza::FormCreate()
{
    readSettings();
    BitBtn1->setIcon(icons::imageList1(0));
    BitBtn2->setIcon(icons::imageList1(1));
    spoj();
}

void Tdatabaza::spoj()
{
    ConnectParams p = ConnectParams::fromServerText(Edit1->text());
    p.database = Edit2->text();
    p.user = Edit3->text();
    p.password = Edit4->text();
    p.tls = CheckBox3->isChecked();
    p.tlsCa = Edit5->text().trimmed();
    session_.spoj(p); // also "SET NAMES cp1250", its failure ignored
}

void Tdatabaza::showEvent(QShowEvent* event)
{
    // What was typed and not stored is discarded each time the dialog opens.
    ui::guard([this] { readSettings(); });
    // After a start-up whose connection failed: why, above the fields.
    Chyba->setText(session_.connectFailed ? session_.connectError : QString());
    Chyba->setVisible(session_.connectFailed && !session_.connectError.isEmpty());
    QDialog::showEvent(event);
}

void Tdatabaza::BitBtn1Click()
{
    StoredSettings s;
    s.server = Edit1->text();
    s.databaza = Edit2->text();
    s.meno = Encrypt(Edit3->text(), scramble::kUserKey);
    s.heslo = Encrypt(Edit4->text(), scramble::kPasswordKey);
    s.cp = CheckBox2->isChecked();
    s.tls = CheckBox3->isChecked();
    s.tlsCa = Edit5->text().trimmed();
    settings::write(s);
    ui::message(u"Pre uplatnenie zmien musíte program znova spustiť."_s);
    accept();
}

} // namespace kalvenor
