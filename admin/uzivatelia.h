#pragma once

#include "ui/recordlist.h"

#include <functional>
#include <optional>

namespace kalvenor {

class Session;
class TextRowsModel;

// The users list: every user with his active flag.
class TUzivatelia : public RecordList {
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

    // (Re)loads the whole list; a load that fails keeps the rows shown.
    void Nacitaj();

private:
    void reload() override { Nacitaj(); }
    void enableBySelection() override;
    EditResult editRecord(std::optional<int> id) override { return links_.uzivatel(id); }
    QString goneMessage(const QString& caption) const override;
    void BitBtn3Click() override;
    void BitBtn4Click();

    Session& session_;
    Links links_;
    TextRowsModel* model;
    QPushButton* BitBtn4;
};

} // namespace kalvenor
