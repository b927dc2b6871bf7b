#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <utility>

class QAbstractButton;
class QDialog;
class QWidget;

namespace kalvenor::ui {

// A short message in a box with one OK button.
void message(const QString& text);
// A Yes/No question; true for Yes.
bool ask(const QString& title, const QString& text, bool withIcon = true);
// File pickers; an empty name when cancelled.
QString openFileName(QWidget* parent, const QString& filter);
QString saveFileName(QWidget* parent, const QString& filter);

// Shows what went wrong; the action stops, the program goes on.
void showError(const std::exception& e);

// Runs one slot or event handler: an exception stops the action and is shown,
// never crossing Qt's own code.
template <class F> void guard(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        showError(e);
    } catch (...) {
        showError(std::runtime_error("unknown error"));
    }
}

// Connects a button's click to a member function, guarded.
template <class Receiver>
void onClick(QAbstractButton* button, Receiver* receiver, void (Receiver::*handler)());

// A fixed-size dialog with a title and a close box; white when asked.
void initDialog(QDialog* dialog, const QString& objectName, const QString& caption, bool white);

// Enter in a dialog presses no button by itself: each dialog says what its keys do.
void noDefaultButton(QDialog* dialog);

// Tests answer message boxes, questions and file pickers ahead of time.
namespace testing {
struct Question {
    QString title;
    QString text;
    bool withIcon;
};
// From now on nothing is shown: messages and questions are recorded, questions
// and pickers take the queued answers (No and cancel when none is queued).
void enable();
void reset();
QStringList& messages();
QList<Question>& questions();
void answer(bool yes);
void fileName(const QString& name);
// Called with each message as it is recorded (tests use it to close dialogs).
void onMessage(std::function<void(const QString&)> hook);
} // namespace testing

} // namespace kalvenor::ui

#include <QAbstractButton>

namespace kalvenor::ui {
template <class Receiver>
void onClick(QAbstractButton* button, Receiver* receiver, void (Receiver::*handler)())
{
    QObject::connect(button, &QAbstractButton::clicked, receiver,
                     [receiver, handler] { guard([&] { (receiver->*handler)(); }); });
}
} // namespace kalvenor::ui
