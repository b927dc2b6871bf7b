#pragma once

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kalvenor {

// A progress bar with "Zrušiť" for a long run on the window's thread; it
// comes up only when the run takes more than a moment.
class ProgressWindow {
public:
    ProgressWindow(const QString& caption, const QString& text, qsizetype total, QWidget* parent);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows how far the run got; false once the user pressed "Zrušiť".
    bool step(qsizetype done);
    // step() as a callback; lives as long as this object.
    std::function<bool(qsizetype)> callback();

private:
    std::unique_ptr<QProgressDialog> dialog_;
    qsizetype total_;
};

} // namespace kalvenor
