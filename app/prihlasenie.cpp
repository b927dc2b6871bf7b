#include "app/prihlasenie.h"

#include "session/hostinfo.h"
#include "session/session.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

Tprihlasenie::Tprihlasenie(Session& session, Results results, QWidget* parent)
    : QDialog(parent), session_(session), results_(std::move(results))
{
    ui::initDialog(this, u"prihlasenie"_s, u"Prihlásenie"_s, true);

    auto* picture = new QLabel(this);
    picture->setObjectName(u"Image1"_s);
    picture->setPixmap(loginPicture(devicePixelRatioF()));
    picture->setAccessibleName(u"Kalvenor"_s);

    auto* title =
        new QLabel(u"<b>Kalvenor</b><br><span style='color:#555'>Plemenná kniha</span>"_s, this);
    Label1 = ui::label(this, u"Label1"_s, u"&Meno"_s);
    Label2 = ui::label(this, u"Label2"_s, u"&Heslo"_s);
    Edit1 = ui::edit(this, u"Edit1"_s, 20);
    Edit2 = ui::edit(this, u"Edit2"_s, 20);
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setMinimumWidth(180);
        textfield::refuseForeignCharacters(e);
    }
    Edit2->setEchoMode(QLineEdit::Password);
    textfield::starsForPassword(Edit2);
    ui::labelFor(Label1, Edit1);
    ui::labelFor(Label2, Edit2);
    Button1 = ui::button(this, u"Button1"_s, u"OK"_s);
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
    // There is no cancel button: only the close box closes the dialog.
    ui::buttonKeys(this);
    ui::escapeDoesNothing(this);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit2->setFocus(); });
    connect(Edit2, &QLineEdit::returnPressed, Button1, &QPushButton::click);
    ui::on(Button1, &QPushButton::clicked, this, &Tprihlasenie::Button1Click);
}

void Tprihlasenie::FormCreate()
{
    ui::exec(this);
}

void Tprihlasenie::showEvent(QShowEvent* event)
{
    Edit1->clear();
    Edit2->clear();
    session_.CurrentUser.loggedIn = false;
    QDialog::showEvent(event);
    // Centred on the desktop, not on the (hidden) main window.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    Edit1->setFocus();
}

void Tprihlasenie::Button1Click()
{
    const auto user = authenticate(session_.connection(), Edit1->text(), Edit2->text());
    const CurrentUserRecord& current = session_.CurrentUser;
    if (user) {
        session_.loginSucceeded(*user);
        results_.rights(*user);
        session_.zapis(loginAuditText(hostinfo::computerName(), hostinfo::networkAddress(),
                                      hostinfo::accountName()));
        results_.status(current.userName);
    } else {
        session_.loginFailed();
    }
    if (!current.loggedIn)
        ui::message(u"Nesprávne prihlásenie !"_s);
    if (current.failedLogins > 2)
        reject();
    if (current.loggedIn)
        accept();
}

} // namespace kalvenor
