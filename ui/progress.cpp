#include "ui/progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kalvenor::ui {

namespace {

constexpr int kShowAfterMs = 500;

} // namespace

Progress::Progress(QWidget* parent, const QString& title, const QString& label)
    : dialog_(std::make_unique<QProgressDialog>(parent))
{
    dialog_->setObjectName(u"progress"_s);
    dialog_->setWindowTitle(title);
    dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
    dialog_->setLabelText(label);
    dialog_->setCancelButtonText(u"Zrušiť"_s);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumWidth(320);
    dialog_->setRange(0, 1);
    dialog_->setValue(0);
}

Progress::~Progress()
{
    dialog_->close();
}

void Progress::setLabel(const QString& label)
{
    dialog_->setLabelText(label);
}

bool Progress::step(qsizetype done, qsizetype total)
{
    if (cancelled_)
        return false;
    // The bar's range is an int: large totals are scaled down.
    const qsizetype scale = std::max<qsizetype>(1, total / 1000000 + 1);
    const int maximum = int(total / scale);
    if (dialog_->maximum() != maximum)
        dialog_->setRange(0, maximum);
    const int value = int(std::min(done, total) / scale);
    // The window comes up by itself after a moment; setValue() with the
    // lowest value would start that moment again.
    if (value != dialog_->value())
        dialog_->setValue(value);
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    cancelled_ = dialog_->wasCanceled();
    return !cancelled_;
}

} // namespace kalvenor::ui
