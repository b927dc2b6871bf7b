#include "ui/pedigreewait.h"

#include "pedigree/source.h"
#include "ui/progress.h"

#include <QThread>

namespace kalvenor::ui {

bool awaitPedigree(pedigree::Source& source, Progress& progress)
{
    // The worker's result comes back as a queued call, taken while the
    // window steps.
    while (source.loading()) {
        if (!progress.step(0, 0))
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool awaitPedigree(pedigree::Source& source, QWidget* parent, const QString& title,
                   const pedigree::Pedigree** pedigree)
{
    if (source.loading()) {
        Progress progress(parent, title, pedigree::Source::loadingText());
        if (!awaitPedigree(source, progress))
            return false;
    }
    *pedigree = source.pedigree();
    return true;
}

bool reloadPedigree(pedigree::Source& source, Connection& connection, QWidget* parent,
                    const QString& title, const pedigree::Pedigree** pedigree)
{
    source.load(connection);
    return awaitPedigree(source, parent, title, pedigree);
}

} // namespace kalvenor::ui
