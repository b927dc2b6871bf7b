#include "app/prihlasenie.h"

#include "app/currentuser.h"
#include "app/databaza.h"
#include "app/hostinfo.h"
#include "app/login.h"
#include "app/rights.h"
#include "app/screens.h"
#include "app/textfield.h"
#include "app/ui.h"
#include "register/main.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// The picture at the dialog's left: a key over a ledger, drawn in the program's colours.
QPixmap loginPicture(qreal dpr)
{
    const QSize size(96, 120);
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    g.setColorAt(1, QColor(0x2E, 0x75, 0xB6));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 4, 88, 112), 8, 8);
    // Ledger.
    p.setBrush(QColor(0xF4, 0xF1, 0xE8));
    p.drawRoundedRect(QRectF(20, 22, 56, 70), 3, 3);
    p.setPen(QPen(QColor(0x9E, 0xB5, 0xCC), 2));
    for (int y = 36; y <= 80; y += 11)
        p.drawLine(QPointF(28, y), QPointF(68, y));
    // Key.
    p.setPen(QPen(QColor(0xC9, 0x9A, 0x2E), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(38, 96), 9, 9);
    p.drawLine(QPointF(46, 92), QPointF(76, 78));
    p.drawLine(QPointF(68, 82), QPointF(72, 90));
    p.drawLine(QPointF(74, 79), QPointF(78, 86));
    return pm;
}

} // namespace

Tprihlasenie::Tprihlasenie(QWidget* parent) : QDialog(parent)
{
    ui::initDialog(this, u"prihlasenie"_s, u"Prihlásenie"_s, true);

    auto* picture = new QLabel(this);
    picture->setObjectName(u"Image1"_s);
    picture->setPixmap(loginPicture(devicePixelRatioF()));
    picture->setAccessibleName(u"Kalvenor"_s);

    auto* title =
        new QLabel(u"<b>Kalvenor</b><br><span style='color:#555'>Plemenná kniha</span>"_s, this);
    Label1 = new QLabel(u"&Meno"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(u"&Heslo"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setMaxLength(20);
        e->setMinimumWidth(180);
        textfield::refuseForeignCharacters(e);
    }
    Edit2->setEchoMode(QLineEdit::Password);
    textfield::starsForPassword(Edit2);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setMinimumWidth(90);

    auto* form = new QGridLayout;
    form->addWidget(title, 0, 0, 1, 2);
    form->setRowMinimumHeight(1, 8);
    form->addWidget(Label1, 2, 0);
    form->addWidget(Edit1, 2, 1);
    form->addWidget(Label2, 3, 0);
    form->addWidget(Edit2, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    form->addLayout(buttons, 4, 0, 1, 2);
    form->setRowStretch(5, 1);
    auto* top = new QHBoxLayout(this);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(form);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);

    // Enter in the name only moves on; Enter in the password presses "OK".
    ui::noDefaultButton(this);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit2->setFocus(); });
    connect(Edit2, &QLineEdit::returnPressed, Button1, &QPushButton::click);
    ui::onClick(Button1, this, &Tprihlasenie::Button1Click);
}

void Tprihlasenie::FormCreate()
{
    exec();
}

void Tprihlasenie::showEvent(QShowEvent* event)
{
    Edit1->clear();
    Edit2->clear();
    CurrentUser.loggedIn = false;
    QDialog::showEvent(event);
    // Centred on the desktop, not on the (hidden) main window.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    Edit1->setFocus();
}

void Tprihlasenie::Button1Click()
{
    const auto user = authenticate(db(), Edit1->text(), Edit2->text());
    TMain* main = screens().Main.get();
    if (user) {
        CurrentUser.loggedIn = true;
        CurrentUser.userName = user->userName;
        CurrentUser.userId = user->userId;
        main->breederFilter = user->breeder;
        main->Nastavenia1->menuAction()->setEnabled(rights::settingsMenu(*user));
        CurrentUser.canManageUsers = user->uziv;
        CurrentUser.canPrint = user->tlac;
        CurrentUser.canEditData = user->data;
        main->Automatickprideleniepohlav1->setEnabled(rights::autoSexMenu(*user));
        CurrentUser.failedLogins = 0;
        screens().databaza->zapis(loginAuditText(
            hostinfo::computerName(), hostinfo::networkAddress(), hostinfo::accountName()));
        main->Label10->setText(u"prihlásený  :  "_s + CurrentUser.userName + u"   "_s);
    } else {
        ++CurrentUser.failedLogins;
        CurrentUser.loggedIn = false;
        CurrentUser.userName.clear();
        CurrentUser.userId = -1;
    }
    if (!CurrentUser.loggedIn)
        ui::message(u"Nesprávne prihlásenie !"_s);
    if (CurrentUser.failedLogins > 2)
        reject();
    if (CurrentUser.loggedIn)
        accept();
}

} // namespace kalvenor
