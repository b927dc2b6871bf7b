// The pedigree chart's data: settings, the individual, its breeder and 30
// ancestors looked up by number, written into the components of kalvenor.rav.
#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"
#include "picture/jpeg.h"
#include "reports/chart.h"
#include "reports/engine/definition.h"
#include "reports/engine/project.h"

#include "support/fixtures.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPage = u"Report1.Page1"_s;

QString chartFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor.rav"_s);
}

struct Family {
    int user = 0;
    int id = 0; // the individual
    int orphan = 0;
};

void individual(TestDatabase& db, const Sql& values)
{
    db.admin().exec(
        Sql(u"insert into kalvenor(cislo,meno,rasa,farba,otec,matka,popis,id_chovatel) Values(")
        << values << u")");
}

// Five generations: the individual SK-1, its parents and three generations of
// ancestors above them, with what a register holds: a father (CHÝBA) that is
// not in the register, a number (DUP) two individuals share, a parent number
// with a single quote (O'2), empty and missing parent numbers, ancestors
// without a breed or without a breeder, and a sixth generation that no
// chart reaches.
Family family(TestDatabase& db)
{
    Family f;
    const int b1 = addBreeder(db, u"Ján Ďurčo"_s, u"Hlavná 1"_s);
    const int b2 = addBreeder(db, u"Eva Malá"_s, u"Lúčna 2"_s);
    db.admin().exec(Sql(u"update chovatelia set adresa1 = '949 01 Nitra', popis = "
                        u"'Stanica\r\nod 1990' where id_chovatel = ")
                    << b1);
    auto row = [&](const char16_t* cislo, const char16_t* meno, const char16_t* rasa,
                   const char16_t* farba, const char16_t* otec, const char16_t* matka,
                   const char16_t* popis, int breeder) {
        auto value = [](const char16_t* v) {
            return v ? Sql() << dq(QString::fromUtf16(v)) : Sql(u"NULL");
        };
        individual(db, Sql() << value(cislo) << u"," << value(meno) << u"," << value(rasa) << u","
                             << value(farba) << u"," << value(otec) << u"," << value(matka) << u","
                             << value(popis) << u"," << breeder);
    };
    row(u"SK-1", u"Ajax", u"Merino", u"biela", u"O1", u"M1", u"prvý\rdruhý\ntretí\r\n", b1);
    f.id = db.scalar(Sql(u"select last_insert_id()")).toInt();
    row(u"O1", u"Otec", u"Merino", u"hnedá", u"O'2", u"OM", u"otcov\r\npopis", b1);
    row(u"M1", u"Matka", nullptr, u"sivá", u"CHÝBA", u"MM", nullptr, b2);
    row(u"O'2", u"Dedo", u"Valaška", u"čierna", u"DUP", u"OOM", u"dedov", -1);
    row(u"OM", u"Baba", u"Merino", u"biela", u"OMO", u"", nullptr, b2);
    row(u"MM", u"Mama", u"Cigája", u"hnedá", u"MMO", u"MMM", u"mamin", b1);
    row(u"DUP", u"Prvý", u"Merino", u"biela", u"G4a", u"G4b", nullptr, b1);
    row(u"DUP", u"Druhý", u"Cigája", u"čierna", u"X", u"Y", nullptr, b2);
    row(u"OOM", u"Pra", u"Merino", u"sivá", u"G4c", nullptr, nullptr, b2);
    row(u"OMO", u"Omo", u"Merino", u"biela", u"G4e", u"G4f", nullptr, b1);
    row(u"MMO", u"Mmo", u"Cigája", u"hnedá", u"G4m", u"G4n", nullptr, b2);
    row(u"MMM", u"Mmm", u"Cigája", u"biela", u"G4o", u"G4p", nullptr, -1);
    row(u"G4a", u"Ga", u"Merino", u"biela", u"G5a", u"G5b", u"x", b1);
    row(u"G4b", u"Gb", u"Merino", u"sivá", nullptr, nullptr, nullptr, b2);
    row(u"G4c", u"Gc", nullptr, u"hnedá", nullptr, nullptr, nullptr, b1);
    row(u"G4e", u"Ge", u"Cigája", u"biela", nullptr, nullptr, nullptr, -1);
    row(u"G4f", u"Gf", u"Cigája", u"biela", nullptr, nullptr, nullptr, b2);
    row(u"G4m", u"Gm", u"Merino", u"biela", nullptr, nullptr, nullptr, b1);
    row(u"G4o", u"Go", u"Merino", u"biela", nullptr, nullptr, nullptr, b2);
    row(u"G4p", u"Gp", u"Merino", u"biela", nullptr, nullptr, nullptr, b1);
    row(u"G5a", u"Šiesta", u"Merino", u"biela", nullptr, nullptr, nullptr, b1);
    row(u"SIROTA", u"Sirota", u"Merino", u"biela", nullptr, nullptr, nullptr, 999);
    f.orphan = db.scalar(Sql(u"select last_insert_id()")).toInt();
    f.user = addUser(db, {.meno = u"t"_s, .tlac = true});
    return f;
}

void settings(TestDatabase& db, int user, const Sql& values)
{
    db.admin().exec(Sql(u"delete from zostavy where id_uzivatel = ") << user);
    db.admin().exec(Sql(u"insert into zostavy (id_uzivatel,rasa,pchovatel,pjedincov,c_cislo,"
                        u"c_meno,c_rasa,c_farba,c_popis) Values(")
                    << user << u"," << values << u")");
}

// Every component the chart writes, by name.
QStringList chartComponents()
{
    QStringList names{u"cislo"_s, u"meno"_s,  u"plemeno"_s, u"farba"_s, u"popis"_s,
                      u"Text1"_s, u"Text2"_s, u"Text3"_s,   u"memo1"_s};
    for (int g = 1; g <= 4; ++g) {
        for (int b = 1; b <= (1 << g); ++b) {
            for (int r = 1; r <= (g == 4 ? 3 : 4); ++r)
                names << u"S%1B%2R%3"_s.arg(g).arg(b).arg(r);
            if (g <= 2)
                names << u"S%1B%2m"_s.arg(g).arg(b);
        }
    }
    return names;
}

// What the chart of SK-1 holds in mode 0 with both descriptions printed; a
// component not listed is empty.
QHash<QString, QString> expectedMode0()
{
    QHash<QString, QString> e{
        {u"cislo"_s, u"SK-1"_s},
        {u"meno"_s, u"Ajax"_s},
        {u"plemeno"_s, u"Merino"_s},
        {u"farba"_s, u"biela"_s},
        {u"popis"_s, u"prvý\r\ndruhý\r\ntretí\r\n"_s},
        {u"Text1"_s, u"Ján Ďurčo"_s},
        {u"Text2"_s, u"Hlavná 1"_s},
        {u"Text3"_s, u"949 01 Nitra"_s},
        {u"memo1"_s, u"Stanica\r\nod 1990\r\n"_s},
    };
    struct Box {
        const char16_t* box;
        const char16_t* r1;
        const char16_t* r2;
        const char16_t* r3;
        const char16_t* r4;
        const char16_t* memo;
    };
    const Box boxes[] = {
        {u"S1B1", u"O1", u"Otec", u"Merino", u"hnedá", u"otcov\r\npopis\r\n"},
        {u"S1B2", u"M1", u"Matka", u"", u"sivá", u""},
        {u"S2B1", u"O'2", u"Dedo", u"Valaška", u"čierna", u"dedov\r\n"},
        {u"S2B2", u"OM", u"Baba", u"Merino", u"biela", u""},
        {u"S2B3", u"CHÝBA", u"", u"", u"", u""}, // not in the register
        {u"S2B4", u"MM", u"Mama", u"Cigája", u"hnedá", u"mamin\r\n"},
        {u"S3B1", u"DUP", u"Prvý", u"Merino", u"biela", nullptr}, // the first of two
        {u"S3B2", u"OOM", u"Pra", u"Merino", u"sivá", nullptr},
        {u"S3B3", u"OMO", u"Omo", u"Merino", u"biela", nullptr},
        {u"S3B7", u"MMO", u"Mmo", u"Cigája", u"hnedá", nullptr},
        {u"S3B8", u"MMM", u"Mmm", u"Cigája", u"biela", nullptr},
        {u"S4B1", u"G4a", u"Ga", u"Merino", nullptr, nullptr},
        {u"S4B2", u"G4b", u"Gb", u"Merino", nullptr, nullptr},
        {u"S4B3", u"G4c", u"Gc", u"", nullptr, nullptr},
        {u"S4B5", u"G4e", u"Ge", u"Cigája", nullptr, nullptr},
        {u"S4B6", u"G4f", u"Gf", u"Cigája", nullptr, nullptr},
        {u"S4B13", u"G4m", u"Gm", u"Merino", nullptr, nullptr},
        {u"S4B14", u"G4n", u"", u"", nullptr, nullptr}, // not in the register
        {u"S4B15", u"G4o", u"Go", u"Merino", nullptr, nullptr},
        {u"S4B16", u"G4p", u"Gp", u"Merino", nullptr, nullptr},
    };
    for (const Box& b : boxes) {
        const QString box = QString::fromUtf16(b.box);
        const std::pair<QString, const char16_t*> rows[] = {
            {u"R1"_s, b.r1}, {u"R2"_s, b.r2}, {u"R3"_s, b.r3}, {u"R4"_s, b.r4}, {u"m"_s, b.memo}};
        for (const auto& [row, value] : rows) {
            if (value && *value)
                e.insert(box + row, QString::fromUtf16(value));
        }
    }
    return e;
}

// The breed lines of modes 1 to 3; every other R3 is empty in all three.
QHash<QString, QString> expectedBreedLines(int mode)
{
    const QString d = u"Ján Ďurčo"_s, m = u"Eva Malá"_s;
    // Box, breed, breeder: an ancestor without either has an empty line in
    // modes 1 and 2, and one without a breeder in mode 3.
    struct Line {
        const char16_t* box;
        QString breed;
        QString breeder;
    };
    const Line lines[] = {
        {u"S1B1", u"Merino"_s, d},  {u"S1B2", {}, m},           {u"S2B1", u"Valaška"_s, {}},
        {u"S2B2", u"Merino"_s, m},  {u"S2B4", u"Cigája"_s, d},  {u"S3B1", u"Merino"_s, d},
        {u"S3B2", u"Merino"_s, m},  {u"S3B3", u"Merino"_s, d},  {u"S3B7", u"Cigája"_s, m},
        {u"S3B8", u"Cigája"_s, {}}, {u"S4B1", u"Merino"_s, d},  {u"S4B2", u"Merino"_s, m},
        {u"S4B3", {}, d},           {u"S4B5", u"Cigája"_s, {}}, {u"S4B6", u"Cigája"_s, m},
        {u"S4B13", u"Merino"_s, d}, {u"S4B15", u"Merino"_s, m}, {u"S4B16", u"Merino"_s, d},
    };
    QHash<QString, QString> e;
    for (const Line& l : lines) {
        QString text;
        if (mode == 1 && !l.breed.isEmpty() && !l.breeder.isEmpty())
            text = l.breed + u'-' + l.breeder;
        else if (mode == 2 && !l.breed.isEmpty() && !l.breeder.isEmpty())
            text = l.breeder + u'-' + l.breed;
        else if (mode == 3)
            text = l.breeder;
        if (!text.isEmpty())
            e.insert(QString::fromUtf16(l.box) + u"R3"_s, text);
    }
    return e;
}

qint64 selects(Connection& c)
{
    Query q(c);
    q.add(Sql(u"show session status like 'Com_select'"));
    q.open();
    return q.integer(1);
}

QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return u"(no error)"_s;
}

// The components' texts that differ from the expected ones (empty when none).
QStringList differences(engine::Project& p, const QHash<QString, QString>& expected)
{
    QStringList out;
    for (const QString& name : chartComponents()) {
        const QString actual = p.component(kPage, name).text;
        const QString want = expected.value(name);
        if (actual != want)
            out << name + u": \""_s + actual + u"\" instead of \""_s + want + u'"';
    }
    return out;
}

class Chart : public ::testing::Test {
protected:
    void SetUp() override
    {
        f = family(db);
        c.connect(db.params());
        project.setFile(chartFile());
    }
    TestDatabase db;
    Family f;
    Connection c;
    engine::Project project;
};

} // namespace

TEST_F(Chart, FillsEveryComponentWithThirtyThreeStatements)
{
    settings(db, f.user, Sql(u"0,1,1,'clRed','clBlue','clPurple','$0080FF80','clGreen'"));
    const qint64 before = selects(c);
    const qint64 overhead = selects(c) - before; // the status query itself
    const qint64 start = selects(c);
    chart::fill(c, f.user, f.id, project);
    EXPECT_EQ(selects(c) - start - overhead, 33);

    const QStringList diff = differences(project, expectedMode0());
    EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();

    // Colours: the settings' for numbers, names, breed lines, colours and
    // ancestors' descriptions; black for the individual's description and the breeder.
    const QColor red(255, 0, 0), blue(0, 0, 255), purple(128, 0, 128), green(0, 128, 0);
    const QColor custom(0x80, 0xFF, 0x80), black(Qt::black);
    const std::pair<const char16_t*, QColor> colours[] = {
        {u"cislo", red},   {u"meno", blue},    {u"plemeno", purple}, {u"farba", custom},
        {u"popis", black}, {u"Text1", black},  {u"Text3", black},    {u"memo1", black},
        {u"S1B1R1", red},  {u"S1B1R2", blue},  {u"S1B1R3", purple},  {u"S1B1R4", custom},
        {u"S1B1m", green}, {u"S2B3R1", red},   {u"S2B4m", green},    {u"S3B8R4", custom},
        {u"S4B16R1", red}, {u"S4B16R2", blue}, {u"S4B16R3", purple}, {u"S4B9R1", red},
    };
    for (const auto& [name, colour] : colours)
        EXPECT_EQ(project.component(kPage, QString::fromUtf16(name)).color, colour)
            << QString::fromUtf16(name).toStdString();
}

TEST_F(Chart, BreedLinesByMode)
{
    for (int mode = 1; mode <= 3; ++mode) {
        settings(db, f.user,
                 Sql() << mode << u",1,1,'clBlack','clBlue','clPurple','clBlue','clBlack'");
        project.close();
        chart::fill(c, f.user, f.id, project);
        QHash<QString, QString> expected = expectedMode0();
        for (auto it = expected.begin(); it != expected.end();) {
            if (it.key().startsWith(u'S') && it.key().endsWith(u"R3"_s))
                it = expected.erase(it);
            else
                ++it;
        }
        expected.insert(expectedBreedLines(mode));
        const QStringList diff = differences(project, expected);
        EXPECT_TRUE(diff.isEmpty()) << "mode " << mode << "\n" << diff.join(u'\n').toStdString();
    }
}

TEST_F(Chart, DescriptionsOnlyWhenTheSettingsSaySo)
{
    settings(db, f.user, Sql(u"0,0,2,'clBlack','clBlue','clPurple','clBlue','clBlack'"));
    chart::fill(c, f.user, f.id, project);
    QHash<QString, QString> expected = expectedMode0();
    for (const char16_t* memo : {u"memo1", u"S1B1m", u"S2B1m", u"S2B4m"})
        expected.remove(QString::fromUtf16(memo));
    const QStringList diff = differences(project, expected);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
    EXPECT_EQ(project.component(kPage, u"popis"_s).text, u"prvý\r\ndruhý\r\ntretí\r\n"_s);
    EXPECT_EQ(project.component(kPage, u"Text1"_s).text, u"Ján Ďurčo"_s);
}

TEST_F(Chart, WithoutParentsEveryBoxIsEmptyAndAMissingBreederLeavesItsTextsEmpty)
{
    settings(db, f.user, Sql(u"0,1,1,'clBlack','clBlue','clPurple','clBlue','clBlack'"));
    chart::fill(c, f.user, f.orphan, project);
    const QHash<QString, QString> expected{{u"cislo"_s, u"SIROTA"_s},
                                           {u"meno"_s, u"Sirota"_s},
                                           {u"plemeno"_s, u"Merino"_s},
                                           {u"farba"_s, u"biela"_s}};
    const QStringList diff = differences(project, expected);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
}

TEST_F(Chart, SettingsThatCannotBeUsedStopTheRunBeforeTheFileIsRead)
{
    project.setFile(chartFile() + u".missing"_s);
    const QString message = u"Najprv nastavte parametre \"Nastavenia > Zostavy\" !"_s;
    // No row; a colour that is none; modes outside 0 to 3.
    EXPECT_EQ(messageOf([&] { chart::fill(c, f.user, f.id, project); }), message);
    const Sql unusable[] = {
        Sql(u"0,0,0,'clBlack','','clPurple','clBlue','clBlack'"),
        Sql(u"0,0,0,'clBlack','clBlue','clPurple','clBlue','modrá'"),
        Sql(u"-1,0,0,'clBlack','clBlue','clPurple','clBlue','clBlack'"),
        Sql(u"4,0,0,'clBlack','clBlue','clPurple','clBlue','clBlack'"),
    };
    for (const Sql& values : unusable) {
        settings(db, f.user, values);
        EXPECT_EQ(messageOf([&] { chart::fill(c, f.user, f.id, project); }), message)
            << values.text().toStdString();
        EXPECT_FALSE(project.isOpen());
    }
}

TEST_F(Chart, AMissingFileOrComponentIsNamedAfterTheFirstStatements)
{
    settings(db, f.user, Sql(u"0,0,0,'clBlack','clBlue','clPurple','clBlue','clBlack'"));
    const QString missing = chartFile() + u".missing"_s;
    project.setFile(missing);
    const qint64 start = selects(c);
    const qint64 overhead = selects(c) - start;
    const qint64 begin = selects(c);
    EXPECT_EQ(messageOf([&] { chart::fill(c, f.user, f.id, project); }),
              u"Súbor zostavy "_s + QDir::toNativeSeparators(missing) + u" neexistuje."_s);
    EXPECT_EQ(selects(c) - begin - overhead, 2); // the settings and the individual

    // A definition without one of the components.
    QFile in(chartFile());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray json = in.readAll();
    ASSERT_TRUE(json.contains("\"name\": \"S3B5R2\""));
    json.replace("\"name\": \"S3B5R2\"", "\"name\": \"S3B5R2x\"");
    const QString changed = scratchDir(u"changed"_s) + u"/kalvenor.rav"_s;
    QFile out(changed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(json);
    out.close();
    project.setFile(changed);
    EXPECT_EQ(messageOf([&] { chart::fill(c, f.user, f.id, project); }),
              u"V súbore zostavy "_s + QDir::toNativeSeparators(changed) +
                  u" chýba komponent S3B5R2 na strane Report1.Page1."_s);
}

TEST_F(Chart, AnIndividualThatIsGoneGivesAMessage)
{
    settings(db, f.user, Sql(u"0,0,0,'clBlack','clBlue','clPurple','clBlue','clBlack'"));
    db.admin().exec(Sql(u"delete from kalvenor where id_jedinec = ") << f.id);
    EXPECT_EQ(messageOf([&] { chart::fill(c, f.user, f.id, project); }),
              u"Jedinec už v databáze neexistuje, medzitým ho vymazal iný užívateľ."_s);
    EXPECT_FALSE(project.isOpen());
}

TEST_F(Chart, ALostConnectionIsNoQuestionOfSettings)
{
    settings(db, f.user, Sql(u"0,0,0,'clBlack','clBlue','clPurple','clBlue','clBlack'"));
    Query id(c);
    id.add(Sql(u"select connection_id()"));
    id.open();
    db.admin().exec(Sql(u"kill connection ") << id.integer(0));
    try {
        chart::fill(c, f.user, f.id, project);
        FAIL() << "the chart was made without a connection";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
    }
    // The next run connects again.
    chart::fill(c, f.user, f.id, project);
    EXPECT_EQ(project.component(kPage, u"cislo"_s).text, u"SK-1"_s);
}

TEST_F(Chart, ADatabaseErrorReadingTheSettingsIsNoQuestionOfSettingsEither)
{
    settings(db, f.user, Sql(u"0,0,0,'clBlack','clBlue','clPurple','clBlue','clBlack'"));
    db.admin().exec(Sql(u"RENAME TABLE zostavy TO zostavy_away"));
    try {
        chart::fill(c, f.user, f.id, project);
        FAIL() << "the chart was made without its settings";
    } catch (const chart::ChartError& e) {
        FAIL() << "reported as missing settings: " << e.message().toStdString();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(u"zostavy"_s)) << e.message().toStdString();
    }
    EXPECT_FALSE(project.isOpen());
}

namespace {

void storePhoto(TestDatabase& db, int id, const std::optional<QByteArray>& foto)
{
    Query q(db.admin());
    q.add(Sql(u"select id_jedinec,foto from kalvenor where id_jedinec = ") << id);
    q.open();
    if (foto)
        q.setBlob(u"foto", *foto);
    else
        q.setNull(u"foto");
    q.post();
}

} // namespace

TEST_F(Chart, ThePhotoStepCostsOneStatementAndAPhotoThatCannotBeShownIsLeftOut)
{
    settings(db, f.user, Sql(u"0,1,1,'clBlack','clBlue','clPurple','clBlue','clBlack'"));
    QImage wide(320, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const QByteArray jpeg = jpeg::encode(wide);
    struct Case {
        const char* name;
        std::optional<QByteArray> foto;
        QSize shown; // empty: the picture as the file designs it
    };
    const Case cases[] = {
        {"a photo", jpeg, QSize(320, 200)},
        {"no photo", std::nullopt, QSize()},
        {"a value that is no picture", QByteArray("not a picture"), QSize()},
        {"a photo cut short", jpeg.left(jpeg.size() / 2), QSize()},
    };
    project.setFile(QDir(QCoreApplication::applicationDirPath()).filePath(u"kalvenor1.rav"_s));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        storePhoto(db, f.id, k.foto);
        project.close();
        const qint64 before = selects(c);
        const qint64 overhead = selects(c) - before;
        const qint64 start = selects(c);
        chart::fill(c, f.user, f.id, project, chart::Photo::With);
        EXPECT_EQ(selects(c) - start - overhead, 34);
        const engine::Component& image = project.component(kPage, u"Image1"_s);
        EXPECT_EQ(image.pictureSize, k.shown);
        EXPECT_EQ(image.picture.isNull() ? QSize() : image.picture.size(), k.shown);
        // The ancestors after the photo step are filled all the same.
        const QStringList diff = differences(project, expectedMode0());
        EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
    }
}
