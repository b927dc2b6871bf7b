#pragma once

#include "register/individual.h"
#include "register/main.h"
#include "register/pictureview.h"

#include <QDialog>
#include <QFrame>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kalvenor {

class Session;

namespace textfield {
class Memo;
}

// The individual editor: a new individual or an existing one.
class Tjedinec : public QDialog {
    Q_OBJECT
public:
    Tjedinec(Session& session, QWidget* parent);

    // Loads the form and shows it modally: the individual with this id, or a
    // new one. A load that fails throws and the window does not open.
    EditResult edit(std::optional<int> id);

    // Every way of closing ends here.
    void done(int result) override;

    // The sex chosen: 0 "Samec", 1 "Samica", -1 none.
    int pohlavieIndex() const;

    // Set by the photo page since this opening; read by the save.
    bool photoChanged = false;
    bool photoRemoved = false;
    // The mode of this opening (new or change) and whether it stored anything.
    bool newIndividual = false;
    bool individualSaved = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPohlavieIndex(int index);

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9;
    QLineEdit *cislo, *meno, *rasa;
    QWidget* pohlavie;
    std::array<QRadioButton*, 2> pohlavieItems; // "Samec", "Samica"
    QComboBox *farba, *otec, *matka, *chovatel;
    textfield::Memo* popis;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
    PictureView* Image1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;

    // The loading of each opening: pick lists, then a new individual's empty
    // form or the individual's values; false when it no longer exists.
    bool FormShow();
    // "Použiť".
    void BitBtn1Click();
    // The photo page: "Zmeniť" and "Vymazať" (marks for the save).
    void BitBtn3Click();
    void BitBtn4Click();
    // The save; true when it refused the number.
    bool zapis();
    individual::Individual form() const;
    void setSexTabStop();

    Session& session_;
    std::optional<int> id_; // change mode: the individual
    bool gone_ = false;     // it was deleted meanwhile
};

} // namespace kalvenor
