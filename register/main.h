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

class IndividualListModel;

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

    IndividualListModel* model;

    QMenu *Ciselniky1, *Nastavenia1;
    QAction *Chovatelia1, *Uzivatelia1;
    QAction *Databaza1, *Zostavy1, *Automatickprideleniepohlav1, *Webdesign1;
    QAction *Oprograme1, *Koniec1;

    // Commands, also for the quick search and the tests.
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void BitBtn4Click();
    void ListView1DblClick();
    void ListView1ColumnClick(int column);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void exitPath();
    void enableBySelection();
    void enableByContents();
    void fillBreeders();
    void radioClick();
    void chovatelChange(int index);
    void fitColumns();
    void openEditor(bool isNew);
    void Databaza1Click();

    bool exitPathTaken_ = false;
    // A failed first load is tried again only after another window of the
    // program was active, never right after its own error message.
    bool loadFailed_ = false;
    bool otherWindowSinceFailure_ = false;
};

} // namespace kalvenor
