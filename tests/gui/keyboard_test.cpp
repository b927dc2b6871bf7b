// Keyboard and assistive technology: what a user without a mouse meets.
#include "app/program.h"
#include "register/hladajlistview.h"
#include "register/jedinec.h"
#include "register/listmodel.h"
#include "register/main.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

} // namespace

TEST(Keyboard, LoginIgnoresEscapeAndEnterOnOkPressesIt)
{
    TestDatabase db;
    addUser(db, {.meno = u"u"_s, .data = true});
    useSettings(db);
    bool stillOpen = false;
    ModalScript script;
    script.then([&](QWidget* d) {
        QTest::keyClick(ctl<QLineEdit>(d, "Edit1"), Qt::Key_Escape);
        stillOpen = d->isVisible();
        QTest::keyClicks(ctl<QLineEdit>(d, "Edit1"), u"u"_s);
        QTest::keyClicks(ctl<QLineEdit>(d, "Edit2"), u"zle"_s);
        ctl<QPushButton>(d, "Button1")->setFocus();
        QTest::keyClick(ctl<QPushButton>(d, "Button1"), Qt::Key_Return);
        EXPECT_EQ(ui::testing::messages(), QStringList{u"Nesprávne prihlásenie !"_s});
        EXPECT_EQ(session().CurrentUser.failedLogins, 1);
        d->close(); // the close box is the way out
    });
    runProgramFor(script);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(script.done());
}

TEST(Keyboard, EnterOnAFocusedButtonOfTheMainWindowPressesIt)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s});
    addUser(db, {.meno = u"u"_s, .breeder = -2, .data = true});
    useSettings(db);
    bool editorOpened = false;
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        QTimer::singleShot(0, [&] {
            editorOpened = program()->jedinec()->isVisible();
            QTest::keyClick(program()->jedinec(), Qt::Key_Escape); // "Zrušiť"
        });
        QPushButton* novy = ctl<QPushButton>(&mainWindow(), "Button1");
        novy->setFocus();
        QTest::keyClick(novy, Qt::Key_Return);
        EXPECT_FALSE(program()->jedinec()->isVisible());
    });
    runProgramFor(script);
    EXPECT_TRUE(editorOpened);
}

TEST(Accessibility, FieldsAreNamedByTheirLabelsWhateverTheyHold)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s, -1, 1, u"Merino"_s, u"biela"_s});
    runLoggedIn(db, [&] {
        EXPECT_EQ(accessibleName(ctl<QComboBox>(&mainWindow(), "chovatel")), u"Chovateľ"_s);
        EXPECT_EQ(accessibleName(ctl<QTableView>(&mainWindow(), "ListView1")), u"ListView1"_s);
        QTimer::singleShot(0, [&] {
            QWidget* ed = program()->jedinec();
            const std::pair<const char*, QString> fields[] = {
                {"cislo", u"Číslo"_s},       {"meno", u"Meno"_s},   {"rasa", u"Rasa"_s},
                {"farba", u"Farba"_s},       {"otec", u"Otec"_s},   {"matka", u"Matka"_s},
                {"chovatel", u"Chovateľ"_s}, {"popis", u"Popis"_s},
            };
            auto check = [&] {
                for (const auto& [name, label] : fields)
                    EXPECT_EQ(accessibleName(ctl<QWidget>(ed, name)), label) << name;
            };
            check();
            // Editable lists keep their label's name once they hold text.
            for (const char* name : {"farba", "otec", "matka"})
                ctl<QComboBox>(ed, name)->setEditText(u"X 12"_s);
            ctl<QComboBox>(ed, "chovatel")->setCurrentIndex(0);
            check();
            program()->jedinec()->reject();
        });
        ctl<QPushButton>(&mainWindow(), "Button1")->click();
    });
}

TEST(Accessibility, EveryWayOfChoosingAFilterReloadsOnce)
{
    TestDatabase db;
    addIndividual(db, {u"A"_s, u"a"_s, -1, 1});
    addIndividual(db, {u"I"_s, u"i"_s, -1, 0});
    runLoggedIn(db, [&] {
        TMain& m = mainWindow();
        int loads = 0;
        QObject::connect(ctl<QTableView>(&m, "ListView1")->model(), &QAbstractItemModel::modelReset,
                         [&] { ++loads; });
        auto settle = [] { QTest::qWait(50); };

        // A mouse click on another button: toggled and clicked, one load.
        QTest::mouseClick(ctl<QRadioButton>(&m, "RadioButton2"), Qt::LeftButton);
        settle();
        EXPECT_EQ(loads, 1);
        // A click on the checked button reloads too.
        QTest::mouseClick(ctl<QRadioButton>(&m, "RadioButton2"), Qt::LeftButton);
        settle();
        EXPECT_EQ(loads, 2);
        // Assistive technology turns a button on without a click.
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(ctl<QRadioButton>(&m, "RadioButton3"));
        ASSERT_TRUE(a && a->actionInterface());
        const QStringList actions = a->actionInterface()->actionNames();
        const QString action = actions.contains(QAccessibleActionInterface::toggleAction())
                                   ? QAccessibleActionInterface::toggleAction()
                                   : QAccessibleActionInterface::pressAction();
        a->actionInterface()->doAction(action);
        settle();
        EXPECT_TRUE(ctl<QRadioButton>(&m, "RadioButton3")->isChecked());
        EXPECT_EQ(loads, 3);
        const auto* model =
            static_cast<const IndividualListModel*>(ctl<QTableView>(&m, "ListView1")->model());
        EXPECT_EQ(model->rowCount(), 2);
    });
}

TEST(QuickSearch, PopupSitsByTheListsOwnOffsetInItsWindow)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s});
    runLoggedIn(db, [&] {
        TMain& m = mainWindow();
        QTableView* list = ctl<QTableView>(&m, "ListView1");
        ctl<QPushButton>(&m, "BitBtn4")->click();
        QWidget* h = program()->hladajListview();
        ASSERT_TRUE(h->isVisible());
        const QRect outer = m.frameGeometry();
        EXPECT_EQ(h->frameGeometry().left(), outer.left() + list->x() + 10)
            << list->x() << " " << list->y() << " " << list->height() << " " << outer.top() << " "
            << h->frameGeometry().height();
        EXPECT_EQ(h->frameGeometry().top(),
                  outer.top() + list->y() + list->height() + h->frameGeometry().height() - 10)
            << list->y() << " " << list->height() << " " << outer.top() << " "
            << h->frameGeometry().height() << " " << h->geometry().height();
        h->hide();
    });
}
