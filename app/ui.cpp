#include "app/ui.h"

#include "data/cp1250.h"
#include "data/dberror.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

using namespace Qt::StringLiterals;

namespace kalvenor::ui {

namespace {

struct TestState {
    bool enabled = false;
    QStringList messages;
    QList<testing::Question> questions;
    std::deque<bool> answers;
    std::deque<QString> fileNames;
    std::function<void(const QString&)> hook;
};

TestState& state()
{
    static TestState s;
    return s;
}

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
        if (s.answers.empty())
            return false;
        const bool yes = s.answers.front();
        s.answers.pop_front();
        return yes;
    }
    QMessageBox box(withIcon ? QMessageBox::Question : QMessageBox::NoIcon, title, text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(u"Áno"_s);
    box.button(QMessageBox::No)->setText(u"Nie"_s);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString openFileName(QWidget* parent, const QString& filter)
{
    if (state().enabled)
        return nextFileName();
    return QFileDialog::getOpenFileName(parent, u"Otvoriť"_s, QString(), filter);
}

QString saveFileName(QWidget* parent, const QString& filter)
{
    if (state().enabled)
        return nextFileName();
    return QFileDialog::getSaveFileName(parent, u"Uložiť ako"_s, QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void showError(const std::exception& e)
{
    message(QString::fromStdString(e.what()));
}

void initDialog(QDialog* dialog, const QString& objectName, const QString& caption, bool white)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    if (white) {
        dialog->setAutoFillBackground(true);
        QPalette pal = dialog->palette();
        pal.setColor(QPalette::Window, Qt::white);
        dialog->setPalette(pal);
    }
}

void noDefaultButton(QDialog* dialog)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

namespace testing {

void enable()
{
    state().enabled = true;
}

void reset()
{
    auto& s = state();
    s.messages.clear();
    s.questions.clear();
    s.answers.clear();
    s.fileNames.clear();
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

void fileName(const QString& name)
{
    state().fileNames.push_back(name);
}

void onMessage(std::function<void(const QString&)> hook)
{
    state().hook = std::move(hook);
}

} // namespace testing
} // namespace kalvenor::ui
