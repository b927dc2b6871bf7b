// "Tlačiť zoznam" on the main window: the list of the breeder filter's entry
// in the preview, and a failing statement shown as the database reports it.
#include "app/program.h"
#include "data/query.h"
#include "register/main.h"
#include "reports/zoznam.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// The breeder combo's entry with this id, chosen as a user would.
void choose(int id)
{
    auto* combo = ctl<QComboBox>(&mainWindow(), "chovatel");
    const int entry = combo->findData(id);
    ASSERT_GE(entry, 0);
    combo->setCurrentIndex(entry);
    Q_EMIT combo->activated(entry);
}

struct Shown {
    bool previewed = false;
    QString nazov;
    QStringList numbers;
};

// Presses "Tlačiť zoznam" and closes the preview, telling what it showed.
Shown pressButton5()
{
    Shown s;
    ui::testing::dialog([&](QDialog* d) {
        s.previewed = true;
        EXPECT_EQ(d->objectName(), u"preview"_s);
        EXPECT_EQ(d->windowTitle(), u"Náhľad zostavy"_s);
        EXPECT_FALSE(d->windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(d->isModal());
        // The page fitted to the window, on its first page.
        const auto* fit = d->findChild<QToolButton*>(u"fitPage"_s);
        EXPECT_TRUE(fit && fit->isChecked());
        const auto* page = d->findChild<QSpinBox*>(u"pageNumber"_s);
        EXPECT_TRUE(page && page->value() == 1);
        const zoznam::ListDocument* report = program()->reportZoznam()->shown();
        EXPECT_TRUE(report);
        if (report) {
            s.nazov = report->header().nazov;
            for (int r = 0; r < report->rows().size(); ++r)
                s.numbers << report->rows().cell(r, 0);
        }
        d->reject();
    });
    ctl<QPushButton>(&mainWindow(), "Button5")->click();
    EXPECT_FALSE(program()->reportZoznam()->shown()); // released with its preview
    return s;
}

} // namespace

TEST(AnimalListReport, Button5PreviewsTheListOfTheBreederFilterEntry)
{
    TestDatabase db;
    const int durco = addBreeder(db, u"Ján Ďurčo"_s);
    addIndividual(db, {.cislo = u"9"_s, .breeder = durco});
    addIndividual(db, {.cislo = u"10"_s, .breeder = durco, .akt = 0});
    addIndividual(db, {.cislo = u"5"_s, .breeder = -1});
    // A user without the print right, whose breeder is selected at the start.
    const UserSpec user{.meno = u"z"_s, .breeder = durco, .data = true};
    runLoggedIn(db, user, [&] {
        auto* button = ctl<QPushButton>(&mainWindow(), "Button5");
        EXPECT_TRUE(button->isEnabled());
        struct Case {
            const char* what;
            std::optional<int> entry; // none: no entry selected
            QString nazov;
            QStringList numbers;
        };
        const Case cases[] = {
            // Inactive individuals too: the list ignores the status filter.
            {"breeder", durco, u"Ján Ďurčo"_s, {u"10"_s, u"9"_s}},
            {"*** Bez rozdielu", -2, {}, {u"10"_s, u"5"_s, u"9"_s}},
            {"*** Neudaný chovateľ", -1, {}, {u"5"_s}},
            {"no entry", std::nullopt, {}, {u"10"_s, u"5"_s, u"9"_s}},
        };
        for (const Case& c : cases) {
            if (c.entry && *c.entry != durco)
                choose(*c.entry);
            if (!c.entry)
                ctl<QComboBox>(&mainWindow(), "chovatel")->setCurrentIndex(-1);
            const Shown s = pressButton5();
            EXPECT_TRUE(s.previewed) << c.what;
            EXPECT_EQ(s.nazov, c.nazov) << c.what;
            EXPECT_EQ(s.numbers, c.numbers) << c.what;
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << c.what << ui::testing::messages().join(u'\n').toStdString();
        }
    });
}

TEST(AnimalListReport, AFailingStatementShowsTheDatabaseMessageAndNoPreview)
{
    TestDatabase db;
    addIndividual(db, {.cislo = u"1"_s});
    runLoggedIn(db, [&] {
        db.admin().exec(Sql(u"rename table view_kalvenor to view_x"));
        ui::testing::dialog([](QDialog* d) {
            ADD_FAILURE() << "a window opened: " << d->objectName().toStdString();
            d->reject();
        });
        ctl<QPushButton>(&mainWindow(), "Button5")->click();
        ASSERT_EQ(ui::testing::messages().size(), 1);
        EXPECT_TRUE(ui::testing::messages().front().contains(u"view_kalvenor"_s))
            << ui::testing::messages().front().toStdString();
        EXPECT_FALSE(program()->reportZoznam()->shown());
        EXPECT_EQ(ui::testing::unused(), QStringList{u"dialog step"_s});
        ui::testing::reset();
        db.admin().exec(Sql(u"rename table view_x to view_kalvenor"));
    });
}
