/*
 * Shows a photo in a sunken frame, scaled down to fit, and gives the photo window and the editor's
 * photo page their shared layout and file dialogs. setPicture stores the picture and asks for a
 * repaint, and paintEvent draws whatever is stored. choose and saveToFile both open their dialogs
 * with filter(). saveToFile checks that a picture is shown before it asks for a name.
 */
#include "register/pictureview.h"

#include "ui/ui.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kalvenor {

PictureView::PictureView(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMinimumSize(120, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setPicture(picture::Picture picture)
{
    picture_ = std::move(picture);
    update();
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QImage& image = picture_.image;
    // A cleared or unreadable picture leaves only the frame painted.
    if (image.isNull())
        return;
    const QRect area = contentsRect();
    QSize size = image.size();
    // Only an image larger than the contents area in either direction is scaled. For example,
    // 800x600 in a 400x400 area becomes 400x300, while 100x80 stays 100x80.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(area.center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
}

namespace photopage {

QBoxLayout* layout(PictureView* view, const QList<QPushButton*>& buttons)
{
    auto* column = new QVBoxLayout;
    column->addStretch();
    int width = 0;
    // The widest caption is measured before any minimum width is set, so that the sizes measured
    // are the buttons' own.
    for (QPushButton* b : buttons)
        width = std::max(width, b->sizeHint().width());
    for (QPushButton* b : buttons) {
        // One width for the column, with room around the widest caption.
        b->setMinimumWidth(width + 16);
        column->addWidget(b);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(view, 1);
    row->addLayout(column);
    return row;
}

QString filter()
{
    // The types the photo readers take; any other file would only be refused.
    return u"Obrázky (*.jpg *.jpeg *.bmp)"_s;
}

QString nothingToSaveMessage()
{
    return u"Nie je zobrazená žiadna fotografia, nie je čo uložiť."_s;
}

std::optional<picture::Picture> choose(QWidget* parent)
{
    const QString name = ui::openFileName(parent, filter());
    // An empty name is the dialog's cancel, and the caller keeps its picture.
    if (name.isEmpty())
        return std::nullopt;
    return picture::readFile(name);
}

void saveToFile(QWidget* parent, const picture::Picture& shown)
{
    if (shown.isNull()) {
        ui::message(nothingToSaveMessage());
        return;
    }
    const QString name = ui::saveFileName(parent, filter());
    // A cancelled dialog or a refused overwrite writes nothing.
    if (name.isEmpty() || !ui::mayReplace(name))
        return;
    picture::writeFile(name, shown);
}

} // namespace photopage
} // namespace kalvenor
