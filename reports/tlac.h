#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kalvenor {

class OutputSystem;

namespace ui {
class RadioGroup;
}

// The output destination dialog: preview, a printer with copies, or a file.
// Its choice, copy count and file name stay from one opening to the next.
class Ttlac : public QDialog {
    Q_OBJECT
public:
    Ttlac(OutputSystem& output, QWidget* parent);

    // Shows the dialog modally; returns outputConfirmed.
    bool choose();
    // False at every opening; true once a destination was confirmed with "OK".
    bool outputConfirmed = false;

private:
    void FormShow();
    void RadioGroup1Click();
    void Button1Click();
    void chooseFile(int item);

    OutputSystem& output_;
    ui::RadioGroup* RadioGroup1;
    QLabel *Label1, *Label2;
    QComboBox* ComboBox1;
    QSpinBox* UpDown1;
    QLineEdit* Edit1; // the copy count's text, inside UpDown1
    QPushButton *Button1, *Button2;
    QString fileName_; // the save dialog's last name
};

} // namespace kalvenor
