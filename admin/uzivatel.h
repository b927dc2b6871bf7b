#pragma once

#include "admin/users.h"
#include "ui/recordeditor.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvenor {

class Session;

// The user editor: a new user or an existing one, with his rights.
class TUzivatel : public RecordEditor {
    Q_OBJECT
public:
    TUzivatel(Session& session, QWidget* parent);

    // The mode of this opening (new or change) and whether it stored the user.
    bool newUser = false;
    bool userSaved = false;

private:
    // Each opening: rights boxes, breeder choices, an empty form or the
    // user's values; false when the user no longer exists.
    bool FormShow() override;
    // "Použiť".
    void BitBtn1Click();
    user::User form() const;
    void fillBreederChoices();

    Session& session_;
    bool rightsLocked_ = false; // his own rights, for a user who may not change them
    user::User loaded_;         // what the form was loaded from

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit3, *Edit1, *Edit2;
    QComboBox* chovatel;
    QCheckBox *aktivny, *uziv, *data, *tlac, *sprava, *admin;
    QPushButton *BitBtn1, *BitBtn2;
};

} // namespace kalvenor
