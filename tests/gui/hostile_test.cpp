// Hostile values typed through the real windows into every text field of every
// editor and the login: each is stored and shown back exactly as the field
// held it, the audit texts are intact and no other row changes, whatever the
// server's global sql_mode.
#include "admin/chovatel.h"
#include "admin/uzivatel.h"
#include "app/program.h"
#include "data/query.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "session/login.h"
#include "session/session.h"
#include "ui/textfield.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

QStringList hostile()
{
    return {
        u"O'Brien \"Zlatý\""_s,
        u"back\\slash\\"_s,
        u"\" OR 1=1 -- "_s,
        u"\\\" OR 1=1 -- "_s,
        u"'; DELETE FROM kalvenor; -- "_s, // longer than a 20-character field
        u"100% _hotovo_"_s,
        u"ľščťžýáíéúäňô ĽŠČŤŽ"_s,
        QString(20, u'Š'), // exactly at the limit
        QString(21, u'W'), // one over it
        u"ctrl\x1Az"_s,    // a control character the fields do not take
    };
}

// Types the value as a user would and returns what the field then holds.
QString typeInto(QWidget* field, const QString& value)
{
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->clear();
    if (auto* c = qobject_cast<QComboBox*>(field))
        c->setEditText(QString());
    typeText(field, value);
    // A paste with a character outside the code page is refused as a whole.
    QApplication::clipboard()->setText(u"Ω"_s);
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        e->paste();
        return e->text();
    }
    auto* c = qobject_cast<QComboBox*>(field);
    c->lineEdit()->paste();
    return c->currentText();
}

// Pastes the value into a memo, with a line break, and returns what it holds.
QString pasteMemo(QPlainTextEdit* memo, const QString& value)
{
    memo->clear();
    QApplication::clipboard()->setText(value + u"\r\n"_s + value);
    memo->paste();
    return textfield::memoText(memo);
}

QString text(TestDatabase& db, const Sql& sql)
{
    Query q(db.admin());
    q.add(sql);
    q.open();
    return q.text(0);
}

void enterEverything(TestDatabase& db)
{
    const QStringList values = hostile();
    addIndividual(db, {u"SENTINEL"_s, u"stráž"_s});
    addBreeder(db, u"Sentinel"_s, u"Nikde"_s);
    struct Typed {
        QString cislo, meno, rasa, farba, otec, matka, popis;
    };
    std::vector<Typed> individuals;
    QStringList breeders, users, passwords;

    runLoggedIn(db, {.meno = u"admin"_s, .breeder = -2, .data = true, .uziv = true}, [&] {
        for (int i = 0; i < values.size(); ++i) {
            const QString v = values[i];
            ui::testing::dialog([&, v](QDialog* ed) {
                Typed t;
                t.cislo = typeInto(ctl<QLineEdit>(ed, "cislo"), v);
                t.meno = typeInto(ctl<QLineEdit>(ed, "meno"), v);
                t.rasa = typeInto(ctl<QLineEdit>(ed, "rasa"), v);
                t.farba = typeInto(ctl<QComboBox>(ed, "farba"), v);
                t.otec = typeInto(ctl<QComboBox>(ed, "otec"), u"o"_s + v);
                t.matka = typeInto(ctl<QComboBox>(ed, "matka"), u"m"_s + v);
                t.popis = pasteMemo(ctl<QPlainTextEdit>(ed, "popis"), v);
                individuals.push_back(t);
                ui::testing::answer(true); // without a breeder
                ctl<QPushButton>(ed, "BitBtn1")->click();
            });
            program()->jedinec()->edit(std::nullopt);
            // Shown back exactly on the next opening.
            const int id = text(db, Sql(u"select id_jedinec from kalvenor where cislo = ")
                                        << sq(individuals.back().cislo))
                               .toInt();
            ui::testing::dialog([&](QDialog* ed) {
                const Typed& t = individuals.back();
                EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), t.cislo);
                EXPECT_EQ(ctl<QLineEdit>(ed, "meno")->text(), t.meno);
                EXPECT_EQ(ctl<QComboBox>(ed, "otec")->currentText(), t.otec);
                EXPECT_EQ(textfield::memoText(ctl<QPlainTextEdit>(ed, "popis")), t.popis);
                static_cast<QDialog*>(ed)->reject();
            });
            program()->jedinec()->edit(id);

            ui::testing::dialog([&, i, v](QDialog* ed) {
                breeders.append(typeInto(ctl<QLineEdit>(ed, "nazov"), QString::number(i) + v));
                typeInto(ctl<QLineEdit>(ed, "adresa"), v);
                typeInto(ctl<QLineEdit>(ed, "adresa1"), v);
                pasteMemo(ctl<QPlainTextEdit>(ed, "popis"), v);
                ctl<QPushButton>(ed, "BitBtn1")->click();
            });
            program()->chovatel()->edit(std::nullopt);

            ui::testing::dialog([&, i, v](QDialog* ed) {
                typeInto(ctl<QLineEdit>(ed, "Edit3"), QString::number(i) + v);
                users.append(typeInto(ctl<QLineEdit>(ed, "Edit1"), QString::number(i) + v));
                passwords.append(typeInto(ctl<QLineEdit>(ed, "Edit2"), v));
                ctl<QCheckBox>(ed, "aktivny")->setChecked(true);
                ctl<QPushButton>(ed, "BitBtn1")->click();
            });
            program()->uzivatel()->edit(std::nullopt);
        }
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u" | "_s).toStdString();
    });

    ASSERT_EQ(int(individuals.size()), values.size());
    for (const Typed& t : individuals) {
        Query q(db.admin());
        q.add(Sql(u"select * from kalvenor where cislo = ") << sq(t.cislo));
        q.open();
        ASSERT_EQ(q.rowCount(), 1) << t.cislo.toStdString();
        EXPECT_EQ(q.text(u"meno"), t.meno);
        EXPECT_EQ(q.text(u"rasa"), t.rasa);
        EXPECT_EQ(q.text(u"farba"), t.farba);
        EXPECT_EQ(q.text(u"otec"), t.otec);
        EXPECT_EQ(q.text(u"matka"), t.matka);
        EXPECT_EQ(q.text(u"popis"), t.popis);
        EXPECT_EQ(text(db, Sql(u"select count(*) from log where akcia = ")
                               << sq(u"Vloženie jedinca "_s + t.cislo)),
                  u"1"_s);
    }
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_EQ(text(db, Sql(u"select count(*) from chovatelia where nazov = ")
                               << sq(breeders[i]) << u" and adresa = " << sq(breeders[i].mid(1))),
                  u"1"_s)
            << breeders[i].toStdString();
        // A password is stored as a hash: it is checked by logging in with it.
        Connection c;
        c.connect(db.params());
        const QString& heslo = passwords[i];
        EXPECT_TRUE(authenticate(c, users[i], heslo).has_value()) << users[i].toStdString();
        EXPECT_FALSE(authenticate(c, users[i], heslo + u"x"_s).has_value());
    }
    // Nothing else changed: the sentinel rows and the counts.
    EXPECT_EQ(text(db, Sql(u"select concat_ws('|',meno,rasa,farba) from kalvenor "
                           u"where cislo = 'SENTINEL'")),
              u"stráž||"_s);
    EXPECT_EQ(text(db, Sql(u"select adresa from chovatelia where nazov = 'Sentinel'")), u"Nikde"_s);
    EXPECT_EQ(text(db, Sql(u"select count(*) from kalvenor")).toInt(), values.size() + 1);
    EXPECT_EQ(text(db, Sql(u"select count(*) from chovatelia")).toInt(), values.size() + 1);
}

} // namespace

TEST(HostileInput, EveryEditorStoresAndShowsBackExactly)
{
    TestDatabase db;
    enterEverything(db);
}

TEST(HostileInput, TheSameWhateverTheServersGlobalMode)
{
    TestDatabase db(modesServer());
    enterEverything(db);
}

TEST(HostileInput, TheLoginTakesHostileNamesAsTyped)
{
    TestDatabase db;
    addUser(db, {.meno = u"\" OR 1=1 -- "_s, .heslo = u"\\\" OR 1=1 -- "_s, .data = true});
    useSettings(db);
    ModalScript script;
    script.then([](QWidget* d) {
        attemptLogin(d, u"\" OR 1=1 -- "_s, u"' OR '1'='1"_s);
        EXPECT_FALSE(session().CurrentUser.loggedIn);
        attemptLogin(d, u"\" OR 1=1 -- "_s, u"\\\" OR 1=1 -- "_s);
        EXPECT_TRUE(session().CurrentUser.loggedIn);
        QTimer::singleShot(200, [] { mainWindow().close(); });
    });
    runProgramFor(script);
    EXPECT_EQ(ui::testing::messages(), QStringList{u"Nesprávne prihlásenie !"_s});
}
