#pragma once

#include "reports/settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kalvenor {

class ColorBox;
class OutputSystem;
class Session;
class Ttlac;

namespace ui {
class RadioGroup;
}

// The report settings of the logged-in user.
class TZostavy : public QDialog {
    Q_OBJECT
public:
    // The screen owns the chart runs; they deliver through the shared output
    // system and ask for a destination with the output dialog.
    TZostavy(Session& session, OutputSystem& output, Ttlac& tlac, QWidget* parent);

    // "Nastavenia > Zostavy": loads the user's settings and shows the screen modally.
    void zostavy();

    // What the screen shows.
    reportsettings::Shown shown() const;

private:
    void FormShow();
    void showSettings(const reportsettings::Shown& s);
    void BitBtn1Click();

    Session& session_;
    OutputSystem& output_;
    Ttlac& tlac_;
    QCheckBox *pchovatel, *pjedincov;
    ui::RadioGroup* RadioGroup1;
    std::array<QLabel*, 5> labels_;
    std::array<ColorBox*, 5> ColorBoxes;
    QLabel* Image1;
    QPushButton *BitBtn1, *BitBtn2;
};

} // namespace kalvenor
