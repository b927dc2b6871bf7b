#pragma once

#include "session/webdesign.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kalvenor {

class ColorBox;

// How the published web site looks: title, encoding, font and five colours.
// The entries are read from the user's settings when the window is made and
// stored there whenever it closes; a colour counts as chosen only once the
// user picked it.
class Twebdesign : public QDialog {
    Q_OBJECT
public:
    explicit Twebdesign(QWidget* parent);

    // The encodings offered, exactly as the program names them.
    static QStringList encodings();
    static QStringList fonts();

    // The entries as shown, and shown from stored ones.
    WebDesign design() const;
    void setDesign(const WebDesign& design);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ComboBox2Change(const QString& name);

    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    std::array<ColorBox*, 5> colorBoxes;
    std::array<bool, 5> colorSet_{};
    QComboBox* ComboBox2;
};

} // namespace kalvenor
