#pragma once

#include "register/individual.h"

#include "register/pictureview.h"

#include <QDialog>
#include <QFrame>
#include <QImage>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kalvenor {

namespace textfield {
class Memo;
}

// The individual editor: a new individual or the one selected in the main list.
class Tjedinec : public QDialog {
    Q_OBJECT
public:
    explicit Tjedinec(QWidget* parent);

    int pohlavieIndex() const;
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

    // Set by the photo page since this opening; read by the save.
    bool photoChanged = false;
    bool photoRemoved = false;

    // Every way of closing ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The loading of each opening: pick lists, then a new individual's empty
    // form or the selected individual's values.
    void FormShow();
    // The id_jedinec of the main list's selected row; without one, 0 names no individual.
    static int selectedIndividual();
    // "Použiť".
    void BitBtn1Click();
    // The save; true when it refused the number.
    bool zapis();
    individual::Individual form() const;
    void setSexTabStop();

    const QImage emptyPicture_;
};

} // namespace kalvenor
