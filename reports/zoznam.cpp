#include "reports/zoznam.h"

#include "reports/preview.h"
#include "session/session.h"

#include <QScopeGuard>

namespace kalvenor {

Treport_zoznam::Treport_zoznam(Session& session, QWidget* parent)
    : session_(session), parent_(parent)
{}

Treport_zoznam::~Treport_zoznam() = default;

void Treport_zoznam::zoznam(zoznam::Entry entry)
{
    QuickRep1 =
        std::make_unique<zoznam::ListDocument>(zoznam::report(session_.connection(), entry));
    // Released when the preview closes, however it closes.
    const auto release = qScopeGuard([this] { QuickRep1.reset(); });
    PreviewOptions options;
    options.maximised = false;
    options.fitPage = true;
    preview(*QuickRep1, options, parent_);
}

} // namespace kalvenor
