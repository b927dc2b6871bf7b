// The CSV format of the list export and the individuals import: writing with
// the formula guard, reading UTF-8 and code page 1250, and hostile files.
#include "exchange/csv.h"
#include "exchange/csvimport.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

QByteArray field(const QString& text)
{
    QByteArray out;
    csv::appendField(out, text);
    return out;
}

// The message a refused file gives; empty when it was read.
QString refusal(QByteArrayView bytes)
{
    try {
        csv::read(bytes);
    } catch (const csv::ReadError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(CsvWrite, GuardsFormulasAndQuotesWhereNeeded)
{
    struct Case {
        QString text;
        QByteArray written;
    };
    const Case cases[] = {
        {u"=1+1"_s, "'=1+1"},
        {u"+421 905 123 456"_s, "'+421 905 123 456"},
        {u"-5"_s, "'-5"},
        {u"@SUM(A1:A2)"_s, "'@SUM(A1:A2)"},
        {u"'quoted"_s, "''quoted"},
        {u"\tx"_s, "'\tx"},
        {u"\rx"_s, "\"'\rx\""},
        {u"a-1"_s, "a-1"},
        {u"Ďurčo"_s, "\xC4\x8E"
                     "ur\xC4\x8Do"},
        {u"a;b"_s, "\"a;b\""},
        {u"a,b"_s, "a,b"},
        {u"say \"hi\""_s, "\"say \"\"hi\"\"\""},
        {u"=\"x\";1"_s, "\"'=\"\"x\"\";1\""},
        {u"line 1\r\nline 2"_s, "\"line 1\r\nline 2\""},
        {u""_s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(field(c.text), c.written);
        // Read back as the only field of a record: the text exactly.
        const csv::Table t = csv::read(QByteArray("H\r\n" + c.written + "\r\nx\r\n"));
        ASSERT_FALSE(t.records.empty());
        if (!c.text.isEmpty()) {
            EXPECT_EQ(t.records.front().fields.value(0), c.text);
        }
    }
    // The import takes one apostrophe off only before a guarded character.
    EXPECT_EQ(csv::unguard(u"'abc"_s), u"'abc"_s);
    EXPECT_EQ(csv::unguard(u"''abc"_s), u"'abc"_s);
    EXPECT_EQ(csv::unguard(u"'=1"_s), u"=1"_s);
    EXPECT_EQ(csv::unguard(u"'"_s), u"'"_s);
}

TEST(CsvRead, DecodesUtf8AndCodePage1250AndRefusesWhatIsNoText)
{
    struct Case {
        QByteArray bytes;
        QString text; // empty: refused
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFk\xC3\xB4\xC5\x88", u"kôň"_s},                        // UTF-8 with a BOM
        {"k\xC3\xB4\xC5\x88", u"kôň"_s},                                    // without
        {"\x8A\x9A\x8D\x9D\x8E\x9E\xE4\xF4\xBC\xBE\x80", u"ŠšŤťŽžäôĽľ€"_s}, // code page 1250
        {"\xC5\xA0 \x9A", u"Š š"_s},                                        // both in one file
        {"a\tb\r\nc", u"a\tb\r\nc"_s},
        {"a\x81", {}},
        {"a\x83", {}},
        {"a\x88", {}},
        {"a\x90", {}},
        {"a\x98", {}},
        {QByteArray("a\0b", 3), {}},
        {"a\x01", {}},
        {"a\x7F", {}},
        {"a\xC2\x85", {}}, // a control character in UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        if (c.text.isEmpty()) {
            EXPECT_THROW(csv::decode(c.bytes), csv::ReadError);
        } else {
            EXPECT_EQ(csv::decode(c.bytes), c.text);
        }
    }
}

TEST(CsvRead, SeparatorsQuotesAndLines)
{
    struct Case {
        QByteArray bytes;
        QChar separator;
        QList<int> lines;
        QList<QStringList> records;
    };
    const Case cases[] = {
        {"a;b\r\n1;2\r\n", u';', {2}, {{u"1"_s, u"2"_s}}},
        {"a,b\n1,2\n3,\"4,5\"", u',', {2, 3}, {{u"1"_s, u"2"_s}, {u"3"_s, u"4,5"_s}}},
        {"a\tb\r1\t2", u'\t', {2}, {{u"1"_s, u"2"_s}}},
        {"a;b,c\n1;2,3", u';', {2}, {{u"1"_s, u"2,3"_s}}},
        // A description over three lines; the next record starts on line 5.
        {"a;b\r\n1;\"x\r\ny\r\nz\"\r\n2;w\r\n",
         u';',
         {2, 5},
         {{u"1"_s, u"x\r\ny\r\nz"_s}, {u"2"_s, u"w"_s}}},
        // Blank lines and records of empty fields are left out.
        {"a;b\r\n\r\n;\r\n1;\r\n", u';', {4}, {{u"1"_s, u""_s}}},
        {"a;b\r\n1;2;", u';', {2}, {{u"1"_s, u"2"_s, u""_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const csv::Table t = csv::read(c.bytes);
        EXPECT_EQ(t.separator, c.separator);
        ASSERT_EQ(qsizetype(t.records.size()), c.records.size());
        for (qsizetype i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(t.records[std::size_t(i)].line, c.lines[i]);
            EXPECT_EQ(t.records[std::size_t(i)].fields, c.records[i]);
        }
    }
}

TEST(CsvRead, HostileFilesGiveAClearMessage)
{
    QByteArray longLine = "Číslo;Popis\r\n1;";
    longLine.append(QByteArray(10 * 1024 * 1024, 'x'));
    QByteArray manyColumns = "Číslo";
    for (int i = 0; i < 100000; ++i)
        manyColumns.append(";c");
    manyColumns.append("\r\n1\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"quote never closes", "Číslo;Meno\r\n1;\"Bob\r\n2;Ann\r\n",
         u"Úvodzovky otvorené na riadku 2 sa do konca súboru nezatvorili."_s},
        {"NUL bytes", QByteArray("Číslo\r\n1\0\r\n", 11),
         u"Toto nie je textový súbor: riadok 2 obsahuje bajt 0x00."_s},
        {"a 10 MB line", longLine, u"Riadok 2 je príliš dlhý (viac ako 1048576 znakov)."_s},
        {"100,000 columns", manyColumns, u"Riadok 1 má príliš veľa stĺpcov (viac ako 1000)."_s},
        {"empty", "", u"Súbor je prázdny."_s},
        {"only a byte order mark and blank lines", "\xEF\xBB\xBF\r\n\r\n", u"Súbor je prázdny."_s},
        {"a header alone", "Číslo;Meno\r\n",
         u"Súbor obsahuje iba hlavičku, žiadny riadok s jedincom."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.bytes), c.message);
    }

    // Over 100 MB: refused before it is read.
    const QString big = test::scratchDir(u"csv"_s) + u"/big.csv"_s;
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(csv::kMaxFileBytes + 1));
    }
    try {
        csv::readFile(big);
        ADD_FAILURE() << "a file over 100 MB was read";
    } catch (const csv::ReadError& e) {
        EXPECT_TRUE(e.message().endsWith(u"je väčší ako 100 MB."_s)) << e.message().toStdString();
    }
}

TEST(CsvImportHeader, ExportNamesAnyCaseAndEnglishNames)
{
    using namespace csvimport;
    struct Case {
        QString name;
        int column; // -1: unknown
    };
    const Case cases[] = {
        {u"Číslo"_s, Cislo},       {u"CISLO"_s, Cislo},
        {u" číslo "_s, Cislo},     {u"Number"_s, Cislo},
        {u"meno"_s, Meno},         {u"Name"_s, Meno},
        {u"RASA"_s, Rasa},         {u"breed"_s, Rasa},
        {u"Farba"_s, Farba},       {u"colour"_s, Farba},
        {u"Color"_s, Farba},       {u"Pohlavie"_s, Pohlavie},
        {u"sex"_s, Pohlavie},      {u"Chovateľ"_s, Chovatel},
        {u"CHOVATEL"_s, Chovatel}, {u"breeder"_s, Chovatel},
        {u"Otec"_s, Otec},         {u"sire"_s, Otec},
        {u"Father"_s, Otec},       {u"matka"_s, Matka},
        {u"dam"_s, Matka},         {u"mother"_s, Matka},
        {u"Žijúci"_s, Zivy},       {u"zijuci"_s, Zivy},
        {u"living"_s, Zivy},       {u"WEB"_s, Web},
        {u"Aktívny"_s, Akt},       {u"active"_s, Akt},
        {u"Popis"_s, Popis},       {u"Description"_s, Popis},
        {u"Farba srsti"_s, -1},    {u"id"_s, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QStringList names = {c.column == Cislo ? u"x"_s : u"Číslo"_s, c.name};
        if (c.column == Cislo) {
            const Header h = mapHeader({c.name});
            EXPECT_EQ(h.field[Cislo], 0);
            continue;
        }
        const Header h = mapHeader(names);
        if (c.column < 0) {
            EXPECT_EQ(h.unknown, QStringList{c.name});
        } else {
            EXPECT_EQ(h.field[std::size_t(c.column)], 1);
            EXPECT_TRUE(h.unknown.isEmpty());
        }
    }
    EXPECT_THROW(mapHeader({u"Meno"_s, u"Rasa"_s}), csv::ReadError);
    EXPECT_THROW(mapHeader({u"Číslo"_s, u"number"_s}), csv::ReadError);
}
