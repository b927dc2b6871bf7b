#pragma once

#include "ui/editresult.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPushButton;
class QTableView;

namespace kalvenor {

class Session;
class TextRowsModel;

// The users list: every user with his active flag.
class TUzivatelia : public QDialog {
    Q_OBJECT
public:
    // Windows the list opens; the start-up code supplies them.
    struct Links {
        // The user editor: the id to change, or none for a new user.
        std::function<EditResult(std::optional<int> id)> uzivatel;
        // The history of the user with this id and display name.
        std::function<void(int id, const QString& name)> historia;
    };

    TUzivatelia(Session& session, Links links, QWidget* parent);

    // Loads the list and shows the window modally. A load that fails throws
    // and the window does not open.
    void zobraz();
    // (Re)loads the whole list; a load that fails keeps the rows shown.
    void Nacitaj();

private:
    void enableBySelection();
    void openEditor(std::optional<int> id);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    std::optional<int> selectedId() const;
    QString selectedCaption() const;

    Session& session_;
    Links links_;
    TextRowsModel* model;
    QTableView* ListView1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *Button1;
};

} // namespace kalvenor
