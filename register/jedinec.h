#pragma once

#include <QDialog>

namespace kalvenor {

// The individual editor (being built).
class Tjedinec : public QDialog {
    Q_OBJECT
public:
    explicit Tjedinec(QWidget* parent);
};

} // namespace kalvenor
