#pragma once

#include "reports/animallist.h"

#include <memory>
#include <optional>

class QWidget;

namespace kalvenor {

class Session;

// The printed list of individuals behind the main window's "Tlačiť zoznam".
class Treport_zoznam {
public:
    // The preview opens over `parent`.
    Treport_zoznam(Session& session, QWidget* parent);
    ~Treport_zoznam();
    Treport_zoznam(const Treport_zoznam&) = delete;
    Treport_zoznam& operator=(const Treport_zoznam&) = delete;

    // Fills the report for the breeder filter's entry (none: no entry
    // selected) and shows it in the preview. A failing statement throws
    // DbError before anything is shown.
    void zoznam(zoznam::Entry entry);
    // The report its preview shows; null when no preview is open.
    const zoznam::ListDocument* shown() const { return QuickRep1.get(); }

private:
    Session& session_;
    QWidget* parent_;
    // The filled report; kept while its preview is open.
    std::unique_ptr<zoznam::ListDocument> QuickRep1;
};

} // namespace kalvenor
