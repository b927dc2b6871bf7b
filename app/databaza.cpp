#include "app/databaza.h"

#include "app/audit.h"
#include "app/currentuser.h"
#include "app/scramble.h"
#include "app/settings.h"
#include "app/textfield.h"
#include "app/ui.h"
#include "data/cp1250.h"
#include "resources/icons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

Tdatabaza::Tdatabaza(QWidget* parent) : QDialog(parent)
{
    ui::initDialog(this, u"databaza"_s, u"Databáza"_s, true);

    auto label = [this](const char16_t* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromUtf16(name));
        return l;
    };
    auto edit = [this](const char16_t* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf16(name));
        textfield::refuseForeignCharacters(e);
        return e;
    };
    Label1 = label(u"Label1", u"&Server"_s);
    Label2 = label(u"Label2", u"&Databáza"_s);
    Label3 = label(u"Label3", u"&Meno"_s);
    Label4 = label(u"Label4", u"&Heslo"_s);
    Edit1 = edit(u"Edit1");
    Edit2 = edit(u"Edit2");
    Edit3 = edit(u"Edit3");
    Edit4 = edit(u"Edit4");
    Edit4->setEchoMode(QLineEdit::Password);
    textfield::starsForPassword(Edit4);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);
    Label4->setBuddy(Edit4);
    Edit1->setMinimumWidth(220);
    CheckBox2 = new QCheckBox(u"Prekladať kódovú stránku"_s, this);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    BitBtn1 = new QPushButton(u"Použiť"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"Zrušiť"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);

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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addSpacing(8);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, CheckBox2);

    ui::noDefaultButton(this); // Escape closes (QDialog's reject); Enter does nothing
    ui::onClick(BitBtn1, this, &Tdatabaza::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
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
    ZConnection1.disconnect();
    ConnectParams p = ConnectParams::fromServerText(Edit1->text());
    p.database = Edit2->text();
    p.user = Edit3->text();
    p.password = Edit4->text();
    try {
        ZConnection1.connect(p); // also "SET NAMES cp1250", its failure ignored
        connectFailed = false;
    } catch (const std::exception&) {
        connectFailed = true;
    }
}

void Tdatabaza::showEvent(QShowEvent* event)
{
    // What was typed and not stored is discarded each time the dialog opens.
    ui::guard([this] { readSettings(); });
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
    settings::write(s);
    ui::message(u"Pre uplatnenie zmien musíte program znova spustiť."_s);
    accept();
}

void Tdatabaza::zapis(const QString& akcia)
{
    kalvenor::zapis(ZConnection1, CurrentUser.userId, akcia);
}

} // namespace kalvenor
