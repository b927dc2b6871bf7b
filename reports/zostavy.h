#pragma once

#include "reports/chart.h"
#include "reports/engine/project.h"
#include "reports/reportsettings.h"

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

namespace pedigree {
class Source;
}

namespace ui {
class RadioGroup;
}

// The report settings of the logged-in user.
class TZostavy : public QDialog {
    Q_OBJECT
public:
    // The screen owns the chart runs; they deliver through the shared output
    // system and ask for a destination with the output dialog. The charts'
    // figures and marks come from the program's pedigree (none without one).
    TZostavy(Session& session, OutputSystem& output, Ttlac& tlac, pedigree::Source* pedigree,
             QWidget* parent);

    // "Nastavenia > Zostavy": loads the user's settings and shows the screen
    // modally; settings that cannot be read throw and the screen stays closed.
    void zostavy();

    // What the screen shows.
    reportsettings::Shown shown() const;

    // The pedigree chart of an individual from "kalvenor.rav" next to the
    // program: to the preview at once, or where the output dialog says.
    void kalvenor(int id, bool preview);
    // The same chart from "kalvenor1.rav" with the individual's photo in
    // "Image1"; a photo that cannot be shown leaves the picture empty.
    void kalvenor1(int id, bool preview);
    // The chart of a planned offspring of two individuals (ids), its windows
    // over `over`.
    void skusobnyKalvenor(int otec, int matka, bool preview, QWidget* over);

private:
    void FormShow();
    void showSettings(const reportsettings::Shown& s);
    void BitBtn1Click();
    void runChart(const QString& file, const chart::Subject& subject, bool preview,
                  chart::Photo photo, QWidget* over);
    // The pedigree's line and marks, from a pedigree that has what the chart
    // read; false when the user cancelled the wait for it.
    bool annotate(const chart::Subject& subject, const chart::Ancestors& read, QWidget* over);

    Session& session_;
    OutputSystem& output_;
    Ttlac& tlac_;
    pedigree::Source* pedigree_;
    engine::Project RvProject1;
    QCheckBox *pchovatel, *pjedincov;
    ui::RadioGroup* RadioGroup1;
    std::array<QLabel*, 5> labels_;
    std::array<ColorBox*, 5> ColorBoxes;
    QLabel* Image1;
    QPushButton *BitBtn1, *BitBtn2;
};

} // namespace kalvenor
