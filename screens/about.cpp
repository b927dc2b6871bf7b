#include "screens/about.h"

#include "resources/icons.h"
#include "screens/version.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// The small picture above the labels: the program's ledger in its colours.
QPixmap aboutPicture(qreal dpr)
{
    const QSize size(48, 48);
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x4E, 0x79));
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 6, 6);
    p.setBrush(QColor(0xF4, 0xF1, 0xE8));
    p.drawRoundedRect(QRectF(12, 9, 24, 30), 2, 2);
    p.setPen(QPen(QColor(0x9E, 0xB5, 0xCC), 2));
    for (int y = 16; y <= 32; y += 6)
        p.drawLine(QPointF(16, y), QPointF(32, y));
    return pm;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    ui::initDialog(this, u"AboutBox"_s, u"AboutBox"_s, true);

    auto* picture = new QLabel(this);
    picture->setObjectName(u"ProgramIcon"_s);
    picture->setPixmap(aboutPicture(devicePixelRatioF()));
    picture->setAccessibleName(u"Kalvenor"_s);

    auto caption = [this](const QString& name, const QString& text) {
        return ui::label(this, name, text);
    };
    QLabel* productCaption = caption(u"Label1"_s, u"Product Name"_s);
    QLabel* product = caption(u"ProductName"_s, u"Kalvenor"_s);
    QLabel* versionCaption = caption(u"Label4"_s, u"Version"_s);
    Label5 = caption(u"Label5"_s, u"1.0.0.1"_s);
    QLabel* developmentCaption = caption(u"Label3"_s, u"Development"_s);
    QLabel* developer = caption(u"Label6"_s, developerName());
    Label7 = caption(u"Label7"_s, developerAddress());
    QPalette navy = Label7->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label7->setPalette(navy);
    Label7->setCursor(Qt::PointingHandCursor);
    Label7->setToolTip(u"Napísať e-mail"_s);
    // Reachable without a mouse too: Tab stops at it, Enter or Space opens the mail.
    Label7->setFocusPolicy(Qt::StrongFocus);
    Label7->setAccessibleDescription(u"Napísať e-mail"_s);
    Label7->installEventFilter(this);
    for (QLabel* l : {product, Label5, developer})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"OK"_s, 0);
    BitBtn1->setMinimumWidth(90);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->addWidget(productCaption, 0, 0);
    grid->addWidget(product, 0, 1);
    grid->addWidget(versionCaption, 1, 0);
    grid->addWidget(Label5, 1, 1);
    grid->addWidget(developmentCaption, 2, 0);
    grid->addWidget(developer, 2, 1);
    grid->addWidget(Label7, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    auto* top = new QVBoxLayout(this);
    top->addWidget(picture, 0, Qt::AlignHCenter);
    top->addSpacing(8);
    top->addLayout(grid);
    top->addSpacing(12);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    ui::buttonKeys(this);
    // "OK" is also the Escape key.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

QString TAboutBox::developerName()
{
    return u"Tím vývoja Kalvenor"_s;
}

QString TAboutBox::developerAddress()
{
    return u"kalvenor@example.org"_s;
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Set before the box is first drawn, so its initial text is never seen.
    Label5->setText(screens::programVersion());
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    BitBtn1->setFocus();
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label7) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ui::guard([this] { Label7Click(); });
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                ui::guard([this] { Label7Click(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::Label7Click()
{
    // The mail program's answer is not awaited; without one nothing happens.
    QDesktopServices::openUrl(
        QUrl(u"mailto:"_s + Label7->text() + u"?subject="_s + u"Kalvenor"_s, QUrl::TolerantMode));
}

} // namespace kalvenor
