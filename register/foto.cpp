#include "register/foto.h"

#include "picture/photo.h"
#include "register/individual.h"
#include "session/session.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

constexpr QSize kClientSize(554, 384);

} // namespace

TFoto::TFoto(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), query_(session.connection())
{
    setObjectName(u"foto"_s);
    setWindowTitle(u"Foto"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ui::whiteBackground(this);

    Image1 = new PictureView(this);
    Image1->setObjectName(u"Image1"_s);
    ui::nameForAccessibility(Image1);
    BitBtn5 = ui::button(this, u"BitBtn5"_s, u"Uložiť do súboru"_s, 9);
    BitBtn4 = ui::button(this, u"BitBtn4"_s, u"Vymazať"_s, 1);
    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Zmeniť"_s, 2);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Uložiť"_s, 0);
    BitBtn3 = ui::button(this, u"BitBtn3"_s, u"Zrušiť"_s, 1);
    setLayout(photopage::layout(Image1, {BitBtn5, BitBtn4, BitBtn1, BitBtn2, BitBtn3}));

    // The initial client size is also the minimum one.
    setMinimumSize(kClientSize);
    resize(kClientSize);

    const QList<QWidget*> order = {BitBtn5, BitBtn4, BitBtn1, BitBtn2, BitBtn3};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Escape is the dialog's own reject: "Zrušiť".
    ui::buttonKeys(this);

    ui::on(BitBtn5, &QPushButton::clicked, this,
           [this] { photopage::saveToFile(this, Image1->picture()); });
    ui::on(BitBtn4, &QPushButton::clicked, this, &TFoto::BitBtn4Click);
    ui::on(BitBtn1, &QPushButton::clicked, this, &TFoto::BitBtn1Click);
    ui::on(BitBtn2, &QPushButton::clicked, this, &TFoto::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

EditResult TFoto::foto(int id)
{
    id_ = id;
    result_ = EditResult::Unchanged;
    if (!FormShow())
        return EditResult::Gone;
    BitBtn1->setFocus();
    ui::exec(this);
    return result_;
}

bool TFoto::FormShow()
{
    Image1->clear();
    BitBtn2->setEnabled(false);
    if (!individual::openPhotoRow(query_, id_))
        return false;
    Image1->setPicture(picture::fromStored(query_.blob(u"foto")));
    return true;
}

void TFoto::done(int result)
{
    Image1->clear();
    query_.close();
    QDialog::done(result);
}

void TFoto::BitBtn1Click()
{
    std::optional<picture::Picture> read = photopage::choose(this);
    if (!read)
        return;
    // Both are made before anything changes: a picture that fails here leaves
    // the waiting ones as they were.
    individual::putPhoto(query_, storedPhoto(read->image));
    Image1->setPicture(std::move(*read));
    BitBtn2->setEnabled(true);
}

void TFoto::BitBtn2Click()
{
    if (!individual::storePhotoRow(session_.connection(), query_, id_)) {
        result_ = EditResult::Gone;
        reject();
        return;
    }
    result_ = EditResult::Saved;
    accept();
}

void TFoto::BitBtn4Click()
{
    if (!individual::removePhoto(session_.connection(), id_)) {
        result_ = EditResult::Gone;
        reject();
        return;
    }
    result_ = EditResult::Saved;
    accept();
}

} // namespace kalvenor
