#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvenor {

// The login dialog, shown once during start-up.
class Tprihlasenie : public QDialog {
    Q_OBJECT
public:
    explicit Tprihlasenie(QWidget* parent);

    // Shows the dialog modally; returns when it has closed.
    void FormCreate();

    QLabel *Label1, *Label2;
    QLineEdit *Edit1, *Edit2;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
};

} // namespace kalvenor
