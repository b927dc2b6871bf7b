#include "register/pictureview.h"

#include "ui/ui.h"

#include <QBoxLayout>
#include <QImageReader>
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
    if (image.isNull())
        return;
    const QRect area = contentsRect();
    QSize size = image.size();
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

QString openFilter()
{
    // Every type the toolkit reads, as one choice and one by one.
    QStringList all, single;
    QString jpegPatterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        all << u"*."_s + suffix;
        if (suffix == u"jpg"_s || suffix == u"jpeg"_s) {
            jpegPatterns += (jpegPatterns.isEmpty() ? u""_s : u" "_s) + u"*."_s + suffix;
            continue;
        }
        single << suffix.toUpper() + u" (*."_s + suffix + u")"_s;
    }
    if (!jpegPatterns.isEmpty())
        single.prepend(u"JPEG ("_s + jpegPatterns + u")"_s);
    return u"Všetky obrázky ("_s + all.join(u' ') + u");;"_s + single.join(u";;"_s);
}

QString saveFilter()
{
    return u"Obrázky (*.jpg *.jpeg *.bmp)"_s;
}

QString nothingToSaveMessage()
{
    return u"Nie je zobrazená žiadna fotografia, nie je čo uložiť."_s;
}

std::optional<picture::Picture> choose(QWidget* parent)
{
    const QString name = ui::openFileName(parent, openFilter());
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
    const QString name = ui::saveFileName(parent, saveFilter());
    if (name.isEmpty())
        return;
    picture::writeFile(name, shown);
}

} // namespace photopage
} // namespace kalvenor
