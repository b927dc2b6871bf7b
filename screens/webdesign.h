#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kalvenor {

class ColorBox;

// How a web page should look: title, encoding, font and five colours. The
// entries last for the run only; nothing stores or reads them.
class Twebdesign : public QDialog {
    Q_OBJECT
public:
    explicit Twebdesign(QWidget* parent);

    // The encodings offered, exactly as the program names them.
    static QStringList encodings();
    static QStringList fonts();

private:
    void ComboBox2Change(const QString& name);

    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    std::array<ColorBox*, 5> colorBoxes;
    QComboBox* ComboBox2;
};

} // namespace kalvenor
