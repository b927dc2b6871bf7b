#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QDialog;
class QPrinter;
class QWidget;

namespace kalvenor::ui {

// A short message in a box with one OK button.
void message(const QString& text);
// A Yes/No question; true for Yes.
bool ask(const QString& title, const QString& text, bool withIcon = true);
// A question with buttons of its own captions: the index of the one pressed.
// The first is the default; Escape and the close box press the last.
int choose(const QString& title, const QString& text, const QStringList& buttons);
// Asks before a file that exists is replaced; true when there is none or the
// user agreed.
bool mayReplace(const QString& path);
// File pickers; an empty name when cancelled. The save picker offers the
// `proposed` name and, with `confirmOverwrite`, asks before it returns the
// name of a file that exists.
QString openFileName(QWidget* parent, const QString& filter);
QString saveFileName(QWidget* parent, const QString& filter, const QString& proposed = {},
                     bool confirmOverwrite = false);
// The folder picker, starting at `proposed`; empty when cancelled (tests
// answer it with testing::fileName).
QString folderName(QWidget* parent, const QString& caption, const QString& proposed = {});
// The system colour dialog; none when cancelled.
std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial);
// Shows one of the program's own dialogs modally; returns its result.
int exec(QDialog* dialog);
// The system print dialog for `printer`, offering pages 1 to `pageCount`
// (all, a range or the current page); false when cancelled.
bool printDialog(QWidget* parent, QPrinter& printer, int pageCount);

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

// Connects a signal to a member function (or any callable) through guard().
// The handler takes the signal's arguments, or none of them.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection on(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto&&... args) {
        guard([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Receiver*, decltype(args)...>)
                    (receiver->*handler)(std::forward<decltype(args)>(args)...);
                else
                    (receiver->*handler)();
            } else {
                if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
                    handler(std::forward<decltype(args)>(args)...);
                else
                    handler();
            }
        });
    });
}

// Tests answer message boxes, questions, file pickers and the program's own
// dialogs ahead of time.
namespace testing {
struct Question {
    QString title;
    QString text;
    bool withIcon;
};
// From now on nothing is shown: messages and questions are recorded, questions
// and pickers take the queued answers (No and cancel when none is queued).
void enable();
bool enabled();
// Forgets what was recorded and queued.
void reset();
QStringList& messages();
QList<Question>& questions();
void answer(bool yes);
// The next choose()'s answer: a button's index (none queued: the last).
void choice(int index);
void fileName(const QString& name);
// The save pickers shown, in order.
struct SavePicker {
    QString filter;
    QString proposed;
    bool confirmOverwrite;
};
QList<SavePicker>& savePickers();
// The filters of the open pickers shown, in order.
QStringList& openFilters();
// The next colour dialog's answer; an invalid colour cancels it.
void color(const QColor& colour);
// The next dialog shown through ui::exec runs `step` once it is up; the step
// closes it. Without a queued step a dialog runs as usual.
void dialog(std::function<void(QDialog*)> step);
// The next print dialog's answer: `choose` sets the printer up as the user
// would and returns whether he printed. None queued cancels the dialog.
void printDialog(std::function<bool(QPrinter&)> choose);
// Called with each message as it is recorded (tests use it to close dialogs).
void onMessage(std::function<void(const QString&)> hook);
// Queued answers that nothing took, one line each (a test that leaves any fails).
QStringList unused();
} // namespace testing

} // namespace kalvenor::ui
