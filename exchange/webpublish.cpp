#include "exchange/webpublish.h"

#include "exchange/website.h"
#include "pedigree/pedigree.h"
#include "pedigree/source.h"
#include "session/webdesign.h"
#include "ui/pedigreewait.h"
#include "ui/progress.h"
#include "ui/ui.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kalvenor {

WebPublish::WebPublish(Connection& connection, pedigree::Source& pedigree, QWidget* parent)
    : connection_(connection), pedigree_(pedigree), parent_(parent)
{}

bool WebPublish::run()
{
    const QString folder = ui::folderName(parent_, u"Priečinok WEB stránky"_s,
                                          lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_);
    if (folder.isEmpty())
        return false;
    lastFolder_ = folder;
    const WebDesign design = webdesign::read();

    ui::Progress progress(parent_, u"Publikovať WEB stránku"_s, pedigree::Source::loadingText());
    // The pedigree as the register is now: read again if it changed, and
    // waited for while its worker reads it. Meanwhile the progress window
    // keeps other commands away, so nothing replaces it during the publish.
    pedigree_.refreshIfChanged(connection_);
    if (!ui::awaitPedigree(pedigree_, progress))
        return false;
    // Held for the whole publish: the progress window lets events in, and a
    // load that ends meanwhile replaces the program's pedigree.
    std::shared_ptr<const pedigree::Pedigree> p = pedigree_.shared();
    if (!p || !pedigree_.failure().isEmpty()) {
        p = pedigree::Pedigree::load(connection_, [&] { return !progress.step(0, 0); });
        if (!p)
            return false;
    }

    progress.setLabel(u"Zapisujú sa stránky jedincov…"_s);
    if (!website::publish(
            connection_, p.get(), design, folder,
            [&](qsizetype done, qsizetype total) { return progress.step(done, total); })) {
        ui::message(u"Publikovanie bolo zrušené, stránka v priečinku zostala bez zmeny."_s);
        return false;
    }
    ui::message(u"WEB stránka je v priečinku "_s + QDir::toNativeSeparators(folder) +
                u" (súbor index.html)."_s);
    return true;
}

} // namespace kalvenor
