#pragma once

#include "register/listmodel.h"
#include "session/login.h"
#include "ui/editresult.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;

namespace kalvenor {

class Session;

// The main window: the register list and every command.
class TMain : public QMainWindow {
    Q_OBJECT
public:
    // Windows the main window opens; the start-up code supplies them.
    struct Links {
        // The individual editor: the id to change, or none for a new individual.
        std::function<EditResult(std::optional<int> id)> jedinec;
        // The quick-search popup over a list and its search column.
        std::function<void(QTableView* list, int column)> hladaj;
        // The database settings dialog.
        std::function<void()> databaza;
        // The About box.
        std::function<void()> about;
        // The web page appearance settings.
        std::function<void()> webdesign;
        // The photo window for the individual with this id.
        std::function<EditResult(int id)> foto;
        // The report settings ("Nastavenia > Zostavy").
        std::function<void()> zostavy;
        // The pedigree chart of an individual: the preview, or the output dialog first.
        std::function<void(int id, bool preview)> kalvenor;
        // The same chart with the individual's photo.
        std::function<void(int id, bool preview)> kalvenor1;
        // The breeders list and the users list.
        std::function<void()> chovatelia;
        std::function<void()> uzivatelia;
        // The list of individuals printed for the breeder filter's entry id
        // (none when no entry is selected).
        std::function<void(std::optional<int> entry)> zoznam;
        // The list was loaded again; individuals were changed here otherwise
        // than through the editor (deleted, sexes assigned).
        std::function<void()> listLoaded;
        std::function<void()> individualsChanged;
        // "Chov > Kontrola rodokmeňa".
        std::function<void()> kontrola;
        // "Chov > Skúšobné párenie".
        std::function<void()> skusobneParenie;
        // "Chov > Potomkovia a súrodenci" for the selected individual's id.
        std::function<void(int id)> potomkovia;
        // "Údaje": the list's ids, in the order shown, to a CSV file; and
        // individuals from a CSV file (true when any were stored).
        std::function<void(const std::vector<int>& ids)> exportCsv;
        std::function<bool()> importCsv;
        // "Údaje": the web site of the individuals marked for it.
        std::function<void()> publishWeb;
    };

    TMain(Session& session, Links links);
    ~TMain() override;

    // The login's results for this window: the breeder filter and the menus;
    // then the status label with the user's name.
    void prihlaseny(const LoginUser& user);
    void showUser(const QString& userName);

    // (Re)loads the list with the current filters. A load that fails keeps
    // the rows shown and the filters they were loaded with.
    void nacitaj();

    bool listLoaded() const { return listLoaded_; }
    int breederFilter() const { return breederFilter_; }
    int searchColumn() const { return searchColumn_; }
    int sortColumn() const { return sortColumn_; }
    // The selected row's id_jedinec and number (its first sub-item); none without a selection.
    std::optional<int> selectedId() const;
    QString selectedNumber() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void layOut();
    void connectSignals();
    void FormActivate();
    void exitPath();
    void enableBySelection();
    void enableByContents();
    void fillBreeders();
    void radioToggled(bool checked);
    void radioClick();
    void chovatelChange(int index);
    void fitColumns();
    void openEditor(std::optional<int> id);
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void foto1Click();
    void Automatickprideleniepohlav1Click();
    void BitBtn4Click();
    void kalvenorClick(bool preview, bool photo = false);
    void Button5Click();
    void ExportCSV1Click();
    void ImportCSV1Click();
    void ListView1DblClick();
    void ListView1ColumnClick(int column);
    Status checkedStatus() const;

    Session& session_;
    Links links_;

    // Main-window state, kept for the whole run.
    Status statusFilter_ = Status::Active;
    int breederFilter_ = -3;
    bool listLoaded_ = false;
    int searchColumn_ = 1;
    int sortColumn_ = 0;
    std::array<bool, 6> sortDescending_{};

    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QPushButton* BitBtn4;
    QLabel* Label10;
    QTableView* ListView1;
    QProgressBar* Gauge1;
    QLabel* Label1;
    QComboBox* chovatel;
    QPushButton* Button5;
    QWidget* Panel1;
    QPushButton *Button1, *Button2, *foto1, *Button4, *BitBtn1, *BitBtn3, *Button3, *BitBtn2;
    IndividualListModel* model;
    QMenu *Ciselniky1, *Nastavenia1, *Udaje1;
    QMenu* Chov1;
    QAction* Kontrolarodokmena1;
    QAction* Skusobneparenie1;
    QAction* Potomkoviaasurodenci1;
    QAction *Chovatelia1, *Uzivatelia1;
    QAction *Databaza1, *Zostavy1, *Automatickprideleniepohlav1, *Webdesign1;
    QAction *ExportCSV1, *ImportCSV1, *PublikovatWEB1;
    QAction *Oprograme1, *Koniec1;

    // A radio button turned on by assistive technology toggles without a
    // click; its reload waits a moment so that a click's own reload comes once.
    QTimer* toggledReload_;
    bool exitPathTaken_ = false;
    // A failed first load is tried again only after another window of the
    // program was active, never right after its own error message.
    bool loadFailed_ = false;
    bool otherWindowSinceFailure_ = false;
    int previousBreederIndex_ = -1; // the entry the shown rows were loaded with
};

} // namespace kalvenor
