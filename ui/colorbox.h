#pragma once

#include "data/colortext.h"

#include <QComboBox>

namespace kalvenor {

// A colour picker: the custom entry first (it opens the colour dialog and
// then holds the colour chosen there), the 16 standard colours, the four
// extended ones and the system colours. Values are Windows colour values.
class ColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorBox(QWidget* parent);

    colortext::WinColor color() const;
    // Selects the entry of that value; a value without one becomes the custom entry's.
    void setColor(colortext::WinColor value);

Q_SIGNALS:
    // The user picked a colour (an entry, or a custom one he confirmed).
    void picked();

private:
    void chosen(int index);
    void setCustom(colortext::WinColor value);

    int previous_ = 1;
};

} // namespace kalvenor
