#include "exchange/progresswindow.h"

#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {
// The bar counts in thousandths, so that any total fits its int range.
constexpr int kSteps = 1000;
} // namespace

ProgressWindow::ProgressWindow(const QString& caption, const QString& text, qsizetype total,
                               QWidget* parent)
    : dialog_(std::make_unique<QProgressDialog>(text, u"Zrušiť"_s, 0, kSteps, parent)),
      total_(std::max<qsizetype>(1, total))
{
    dialog_->setObjectName(u"Progress"_s);
    dialog_->setWindowTitle(caption);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(400);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::step(qsizetype done)
{
    // setValue lets a modal progress window process events (the "Zrušiť" click).
    dialog_->setValue(int(std::min<qsizetype>(kSteps, done * kSteps / total_)));
    return !dialog_->wasCanceled();
}

std::function<bool(qsizetype)> ProgressWindow::callback()
{
    return [this](qsizetype done) { return step(done); };
}

} // namespace kalvenor
