#pragma once

#include "admin/breeders.h"
#include "ui/recordeditor.h"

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
class Tchovatel : public RecordEditor {
    Q_OBJECT
public:
    Tchovatel(Session& session, QWidget* parent);

    // The mode of this opening (new or change) and whether a save got past
    // the name check (a refused duplicate counts: the list reloads).
    bool newBreeder = false;
    bool breederSaved = false;

private:
    // Each opening: an empty form or the breeder's values; false when the
    // breeder no longer exists.
    bool FormShow() override;
    // "Použiť".
    void BitBtn1Click();
    breeder::Breeder form() const;

    Session& session_;
    breeder::Breeder loaded_; // what the form was loaded from

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *nazov, *adresa, *adresa1;
    textfield::Memo* popis;
    QPushButton *BitBtn1, *BitBtn2;
};

} // namespace kalvenor
