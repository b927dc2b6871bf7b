#pragma once

#include "ui/recordlist.h"

#include <functional>
#include <optional>

namespace kalvenor {

class Session;
class TextRowsModel;

// The breeders list: every breeder with the number of its individuals.
class Tchovatelia : public RecordList {
    Q_OBJECT
public:
    // Windows the list opens; the start-up code supplies them.
    struct Links {
        // The breeder editor: the id to change, or none for a new breeder.
        std::function<EditResult(std::optional<int> id)> chovatel;
    };

    Tchovatelia(Session& session, Links links, QWidget* parent);

    // (Re)loads the whole list; a load that fails keeps the rows shown.
    void nacitaj();

private:
    void reload() override { nacitaj(); }
    void enableBySelection() override;
    EditResult editRecord(std::optional<int> id) override { return links_.chovatel(id); }
    QString goneMessage(const QString& caption) const override;
    void BitBtn3Click() override;

    Session& session_;
    Links links_;
    TextRowsModel* model;
};

} // namespace kalvenor
