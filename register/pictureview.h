#pragma once

#include "picture/picture.h"

#include <QFrame>
#include <QImage>
#include <QList>

#include <optional>

class QBoxLayout;
class QPushButton;

namespace kalvenor {

// An image view that centres its picture and shrinks it proportionally to fit;
// a smaller picture keeps its size. It holds the picture with the file bytes
// it was read from, so the shown picture can be written back unchanged.
class PictureView : public QFrame {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    void setPicture(picture::Picture picture);
    const picture::Picture& picture() const { return picture_; }
    const QImage& image() const { return picture_.image; }
    void clear() { setPicture({}); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    picture::Picture picture_;
};

// What the photo window and the editor's photo page share.
namespace photopage {

// The view at the left, filling what the window gives, and the buttons stacked
// at the right from top to bottom, kept at the bottom.
QBoxLayout* layout(PictureView* view, const QList<QPushButton*>& buttons);

// "Zmeniť": the picture-open dialog (JPEG and bitmap files), then the chosen file read as a photo;
// none when the dialog was cancelled. A file that cannot be read throws, so nothing the caller
// holds changes.
std::optional<picture::Picture> choose(QWidget* parent);

// "Uložiť do súboru": the picture-save dialog, a question before a file that
// exists is replaced, then the shown picture written to the name as chosen. With no picture shown
// it says there is nothing to save.
void saveToFile(QWidget* parent, const picture::Picture& shown);

// The filter of both dialogs.
QString filter();
QString nothingToSaveMessage();

} // namespace photopage
} // namespace kalvenor
