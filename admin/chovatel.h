#pragma once

#include "admin/breeders.h"
#include "ui/editresult.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvenor {

class Session;

namespace textfield {
class Memo;
}

// The breeder editor: a new breeder or an existing one.
class Tchovatel : public QDialog {
    Q_OBJECT
public:
    Tchovatel(Session& session, QWidget* parent);

    // Loads the form and shows it modally: the breeder with this id, or a new
    // one. A load that fails throws and the window does not open.
    EditResult edit(std::optional<int> id);

    // Every way of closing ends here.
    void done(int result) override;

    // The mode of this opening (new or change) and whether a save got past
    // the name check (a refused duplicate counts: the list reloads).
    bool newBreeder = false;
    bool breederSaved = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each opening: an empty form or the breeder's values; false when the
    // breeder no longer exists.
    bool FormShow();
    // "Použiť".
    void BitBtn1Click();
    breeder::Breeder form() const;

    Session& session_;
    std::optional<int> id_; // change mode: the breeder
    bool gone_ = false;     // it was deleted meanwhile

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *nazov, *adresa, *adresa1;
    textfield::Memo* popis;
    QPushButton *BitBtn1, *BitBtn2;
};

} // namespace kalvenor
