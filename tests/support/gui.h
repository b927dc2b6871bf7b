#pragma once

#include "support/fixtures.h"
#include "support/testserver.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QTimer;

namespace kalvenor {
class IndividualListModel;
class Program;
class Session;
class TMain;
} // namespace kalvenor

namespace kalvenor::test {

// The program the running test started (runProgramFor), or null.
Program* program();
Session& session();
// The running program's main window and its list: the model and the numbers
// of its rows in the order shown.
TMain& mainWindow();
const IndividualListModel* listModel();
QStringList listNumbers();
// Makes the main list's row of that number the current one (the test fails
// when the list has no such row).
void selectNumber(const QString& cislo);

// Opens a window from the main window's command (a button's name) on the row
// of that number and runs the step while it is up; closes it afterwards if
// the step did not. Returns whether the window came up.
bool openWindow(const char* command, const QString& cislo, std::function<void(QDialog*)> step);
// Takes the messages recorded so far.
QStringList takeMessages();
// Waits until the program's pedigree is read (it is read on a worker).
void waitForPedigree();

// A control of a window by its name; a missing one ends the test run with a
// message (tests reach controls only through their names).
QObject* findNamed(const QObject* parent, const QString& name, const char* type);
template <class T = QWidget> T* ctl(const QObject* parent, const char* name)
{
    return static_cast<T*>(
        findNamed(parent, QString::fromUtf8(name), T::staticMetaObject.className()));
}

// Acts on modal dialogs as they come up, one step per dialog shown: the
// program's own modal loops keep running, so a test scripts them ahead.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    ModalScript();
    ~ModalScript();
    ModalScript& then(Step step);
    int handled() const { return handled_; }
    bool done() const { return steps_.empty(); }
    // Every dialog that came up, by object name, in order.
    const QStringList& seen() const { return seen_; }

private:
    void poll();
    std::unique_ptr<QTimer> timer_;
    std::vector<Step> steps_;
    QWidget* current_ = nullptr;
    int handled_ = 0;
    QStringList seen_;
};

// Presses "Zrušiť" of the status window once it is up; remembers what it said.
class CancelWhenShown {
public:
    CancelWhenShown();
    ~CancelWhenShown();
    QString title, label, button;

private:
    std::unique_ptr<QTimer> timer_;
};

// Points the program's settings at a server (own configuration folder) and
// makes message boxes and questions answerable.
void useSettings(const QString& server, const QString& database, const QString& user,
                 const QString& password);
void useSettings(const TestDatabase& db);
// No settings at all, as on a first start.
void noSettings();

// Sends the text as key presses, one character each (any character, not only ASCII).
void typeText(QWidget* field, const QString& text);
// Types into a line edit and presses Enter there.
void typeAndEnter(QWidget* edit, const QString& text);
// The widget the Tab key moves to from this one.
QWidget* nextTabStop(QWidget* from);
// Types a login into the login dialog: Enter in the name, Enter in the
// password, `pause` milliseconds between them (a user who takes his time).
void attemptLogin(QWidget* dialog, const QString& meno, const QString& heslo, int pause = 0);
// Logs in through the dialog, waits for the main window's first load, runs
// the body on it and ends the program.
void loginAndRun(ModalScript& script, const QString& meno, const QString& heslo,
                 std::function<void()> body, int pause = 0);
// Runs the program until it ends; the script drives its dialogs.
int runProgramFor(ModalScript& script);
// Adds a user "u" (password "heslo") who sees every breeder and may edit data,
// points the settings at the database, logs in, runs the body on the loaded
// main window and ends the program.
void runLoggedIn(TestDatabase& db, std::function<void()> body);
// The same with a user of the given rights (password "heslo").
void runLoggedIn(TestDatabase& db, const UserSpec& user, std::function<void()> body);

} // namespace kalvenor::test
