#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace kalvenor::ui {

// The progress window of a long action on the window's thread: a bar and
// "Zrušiť". It comes up only when the action takes more than a moment, and
// until then the user's input waits, so nothing else starts midway.
class Progress {
public:
    Progress(QWidget* parent, const QString& title, const QString& label = {});
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void setLabel(const QString& label);
    // Work done of the total (a total of 0: not known yet, the bar runs to
    // and fro); false once the user cancelled.
    bool step(qsizetype done, qsizetype total);
    bool cancelled() const { return cancelled_; }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

} // namespace kalvenor::ui
