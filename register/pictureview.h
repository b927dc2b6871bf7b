#pragma once

#include <QFrame>
#include <QImage>

namespace kalvenor {

// An image view that centres its picture and shrinks it proportionally to fit;
// a smaller picture keeps its size.
class PictureView : public QFrame {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void clear() { setPicture(QImage()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

} // namespace kalvenor
