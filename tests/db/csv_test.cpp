// The list export and the individuals import against a real register: the
// round trip of the sample register, an Excel file in code page 1250, the
// problems a file can have, and all-or-nothing storing.
#include "data/connection.h"
#include "data/cp1250.h"
#include "data/query.h"
#include "exchange/csv.h"
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "tools/sample.h"

#include "support/fixtures.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

std::vector<int> idsByNumber(Connection& c)
{
    Query q(c);
    q.add(u"select id_jedinec from kalvenor order by id_jedinec");
    q.open();
    std::vector<int> ids;
    for (; !q.eof(); q.next())
        ids.push_back(int(q.integer(0)));
    return ids;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Every individual as the program reads its fields, in the order of its id.
QStringList individuals(Connection& c)
{
    Query q(c);
    q.add(u"select cislo,meno,rasa,farba,pohlavie,chovatel,otec,matka,zivy,web,akt,popis,"
          u"id_chovatel from view_kalvenor order by id_jedinec");
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList f;
        for (const char16_t* t :
             {u"cislo", u"meno", u"rasa", u"farba", u"chovatel", u"otec", u"matka", u"popis"})
            f << q.text(QStringView(t));
        f << QString::number(q.integer(u"pohlavie")) << QString::number(q.flag(u"zivy"))
          << QString::number(q.flag(u"web")) << QString::number(q.flag(u"akt"))
          << QString::number(q.integer(u"id_chovatel"));
        out << f.join(u'|');
    }
    return out;
}

csvimport::Plan planOf(Connection& c, const QByteArray& bytes)
{
    return csvimport::prepare(c, csv::read(bytes));
}

// Every problem of the plan as "line: text", answers applied.
QStringList problemLines(const csvimport::Plan& plan,
                         const std::vector<csvimport::BreederAnswer>& answers = {})
{
    QStringList out;
    for (const csvimport::Row& r : plan.rows) {
        for (const QString& p : csvimport::problems(plan, r, answers))
            out << QString::number(r.line) + u": "_s + p;
    }
    return out;
}

} // namespace

TEST(CsvExchange, SampleRegisterRoundTripIsByteIdentical)
{
    TestDatabase from;
    Connection a;
    a.connect(from.params());
    loadSample(a);
    // Texts the formula guard and the quoting must carry through.
    a.exec(Sql(u"insert into kalvenor(cislo,meno,rasa,farba,otec,matka,popis,id_chovatel,pohlavie,"
               u"zivy,web,akt) Values"
               u"('-5','=1+1','@SUM(A1)','''quoted','+421 905','x;y',"
               u"'riadok 1\r\n\"dva\"; tri\r\n=4',2,-1,0,1,0),"
               u"('Ťť-7','Žofia','Šarplaninec','čierna','','',NULL,-1,1,1,0,1)"));
    const QString dir = scratchDir(u"roundtrip"_s);
    ASSERT_TRUE(csvexport::write(a, idsByNumber(a), dir + u"/first.csv"_s));
    const QByteArray first = bytesOf(dir + u"/first.csv"_s);
    ASSERT_TRUE(first.startsWith("\xEF\xBB\xBF\xC4\x8C\xC3\xADslo;Meno;Rasa;Farba;Pohlavie;"
                                 "Chovate\xC4\xBE;Otec;Matka;\xC5\xBDij\xC3\xBA"
                                 "ci;WEB;Akt\xC3\xADvny;Popis\r\n"));
    EXPECT_TRUE(first.contains("'-5;'=1+1;'@SUM(A1);''quoted;;"));
    EXPECT_TRUE(first.contains(";'+421 905;\"x;y\";nie;\xC3\xA1no;nie;\"riadok 1\r\n\"\"dva\"\"; "
                               "tri\r\n=4\"\r\n"));

    // A register with the same breeders and no individuals.
    TestDatabase to;
    Connection b;
    b.connect(to.params());
    SampleOptions breedersOnly;
    breedersOnly.individuals = 0;
    breedersOnly.photos = 0;
    breedersOnly.users = false;
    loadSample(b, breedersOnly);
    const int user = addUser(to, {.meno = u"u"_s, .data = true});

    const csvimport::Plan plan = csvimport::prepare(b, csv::readFile(dir + u"/first.csv"_s));
    EXPECT_EQ(problemLines(plan), QStringList());
    EXPECT_TRUE(plan.questions.empty());
    EXPECT_TRUE(plan.header.unknown.isEmpty());
    const std::vector<csvimport::Ready> rows = csvimport::accepted(plan, {});
    ASSERT_EQ(rows.size(), idsByNumber(a).size());
    ASSERT_EQ(csvimport::store(b, user, rows), csvimport::Stored::Yes);

    ASSERT_TRUE(csvexport::write(b, idsByNumber(b), dir + u"/second.csv"_s));
    EXPECT_TRUE(bytesOf(dir + u"/second.csv"_s) == first);
    EXPECT_EQ(individuals(b), individuals(a));

    // One audit record per individual, as the editor writes it, at one time.
    const QStringList audit = auditRecords(to);
    ASSERT_EQ(audit.size(), qsizetype(rows.size()));
    EXPECT_EQ(audit.first(), u"Vloženie jedinca "_s + rows.front().values.cislo);
    EXPECT_EQ(audit.last(), u"Vloženie jedinca Ťť-7"_s);
    EXPECT_EQ(to.scalar(Sql(u"select count(distinct cas) from log where id_uzivatel = ") << user),
              u"1"_s);
}

TEST(CsvExchange, ExcelFileInCodePage1250ImportsExactly)
{
    TestDatabase db;
    const int kovac = addBreeder(db, u"Kováč Ľubomír"_s);
    const int user = addUser(db, {.meno = u"u"_s, .data = true});
    Connection c;
    c.connect(db.params());
    // As Excel on a Slovak Windows saves "CSV (oddelený bodkočiarkou)".
    const QByteArray file =
        cp1250::encode(u"Číslo;Meno;Rasa;Farba;Pohlavie;Chovateľ;Otec;Matka;Žijúci;WEB;Aktívny;"
                       u"Popis\r\n"
                       u"SK-Ťažký 1;Šťastný;Čuvač;Žltá;suka;kováč ľubomír;Ďuro;Ľubica;nie;x;;"
                       u"\"Prvý riadok\r\nDruhý: ô ä ň ř €\"\r\n"_s);
    const csvimport::Plan plan = planOf(c, file);
    EXPECT_EQ(problemLines(plan), QStringList());
    ASSERT_EQ(csvimport::store(c, user, csvimport::accepted(plan, {})), csvimport::Stored::Yes);
    EXPECT_EQ(individuals(c),
              QStringList{u"SK-Ťažký 1|Šťastný|Čuvač|Žltá|Kováč Ľubomír|Ďuro|Ľubica|"
                          u"Prvý riadok\r\nDruhý: ô ä ň ř €|1|0|1|1|"_s +
                          QString::number(kovac)});
}

TEST(CsvExchange, EveryProblemByLine)
{
    TestDatabase db;
    addBreeder(db, u"Novák"_s, u"Nitra"_s);
    addBreeder(db, u"Novák"_s, u"Senica"_s);
    addBreeder(db, u"Kováč"_s);
    addIndividual(db, {.cislo = u"A1"_s});
    Connection c;
    c.connect(db.params());
    struct Case {
        const char* name;
        QString file;
        QStringList problems;
    };
    const QString longMeno = QString(21, u'm');
    const QString longPopis = QString(40000, u'ô');
    const Case cases[] = {
        {"blank number", u"Číslo;Meno\r\n  ;Rex\r\n"_s, {u"2: Číslo nie je zadané."_s}},
        {"number in the register, as the server compares",
         u"Číslo\r\na1 \r\n"_s,
         {u"2: Číslo „a1 “ už v registri je."_s}},
        {"number twice in the file",
         u"Číslo\r\nB1\r\nB2\r\nb1\r\n"_s,
         {u"4: Číslo „b1“ je v súbore už na riadku 2."_s}},
        {"numbers as the server compares them (\"á1\" is \"A1\", \" A1\" is not)",
         u"Číslo\r\n A1\r\ná1\r\nc1\r\nč1\r\nch1\r\nC1 \r\n"_s,
         {u"3: Číslo „á1“ už v registri je."_s, u"7: Číslo „C1 “ je v súbore už na riadku 4."_s}},
        {"value longer than its field",
         u"Číslo;Meno\r\nB1;"_s + longMeno + u"\r\n"_s,
         {u"2: Meno má 21 znakov, najviac sa zmestí 20."_s}},
        {"description beyond its bytes",
         u"Číslo;Popis\r\nB1;"_s + longPopis + u"\r\n"_s,
         {u"2: Popis je dlhší ako 65 535 bajtov (písmeno s diakritikou zaberá 2, znak € 3)."_s}},
        {"character code page 1250 lacks",
         u"Číslo;Farba\r\nB1;Ωmega\r\n"_s,
         {u"2: Farba obsahuje znak „Ω“, ktorý kódová stránka 1250 nepozná (iné pracoviská by "
          u"videli „?“)."_s}},
        {"unknown sex",
         u"Číslo;Pohlavie\r\nB1;kocúr\r\n"_s,
         {u"2: Pohlavie „kocúr“ nie je Samec, Samica, pes, suka, M, F, 0, 1 ani prázdne."_s}},
        {"unknown flag",
         u"Číslo;Aktívny;WEB\r\nB1;možno;áno\r\n"_s,
         {u"2: Aktívny: „možno“ nie je áno, nie, 1, 0, x ani prázdne."_s}},
        {"breeder unknown",
         u"Číslo;Chovateľ\r\nB1;Horák\r\n"_s,
         {u"2: Chovateľ „Horák“ v registri nie je."_s}},
        {"breeder ambiguous",
         u"Číslo;Chovateľ\r\nB1;novák\r\n"_s,
         {u"2: Chovateľov s menom „novák“ je v registri 2."_s}},
        {"own parent",
         u"Číslo;Otec;Matka\r\nB1;B1;B1\r\n"_s,
         {u"2: Jedinec nemôže byť sám sebe otcom."_s, u"2: Jedinec nemôže byť sám sebe matkou."_s}},
        {"more fields than the header",
         u"Číslo\r\nB1;x\r\n"_s,
         {u"2: Riadok má viac polí (2) ako hlavička (1)."_s}},
        {"every accepted spelling",
         u"Číslo;Pohlavie;Žijúci;WEB;Aktívny;Chovateľ\r\nB1;Samec;áno;nie;1;kováč\r\n"
         u"B2;samica;0;x;;\r\nB3;pes;ÁNO;NIE;X;\r\nB4;suka;;;;\r\nB5;M;;;;\r\nB6;F;;;;\r\n"
         u"B7;0;;;;\r\nB8;1;;;;\r\nB9;;;;;\r\n"_s,
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const csvimport::Plan plan = planOf(c, k.file.toUtf8());
        EXPECT_EQ(problemLines(plan), k.problems);
    }

    // What the accepted spellings store.
    const csvimport::Plan plan = planOf(c, cases[std::size(cases) - 1].file.toUtf8());
    QStringList read;
    for (const csvimport::Ready& r : csvimport::accepted(plan, {}))
        read << u"%1 %2%3%4 %5"_s.arg(r.values.pohlavie)
                    .arg(int(r.values.zivy))
                    .arg(int(r.values.web))
                    .arg(int(r.values.akt))
                    .arg(r.breeder > 0 ? u"breeder"_s : u"none"_s);
    EXPECT_EQ(read, (QStringList{u"0 101 breeder"_s, u"1 011 none"_s, u"0 101 none"_s,
                                 u"1 111 none"_s, u"0 111 none"_s, u"1 111 none"_s, u"0 111 none"_s,
                                 u"1 111 none"_s, u"-1 111 none"_s}));

    // The user answers the breeder questions: no breeder, or one of them.
    const csvimport::Plan breeders =
        planOf(c, u"Číslo;Chovateľ\r\nB1;Horák\r\nB2;Novák\r\nB3;Horák\r\n"_s.toUtf8());
    ASSERT_EQ(breeders.questions.size(), 2u);
    EXPECT_EQ(breeders.questions[0].lines, (QList<int>{2, 4}));
    EXPECT_EQ(breeders.questions[1].matches.size(), 2);
    std::vector<csvimport::BreederAnswer> answers(2);
    EXPECT_EQ(csvimport::accepted(breeders, answers).size(), 0u);
    answers[0].kind = csvimport::BreederAnswer::NoBreeder;
    answers[1] = {csvimport::BreederAnswer::Breeder, breeders.questions[1].matches[1]};
    EXPECT_EQ(problemLines(breeders, answers), QStringList());
    const std::vector<csvimport::Ready> ready = csvimport::accepted(breeders, answers);
    ASSERT_EQ(ready.size(), 3u);
    EXPECT_EQ(ready[0].breeder, -1);
    EXPECT_EQ(ready[1].breeder, breeders.questions[1].matches[1]);
}

TEST(CsvExchange, CancelOrFailureStoresNothing)
{
    TestDatabase db;
    const int user = addUser(db, {.meno = u"u"_s, .data = true});
    Connection c;
    c.connect(db.params());
    std::vector<csvimport::Ready> rows(2500);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].values.cislo = u"N%1"_s.arg(i);

    // "Zrušiť" after the first thousand rows were sent.
    EXPECT_EQ(csvimport::store(c, user, rows, [](qsizetype done) { return done < 1000; }),
              csvimport::Stored::Cancelled);
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"0"_s);
    EXPECT_EQ(auditRecords(db), QStringList());

    // The server refuses a row of the second thousand.
    rows[1500].values.meno = QString(30, u'x');
    EXPECT_THROW(csvimport::store(c, user, rows), Error);
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"0"_s);
    EXPECT_EQ(auditRecords(db), QStringList());

    // A number stored meanwhile at another workstation, as the server compares it.
    addIndividual(db, {.cislo = u"n2400 "_s});
    QStringList taken;
    EXPECT_EQ(csvimport::store(c, user, rows, {}, &taken), csvimport::Stored::NumberTaken);
    EXPECT_EQ(taken, QStringList{u"n2400 "_s});
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"1"_s);
    EXPECT_EQ(auditRecords(db), QStringList());
    db.admin().exec(Sql(u"delete from kalvenor"));

    // A chosen breeder deleted meanwhile.
    rows[1500].values.meno.clear();
    rows[7].breeder = 4711;
    EXPECT_EQ(csvimport::store(c, user, rows), csvimport::Stored::BreederGone);
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"0"_s);
}

TEST(CsvExchange, CancelledExportLeavesTheEarlierFile)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    SampleOptions o;
    o.individuals = 2500;
    o.photos = 0;
    o.users = false;
    loadSample(c, o);
    const QString dir = scratchDir(u"cancel"_s);
    const QString path = dir + u"/zoznam.csv"_s;
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    qsizetype told = 0;
    EXPECT_FALSE(csvexport::write(c, idsByNumber(c), path, [&](qsizetype done) {
        told = done;
        return done < 2000;
    }));
    EXPECT_EQ(told, 2000);
    EXPECT_EQ(bytesOf(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{u"zoznam.csv"_s});
}
