#pragma once

#include "register/individual.h"
#include "register/pictureview.h"
#include "ui/recordeditor.h"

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

class Query;
class Session;

namespace pedigree {
class Source;
}

namespace textfield {
class Memo;
}

// The individual editor: a new individual or an existing one.
class Tjedinec : public RecordEditor {
    Q_OBJECT
public:
    // The pedigree (none in tests of the form alone) gives the line under the
    // form and the parents' checks, and learns of every save.
    Tjedinec(Session& session, pedigree::Source* pedigree, QWidget* parent);

    // The sex chosen: 0 "Samec", 1 "Samica", -1 none.
    int pohlavieIndex() const;

    // Set by the photo page since this opening; read by the save.
    bool photoChanged = false;
    bool photoRemoved = false;
    // The mode of this opening (new or change) and whether it stored anything.
    bool newIndividual = false;
    bool individualSaved = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void layOut();
    void connectSignals();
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
    QLabel* koeficient; // the pedigree's figures, under the form

    // The loading of each opening: pick lists, then a new individual's empty
    // form or the individual's values; false when it no longer exists.
    bool FormShow() override;
    // "Použiť".
    void BitBtn1Click();
    // The photo page: "Zmeniť" and "Vymazať" (marks for the save).
    void BitBtn3Click();
    void BitBtn4Click();
    // The save, insisting on the loaded values unless told to overwrite them.
    individual::Saved zapis(bool overwrite);
    void fillBreederChoices(Query& query);
    individual::Individual form() const;
    void setSexTabStop();
    void showFigures();
    // The pedigree's checks of the parents: false when the save must not go on.
    bool parentsAccepted(const individual::Individual& f);
    void tellPedigree(const individual::Individual& f);

    Session& session_;
    pedigree::Source* pedigree_;
    StoredValues stored_;          // change mode: what the form was loaded from
    individual::Individual shown_; // change mode: the values loaded
};

} // namespace kalvenor
