/*
 * Front ends for message boxes, questions, file, colour and print pickers, and modal dialogs. Each
 * consults one process-wide TestState. When testing is enabled, a call records what would be shown
 * and takes its answer from a queue instead of opening a window. An empty queue means No, cancel
 * or the last button. The testing functions fill those queues and read the records, and unused
 * lists the answers left over. showError turns an exception into a message through the same path.
 */
#include "ui/ui.h"

#include "data/error.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <deque>

using namespace Qt::StringLiterals;

namespace kalvenor::ui {

namespace {

// The deques are FIFO answer queues, each consumed from the front. The lists record calls in the
// order they happened.
struct TestState {
    bool enabled = false;
    QStringList messages;
    QList<testing::Question> questions;
    std::deque<bool> answers;
    std::deque<int> choices;
    std::deque<QString> fileNames;
    std::deque<QColor> colours;
    QList<testing::SavePicker> savePickers;
    QStringList openFilters;
    std::deque<std::function<void(QDialog*)>> dialogs;
    std::deque<std::function<bool(QPrinter&)>> printers;
    std::function<void(const QString&)> hook;
};

TestState& state()
{
    // A function-local static is built on first use and is shared by every function here.
    static TestState s;
    return s;
}

// Open, save and folder pickers all draw from this one queue, so queued names must follow the
// order the pickers appear in. An empty queue gives an empty name, which means cancelled.
QString nextFileName()
{
    auto& s = state();
    if (s.fileNames.empty())
        return {};
    QString name = s.fileNames.front();
    s.fileNames.pop_front();
    return name;
}

} // namespace

void message(const QString& text)
{
    auto& s = state();
    if (s.enabled) {
        s.messages.append(text);
        // The hook runs after recording, so it already finds the text in messages().
        if (s.hook)
            s.hook(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool ask(const QString& title, const QString& text, bool withIcon)
{
    auto& s = state();
    if (s.enabled) {
        s.questions.append({title, text, withIcon});
        // With no queued answer, the question is answered No.
        if (s.answers.empty())
            return false;
        const bool yes = s.answers.front();
        s.answers.pop_front();
        return yes;
    }
    QMessageBox box(withIcon ? QMessageBox::Question : QMessageBox::NoIcon, title, text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // The buttons get Slovak captions whatever translation is loaded, and Yes is the default for
    // Enter.
    box.button(QMessageBox::Yes)->setText(u"Áno"_s);
    box.button(QMessageBox::No)->setText(u"Nie"_s);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

int choose(const QString& title, const QString& text, const QStringList& buttons)
{
    auto& s = state();
    if (s.enabled) {
        s.questions.append({title, text, true});
        if (s.choices.empty())
            return int(buttons.size()) - 1;
        const int index = s.choices.front();
        s.choices.pop_front();
        return index;
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPushButton*> pressed;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        pressed.append(box.addButton(buttons[i], i + 1 == buttons.size()
                                                     ? QMessageBox::RejectRole
                                                     : QMessageBox::ActionRole));
    // With no buttons, -1 comes back and no box is shown.
    if (pressed.isEmpty())
        return -1;
    box.setDefaultButton(pressed.first());
    box.setEscapeButton(pressed.last());
    box.exec();
    const qsizetype i = pressed.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    // If no tracked button was clicked, the last index is returned, as for Escape.
    return int(i < 0 ? pressed.size() - 1 : i);
}

bool mayReplace(const QString& path)
{
    // The question is asked only when the file exists.
    return !QFileInfo::exists(path) ||
           ask(u"Otázka"_s, u"Súbor "_s + QDir::toNativeSeparators(path) +
                                u" už existuje. Chcete ho nahradiť?"_s);
}

QString openFileName(QWidget* parent, const QString& filter)
{
    if (state().enabled) {
        // The filter is recorded, and the name comes from the shared file-name queue.
        state().openFilters.append(filter);
        return nextFileName();
    }
    return QFileDialog::getOpenFileName(parent, u"Otvoriť"_s, QString(), filter);
}

QString saveFileName(QWidget* parent, const QString& filter, const QString& proposed,
                     bool confirmOverwrite)
{
    if (state().enabled) {
        state().savePickers.append({filter, proposed, confirmOverwrite});
        return nextFileName();
    }
    // DontConfirmOverwrite is passed unless confirmation was asked for.
    return QFileDialog::getSaveFileName(parent, u"Uložiť ako"_s, proposed, filter, nullptr,
                                        confirmOverwrite ? QFileDialog::Options()
                                                         : QFileDialog::DontConfirmOverwrite);
}

QString folderName(QWidget* parent, const QString& caption, const QString& proposed)
{
    // The folder picker records nothing and only takes the next queued name.
    if (state().enabled)
        return nextFileName();
    return QFileDialog::getExistingDirectory(parent, caption, proposed);
}

std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial)
{
    auto& s = state();
    QColor chosen;
    if (s.enabled) {
        // An empty queue leaves chosen invalid, so the result is none, the same as a queued
        // invalid colour.
        if (!s.colours.empty()) {
            chosen = s.colours.front();
            s.colours.pop_front();
        }
    } else {
        chosen = QColorDialog::getColor(initial, parent, u"Farba"_s);
    }
    // An invalid colour is what the colour dialog returns on cancel.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

int exec(QDialog* dialog)
{
    auto& s = state();
    if (s.enabled && !s.dialogs.empty()) {
        auto step = std::move(s.dialogs.front());
        s.dialogs.pop_front();
        // A zero-delay timer fires once exec's event loop is running, so the step sees the dialog
        // shown. The dialog as the timer's context drops the call if the dialog is gone. guard
        // keeps a throwing step from crossing the event loop. The step must close the dialog, or
        // exec does not return.
        QTimer::singleShot(0, dialog, [dialog, step] { guard([&] { step(dialog); }); });
    }
    return dialog->exec();
}

bool printDialog(QWidget* parent, QPrinter& printer, int pageCount)
{
    auto& s = state();
    if (s.enabled) {
        // With no queued answer, the dialog counts as cancelled.
        if (s.printers.empty())
            return false;
        auto choose = std::move(s.printers.front());
        s.printers.pop_front();
        return choose(printer);
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"Tlač"_s);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintCollateCopies);
    // Clamping keeps the range valid: a page count of 0 still offers page 1 to 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    return dialog.exec() == QDialog::Accepted;
}

void showError(const std::exception& e)
{
    // An Error shows its userMessage, and any other exception shows what().
    if (const auto* error = dynamic_cast<const Error*>(&e))
        message(error->userMessage());
    else
        message(QString::fromStdString(e.what()));
}

namespace testing {

void enable()
{
    state().enabled = true;
}

bool enabled()
{
    return state().enabled;
}

// Testing stays enabled, and only the recorded calls, the queues and the hook are cleared.
void reset()
{
    auto& s = state();
    s.messages.clear();
    s.questions.clear();
    s.answers.clear();
    s.choices.clear();
    s.fileNames.clear();
    s.colours.clear();
    s.savePickers.clear();
    s.openFilters.clear();
    s.dialogs.clear();
    s.printers.clear();
    s.hook = nullptr;
}

QStringList& messages()
{
    return state().messages;
}

QList<Question>& questions()
{
    return state().questions;
}

void answer(bool yes)
{
    state().answers.push_back(yes);
}

void choice(int index)
{
    state().choices.push_back(index);
}

void fileName(const QString& name)
{
    state().fileNames.push_back(name);
}

QList<SavePicker>& savePickers()
{
    return state().savePickers;
}

QStringList& openFilters()
{
    return state().openFilters;
}

void color(const QColor& colour)
{
    state().colours.push_back(colour);
}

void dialog(std::function<void(QDialog*)> step)
{
    state().dialogs.push_back(std::move(step));
}

void printDialog(std::function<bool(QPrinter&)> choose)
{
    state().printers.push_back(std::move(choose));
}

void onMessage(std::function<void(const QString&)> hook)
{
    state().hook = std::move(hook);
}

// Leftovers are listed by kind, each entry once: two queued Yes answers give "answer yes" twice.
QStringList unused()
{
    const auto& s = state();
    QStringList out;
    for (bool yes : s.answers)
        out.append(u"answer "_s + (yes ? u"yes"_s : u"no"_s));
    for (int index : s.choices)
        out.append(u"choice "_s + QString::number(index));
    for (const QString& name : s.fileNames)
        out.append(u"file name "_s + name);
    for (const QColor& c : s.colours)
        out.append(u"colour "_s + (c.isValid() ? c.name() : u"cancel"_s));
    for (std::size_t i = 0; i < s.dialogs.size(); ++i)
        out.append(u"dialog step"_s);
    for (std::size_t i = 0; i < s.printers.size(); ++i)
        out.append(u"print dialog"_s);
    return out;
}

} // namespace testing
} // namespace kalvenor::ui
