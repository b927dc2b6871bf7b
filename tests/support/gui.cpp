#include "support/gui.h"

#include "app/prihlasenie.h"
#include "app/program.h"
#include "data/cp1250.h"
#include "pedigree/source.h"
#include "register/listmodel.h"
#include "register/main.h"
#include "session/scramble.h"
#include "session/settings.h"
#include "ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace kalvenor::test {

namespace {
Program* running = nullptr;
} // namespace

Program* program()
{
    return running;
}

Session& session()
{
    if (!running) {
        std::fprintf(stderr, "no program is running\n");
        std::abort();
    }
    return running->session();
}

TMain& mainWindow()
{
    if (!running || !running->main()) {
        std::fprintf(stderr, "no main window\n");
        std::abort();
    }
    return *running->main();
}

const IndividualListModel* listModel()
{
    return static_cast<const IndividualListModel*>(
        ctl<QTableView>(&mainWindow(), "ListView1")->model());
}

QStringList listNumbers()
{
    QStringList out;
    const IndividualListModel* m = listModel();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->cell(r, 1);
    return out;
}

void selectNumber(const QString& cislo)
{
    QTableView* v = ctl<QTableView>(&mainWindow(), "ListView1");
    const int row = int(listNumbers().indexOf(cislo));
    ASSERT_GE(row, 0) << cislo.toStdString();
    v->selectionModel()->setCurrentIndex(
        v->model()->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool openWindow(const char* command, const QString& cislo, std::function<void(QDialog*)> step)
{
    selectNumber(cislo);
    bool shown = false;
    ui::testing::dialog([&](QDialog* d) {
        shown = true;
        step(d);
        if (d->isVisible())
            d->reject();
    });
    qobject_cast<QPushButton*>(findNamed(&mainWindow(), QString::fromUtf8(command), "QPushButton"))
        ->click();
    if (!shown) {
        // Drops the step nothing took, keeping what was recorded.
        const QStringList recorded = ui::testing::messages();
        ui::testing::reset();
        ui::testing::messages() = recorded;
    }
    return shown;
}

QStringList takeMessages()
{
    QStringList m = ui::testing::messages();
    ui::testing::messages().clear();
    return m;
}

void waitForPedigree()
{
    pedigree::Source* source = program()->pedigree();
    QElapsedTimer waited;
    waited.start();
    while ((source->loading() || !source->pedigree()) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

QObject* findNamed(const QObject* parent, const QString& name, const char* type)
{
    if (parent) {
        for (QObject* o : parent->findChildren<QObject*>(name)) {
            if (o->inherits(type))
                return o;
        }
    }
    std::fprintf(stderr, "no %s named %s in %s\n", type, qPrintable(name),
                 parent ? qPrintable(parent->objectName()) : "(null)");
    std::abort();
}

ModalScript::ModalScript() : timer_(std::make_unique<QTimer>())
{
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { poll(); });
    timer_->start(20);
}

ModalScript::~ModalScript() = default;

ModalScript& ModalScript::then(Step step)
{
    steps_.push_back(std::move(step));
    return *this;
}

void ModalScript::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (w != current_ || (w && !w->isVisible()))
        current_ = nullptr;
    if (!w || w == current_ || !w->isVisible())
        return;
    current_ = w;
    seen_.append(w->objectName());
    if (steps_.empty())
        return;
    Step step = std::move(steps_.front());
    steps_.erase(steps_.begin());
    ++handled_;
    step(w);
}

void useSettings(const QString& server, const QString& database, const QString& user,
                 const QString& password)
{
    noSettings();
    StoredSettings s;
    s.server = server;
    s.databaza = database;
    s.meno = scramble::encrypt(cp1250::encode(user), scramble::kUserKey);
    s.heslo = scramble::encrypt(cp1250::encode(password), scramble::kPasswordKey);
    s.cp = false;
    settings::write(s);
}

void useSettings(const TestDatabase& db)
{
    useSettings(db.server().serverText(), db.name(), db.account(), db.password());
}

void noSettings()
{
    static int n = 0;
    const QString dir = scratchDir(u"config-%1"_s.arg(n++));
    qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
    ui::testing::enable();
    ui::testing::reset();
}

void typeText(QWidget* field, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

void typeAndEnter(QWidget* edit, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(edit))
        e->clear();
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QWidget* nextTabStop(QWidget* from)
{
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(from->window()))
            return w;
    }
    return nullptr;
}

CancelWhenShown::CancelWhenShown() : timer_(std::make_unique<QTimer>())
{
    timer_->setInterval(10);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<QProgressDialog*>(w);
            if (!p || !p->isVisible() || p->wasCanceled())
                continue;
            title = p->windowTitle();
            label = p->labelText();
            for (QPushButton* b : p->findChildren<QPushButton*>()) {
                button = b->text();
                b->click();
            }
        }
    });
    timer_->start();
}

CancelWhenShown::~CancelWhenShown() = default;

void attemptLogin(QWidget* dialog, const QString& meno, const QString& heslo, int pause)
{
    typeAndEnter(ctl<QLineEdit>(dialog, "Edit1"), meno);
    if (pause > 0)
        QTest::qWait(pause);
    typeAndEnter(ctl<QLineEdit>(dialog, "Edit2"), heslo);
}

void loginAndRun(ModalScript& script, const QString& meno, const QString& heslo,
                 std::function<void()> body, int pause)
{
    script.then([meno, heslo, body, pause](QWidget* w) {
        attemptLogin(w, meno, heslo, pause);
        ASSERT_TRUE(session().CurrentUser.loggedIn) << "login failed for " << meno.toStdString();
        auto* poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, body] {
            TMain* main = program() ? program()->main() : nullptr;
            if (!main || !main->listLoaded())
                return;
            poll->stop();
            poll->deleteLater();
            body();
            if (program() && program()->main())
                program()->main()->close();
        });
        poll->start();
    });
}

void runLoggedIn(TestDatabase& db, std::function<void()> body)
{
    runLoggedIn(db, {.meno = u"u"_s, .breeder = -2, .data = true}, std::move(body));
}

void runLoggedIn(TestDatabase& db, const UserSpec& user, std::function<void()> body)
{
    addUser(db, user);
    useSettings(db);
    ModalScript script;
    loginAndRun(script, user.meno, user.heslo, std::move(body));
    runProgramFor(script);
}

int runProgramFor(ModalScript& script)
{
    // A program that hangs fails the test instead of the whole run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the program did not end";
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
        QCoreApplication::exit(99);
    });
    watchdog.start(60000);
    Program p;
    running = &p;
    const int code = p.run();
    (void)script;
    running = nullptr;
    return code;
}

} // namespace kalvenor::test
