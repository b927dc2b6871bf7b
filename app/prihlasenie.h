#pragma once

#include "session/login.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvenor {

class Session;

// The login dialog, shown once during start-up.
class Tprihlasenie : public QDialog {
    Q_OBJECT
public:
    // What a successful login hands to the main window: first its rights and
    // breeder, then (after the audit record) the user's name for its status.
    struct Results {
        std::function<void(const LoginUser&)> rights;
        std::function<void(const QString& userName)> status;
    };

    Tprihlasenie(Session& session, Results results, QWidget* parent);

    // Shows the dialog modally; returns when it has closed.
    void FormCreate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    Session& session_;
    Results results_;
    QLabel *Label1, *Label2;
    QLineEdit *Edit1, *Edit2;
    QPushButton* Button1;
};

} // namespace kalvenor
