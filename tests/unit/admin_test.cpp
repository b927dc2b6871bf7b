// The administration's statements, rights and history file, without a server.
#include "admin/breeders.h"
#include "admin/history.h"
#include "admin/users.h"
#include "data/cp1250.h"
#include "session/session.h"

#include "support/printing.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

// Fields go in the order nazov, adresa, adresa1, popis, as the check call below fills them. The
// name keeps outer blanks and an inner double quote, adresa1 is empty, and the description holds a
// CRLF and a backslash, so one breeder exercises each kind of escaping the statements do.
breeder::Breeder exampleBreeder()
{
    return {u" Ján \"Ďurčo\" "_s, u"Nitra"_s, u""_s, u"prvý\r\ndruhý \\ koniec"_s};
}

// Breeder 7 with the aktivny, tlac and sprava flags set; admin, uziv and data keep their defaults,
// which the insert test expects as 0. The heslo text never reaches a statement, because the tests
// pass the hash separately.
user::User exampleUser()
{
    user::User u;
    u.nazov = u"Janko Hraško"_s;
    u.meno = u"janko"_s;
    u.heslo = u"tajné"_s;
    u.chovatel = 7;
    u.aktivny = true;
    u.tlac = true;
    u.sprava = true;
    return u;
}

} // namespace

TEST(BreederStatements, AreTheWrittenTextsWithEveryValueQuoted)
{
    // Each value is put in double quotes, an inner quote becomes two and a backslash becomes two.
    // The outer blanks of the name and the CRLF go in unchanged, so the statements neither trim
    // values nor escape line breaks.
    EXPECT_EQ(breeder::insertStatement(exampleBreeder()).text(),
              u"insert into chovatelia(nazov,adresa,adresa1,popis) Values(\" Ján \"\"Ďurčo\"\" \","
              u"\"Nitra\",\"\",\"prvý\r\ndruhý \\\\ koniec\")"_s);
    // No blank between "nazov =" and the name.
    EXPECT_EQ(breeder::updateStatement(exampleBreeder(), 12).text(),
              u"update chovatelia set nazov =\" Ján \"\"Ďurčo\"\" \",adresa = \"Nitra\",adresa1 "
              u"= \"\",popis = \"prvý\r\ndruhý \\\\ koniec\" where id_chovatel = 12"_s);
}

TEST(BreederChecks, RefuseABlankNameAndADescriptionTheColumnCannotHold)
{
    // fits is 32,767 × 2 + 1 = 65,535 bytes and is accepted, so the limit is one byte below
    // tooLong and is counted in UTF-8 bytes, not in characters.
    const QString tooLong = QString(32768, u'č'); // 65,536 bytes of UTF-8
    const QString fits = QString(32767, u'č') + u"a"_s;
    struct Case {
        QString nazov;
        QString popis;
        QString refusal; // empty: accepted
    };
    // The third case has both faults and expects the name refusal, so the name is checked first; "
    // a " passes, so only an all-blank name counts as missing.
    const Case cases[] = {
        {u""_s, u""_s, u"Názov musí byť zadaný !!!"_s},
        {u"   "_s, u""_s, u"Názov musí byť zadaný !!!"_s},
        {u" \t "_s, tooLong, u"Názov musí byť zadaný !!!"_s},
        {u" a "_s, u""_s, {}},
        {u"a"_s, fits, {}},
        {u"a"_s, tooLong, u"Popis je príliš dlhý"_s},
    };
    for (const Case& c : cases) {
        const std::optional<QString> r = breeder::check({c.nazov, {}, {}, c.popis});
        // A refusal only has to start with the expected text, so the message may carry more after
        // it.
        if (c.refusal.isEmpty())
            EXPECT_FALSE(r) << c.nazov.toStdString();
        else
            EXPECT_TRUE(r && r->startsWith(c.refusal)) << c.nazov.toStdString();
    }
}

TEST(UserStatements, TheInsertWritesBareFlagsAndTheHash)
{
    // Flags are written bare as 1 or 0 in the column order aktivny, admin, sprava, uziv, tlac,
    // data. The second argument fills the heslo column, not the user's own heslo.
    EXPECT_EQ(user::insertStatement(exampleUser(), u"$argon2id$x"_s).text(),
              u"insert into pristup(id_chovatel,nazov,meno,heslo,aktivny,admin,sprava,uziv,tlac,"
              u"data) Values(7,\"Janko Hraško\",\"janko\",\"$argon2id$x\",1,0,1,0,1,0)"_s);
    // Without a breeder the id_chovatel value is written as -1.
    user::User none = exampleUser();
    none.chovatel.reset();
    EXPECT_TRUE(user::insertStatement(none, u"h"_s).text().contains(u"Values(-1,"_s));
}

TEST(UserStatements, TheUpdateKeepsItsLinesAndLeavesOutWhatMustStay)
{
    // The update writes CRLF-separated lines with padded column names and, unlike the insert,
    // quotes each flag; the parts below are joined by a comma only between parts that are present.
    const QString head = u"Update pristup set \r\n"
                         u"id_chovatel   = 7,\r\n"
                         u"nazov   = \"Janko Hraško\",\r\n"
                         u"meno    = \"janko\""_s;
    const QString password = u"\r\nheslo   = \"H\""_s;
    const QString rights = u"\r\naktivny = \"1\",\r\n"
                           u"admin   = \"0\",\r\n"
                           u"uziv    = \"0\",\r\n"
                           u"tlac   = \"1\",\r\n"
                           u"data    = \"0\",\r\n"
                           u"sprava    = \"1\""_s;
    const QString tail = u"\r\nwhere id_uzivatel = 41"_s;
    struct Case {
        std::optional<QString> hash;
        bool rights;
        QString text;
    };
    // A missing hash leaves the heslo line out, and rights set to false leaves out the whole block
    // of flags, so neither is overwritten by that update.
    const Case cases[] = {
        {u"H"_s, true, head + u","_s + password + u","_s + rights + tail},
        {std::nullopt, true, head + u","_s + rights + tail},
        {u"H"_s, false, head + u","_s + password + tail},
        {std::nullopt, false, head + tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(user::updateStatement(exampleUser(), 41, c.hash, c.rights).text(), c.text);
}

TEST(UserRights, OwnRowOnlyAndNoNewUsersWithoutTheRight)
{
    // admin holds only the user-management right and plain holds the other three; both have userId
    // 5, so the cases differ by that right alone.
    CurrentUserRecord admin;
    admin.userId = 5;
    admin.canManageUsers = true;
    CurrentUserRecord plain;
    plain.userId = 5;
    plain.canEditData = plain.canPrint = plain.settings = true;

    EXPECT_TRUE(user::newEnabled(admin));
    EXPECT_FALSE(user::newEnabled(plain));
    struct Case {
        const CurrentUserRecord* me;
        std::optional<int> row;
        bool commands;
        bool locked;
    };
    // With no row selected nothing is enabled. An admin gets the commands on any row and the
    // rights stay unlocked. A plain user gets them only on the own row 5, where the rights are
    // locked, and nothing on row 6.
    const Case cases[] = {
        {&admin, std::nullopt, false, false}, {&admin, 5, true, false}, {&admin, 6, true, false},
        {&plain, std::nullopt, false, false}, {&plain, 5, true, true},  {&plain, 6, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user::rowCommandsEnabled(*c.me, c.row), c.commands) << c.row.value_or(-99);
        EXPECT_EQ(user::rightsLocked(*c.me, c.row), c.locked) << c.row.value_or(-99);
    }
    EXPECT_TRUE(user::userRightBoxEnabled(admin));
    EXPECT_FALSE(user::userRightBoxEnabled(plain));
    EXPECT_EQ(user::activeText(true), u"Áno"_s);
    EXPECT_EQ(user::activeText(false), u"Nie"_s);
}

TEST(HistoryFile, BytesAreThePaddedLinesInCodePage1250)
{
    // The texts as the server sends them on a cp1250 connection.
    history::Records records;
    // The time is padded with blanks to 20 characters before the '|': 16 characters get four
    // blanks and 19 get one. A 21-character time is written whole with no blank, and a '|' inside
    // the action is written as it is.
    const std::pair<QString, QString> rows[] = {
        {u"5.3.2009 7:04:09"_s, u"Zmena jedinca č|ž"_s},           // 16 characters
        {u"31.12.2009 23:59:59"_s, u"Vymazanie chovateľa A, B"_s}, // 19
        {u"123456789012345678901"_s, u""_s},                       // longer than 20: whole
    };
    for (const auto& [cas, akcia] : rows)
        records.append(cp1250::encode(cas), cp1250::encode(akcia));
    // Every line ends in CRLF, the last one too, and the non-ASCII letters stay as the single
    // cp1250 bytes the records hold.
    const QByteArray expected = QByteArray("5.3.2009 7:04:09    |Zmena jedinca \xE8|\x9E\r\n"
                                           "31.12.2009 23:59:59 |Vymazanie chovate\xBE"
                                           "a A, B\r\n"
                                           "123456789012345678901|\r\n");
    EXPECT_EQ(history::fileBytes(records), expected);
    // No records give an empty file, not a lone line break.
    EXPECT_TRUE(history::fileBytes({}).isEmpty());
    // The list shows the same texts.
    EXPECT_EQ(records.cas(1), u"31.12.2009 23:59:59"_s);
    EXPECT_EQ(records.akcia(0), u"Zmena jedinca č|ž"_s);
    history::Model model;
    model.setRecords(std::move(records));
    // One row per record, with the time in column 0 and the action in column 1.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Čas"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"Operácia"_s);
    EXPECT_EQ(model.index(1, 1).data().toString(), u"Vymazanie chovateľa A, B"_s);
}

TEST(HistoryFile, NamesGetTxtUnlessTheyEndSoAndProposalsStayInTheFolder)
{
    // .txt is added unless the name already ends in .txt in any letter case; a .txt that is not
    // last, or txt without a dot, does not count.
    const std::pair<QString, QString> chosen[] = {
        {u"/tmp/x"_s, u"/tmp/x.txt"_s},         {u"/tmp/x.txt"_s, u"/tmp/x.txt"_s},
        {u"/tmp/x.TXT"_s, u"/tmp/x.TXT"_s},     {u"/tmp/x.Txt"_s, u"/tmp/x.Txt"_s},
        {u"/tmp/x.doc"_s, u"/tmp/x.doc.txt"_s}, {u"/tmp/x.txt.bak"_s, u"/tmp/x.txt.bak.txt"_s},
        {u"/tmp/xtxt"_s, u"/tmp/xtxt.txt"_s},
    };
    for (const auto& [in, out] : chosen)
        EXPECT_EQ(history::withTxt(in), out);
    const std::pair<QString, QString> proposed[] = {
        {u"Janko Hraško"_s, u"Janko Hraško.txt"_s},
        {u"../a/b\\c:d*e?f\"g<h>i|j"_s, u".._a_b_c_d_e_f_g_h_i_j.txt"_s},
        {u""_s, u".txt"_s},
    };
    for (const auto& [in, out] : proposed)
        EXPECT_EQ(history::proposedName(in), out);
    EXPECT_EQ(history::fileFilter(), u"TextFile (*.txt)"_s);
}
