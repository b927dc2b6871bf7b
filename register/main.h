#pragma once

#include <QMainWindow>

#include <array>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kalvenor {

// The main window: the register list and every command.
class TMain : public QMainWindow {
    Q_OBJECT
public:
    TMain();
    ~TMain() override;

    // Main-window state, kept for the whole run.
    QString statusFilter;
    int breederFilter;
    bool listLoaded;
    int searchColumn;
    int sortColumn;
    std::array<bool, 6> sortDescending{};

    // (Re)loads the list with the current filters.
    void nacitaj();
    // The selected row's id_jedinec and number (its first sub-item); none without a selection.
    std::optional<int> selectedId() const;
    QString selectedNumber() const;

    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QPushButton* BitBtn4;
    QLabel* Label10;
    QTableView* ListView1;
    QProgressBar* Gauge1;
    QLabel* Label1;
    QComboBox* chovatel;
    QPushButton* Button5;
    QPushButton *Button1, *Button2, *foto1, *Button4, *BitBtn1, *BitBtn3, *Button3, *BitBtn2;

    QMenu *Ciselniky1, *Nastavenia1;
    QAction *Chovatelia1, *Uzivatelia1;
    QAction *Databaza1, *Zostavy1, *Automatickprideleniepohlav1, *Webdesign1;
    QAction *Oprograme1, *Koniec1;

protected:
    bool event(QEvent* event) override;

private:
    void FormActivate();
    void exitPath();
    void enableBySelection();
    void Databaza1Click();

    bool exitPathTaken_ = false;
};

} // namespace kalvenor
