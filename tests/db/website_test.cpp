// The published web site as its readers meet it: every page parsed by
// html5lib, in each encoding the window "webdesign" offers; publishing again,
// cut short or cancelled, never leaves a half-written site, and files that
// Kalvenor did not write stay.
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/savefile.h"
#include "exchange/website.h"
#include "pedigree/pedigree.h"
#include "picture/photo.h"

#include "support/fixtures.h"
#include "support/printing.h"
#include "support/testserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

const QString kAddress = u"Tajná ulica 7"_s;
const QString kAddress1 = u"Skrytá Ves"_s;
const QString kBreederNote = u"Súkromná poznámka chovateľa"_s;

// Names and descriptions a page must carry exactly: Slovak letters, quotes,
// markup, characters that ISO-8859-1 or ISO-8859-2 lack (€, „ “, ť).
const QString kNameA = u"Ďuro \"<script>\" €"_s;
const QString kNameB = u"Ťava & 'Ľúbka'"_s;
const QString kNameC = u"Nezverejnená Čipka"_s;
const QString kNameD = u"Dorka „zlatá“"_s;
const QString kPopisA = u"Prvý riadok <b>nie tučne</b>\r\nDruhý: </p><script>alert(1)</script>"_s;

QByteArray jpegPhoto(const QString& text, QSize size = {320, 240})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 120, 160));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    p.end();
    return storedPhoto(image).foto;
}

void exec(TestDatabase& db, const Sql& sql)
{
    Query q(db.admin());
    q.add(sql);
    q.exec();
}

void setPhoto(TestDatabase& db, int id, const QByteArray& foto, const QByteArray& mini)
{
    Query q(db.admin());
    q.add(Sql(u"select id_jedinec,foto,foto_mini from kalvenor where id_jedinec = ") << id);
    q.open();
    q.edit();
    q.setBlob(u"foto", foto);
    q.setBlob(u"foto_mini", mini);
    q.post();
}

struct Register {
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    int breeder = 0, other = 0;
    QByteArray photoA, miniA;
};

// A: marked, with a photo; B: marked, without, son of A and of C; C:
// unmarked; D: marked, its stored "photo" no JPEG; E: unmarked.
Register smallRegister(TestDatabase& db, const QByteArray& photoA = {})
{
    Register r;
    r.breeder = addBreeder(db, u"Stanica „Ťavia“ <i>"_s, kAddress);
    exec(db, Sql(u"update chovatelia set adresa1 = ")
                 << dq(kAddress1) << u", popis = " << dq(kBreederNote) << u" where id_chovatel = "
                 << r.breeder);
    r.other = addBreeder(db, u"Anna Nováková"_s, u"Dlhá 1, Trnava"_s);
    r.a = addIndividual(db, {u"SK-1/21"_s, kNameA, r.breeder, 1, u"Nemecký ovčiak"_s, u"čierna"_s});
    r.c = addIndividual(db, {u"SK-3"_s, kNameC, r.other, 1, u"Nemecký ovčiak"_s, u"sivá"_s});
    r.b = addIndividual(db, {u"SK-2"_s, kNameB, r.breeder, 1, u"Nemecký ovčiak"_s, u"hnedá"_s});
    r.d = addIndividual(db, {u"SK-4"_s, kNameD, r.other, 1, u"Kólia"_s, u"zlatá"_s});
    r.e = addIndividual(db, {u"SK-5"_s, u"Tichý"_s, -1, 1, u"Kólia"_s, u"biela"_s});
    // A breeder that is gone: no breeder on the page.
    r.f = addIndividual(db, {u"SK-6"_s, u"Sirota"_s, 9999, 1, u"Kólia"_s, u"biela"_s});
    exec(db, Sql(u"update kalvenor set web = 1 where id_jedinec in (")
                 << r.a << u"," << r.b << u"," << r.d << u"," << r.f << u")");
    exec(db, Sql(u"update kalvenor set otec = 'SK-1/21', matka = 'SK-3', pohlavie = 1, popis = ")
                 << dq(u"Syn <b>A</b>"_s) << u" where id_jedinec = " << r.b);
    exec(db, Sql(u"update kalvenor set popis = ") << dq(kPopisA) << u" where id_jedinec = " << r.a);
    r.photoA = photoA.isEmpty() ? jpegPhoto(u"A"_s) : photoA;
    r.miniA = jpegPhoto(u"a"_s, {96, 72});
    setPhoto(db, r.a, r.photoA, r.miniA);
    setPhoto(db, r.d, QByteArray("GIF89a not a JPEG"), QByteArray("GIF89a"));
    return r;
}

std::unique_ptr<pedigree::Pedigree> pedigreeOf(Connection& c)
{
    return pedigree::Pedigree::load(c);
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

QStringList generations(const QString& folder)
{
    return QDir(folder).entryList({u"kalvenor-web-*"_s}, QDir::Dirs);
}

QJsonObject checked(const QString& folder)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s,
            {QStringLiteral(KALVENOR_SOURCE_DIR) + u"/tests/db/website_check.py"_s, folder});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_TRUE(out.value(u"errors"_s).toArray().isEmpty())
        << QJsonDocument(out.value(u"errors"_s).toArray()).toJson().toStdString();
    return out.value(u"pages"_s).toObject();
}

} // namespace

TEST(WebSite, EveryPageReadsRightInEachEncoding)
{
    TestDatabase db;
    const Register r = smallRegister(db);
    Connection c;
    c.connect(db.params());
    const auto pedigree = pedigreeOf(c);

    struct Case {
        const char16_t* entry;
        const char* declared; // as html5lib names the encoding it read
    };
    const Case cases[] = {{u"", "utf-8"},
                          {u"UTF-8", "utf-8"},
                          {u"ISO-8859-1", "windows-1252"},
                          {u"ISO-8859-2", "iso-8859-2"},
                          {u"WINDWOS-1250", "windows-1250"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(QString::fromUtf16(k.entry).toStdString());
        const QString dir = scratchDir(u"web"_s);
        WebDesign design;
        design.encoding = QString::fromUtf16(k.entry);
        design.title = k.entry[0] ? u"Chovateľská stanica \"Zlatá\" <Ťava>"_s : QString();
        design.font = u"Times New Roman"_s;
        design.colors[0] = colortext::WinColor(0x00E0F0FF); // cream: $00BBGGRR
        design.colors[2] = colortext::WinColor(0x00800000); // navy
        ASSERT_TRUE(website::publish(c, pedigree.get(), design, dir));

        const QJsonObject pages = checked(dir);
        const QString gen = generations(dir).value(0);
        ASSERT_EQ(generations(dir).size(), 1);
        const QString pageA = gen + u"/j%1.html"_s.arg(r.a);
        const QString pageB = gen + u"/j%1.html"_s.arg(r.b);
        const QString pageD = gen + u"/j%1.html"_s.arg(r.d);
        const QString pageF = gen + u"/j%1.html"_s.arg(r.f);
        // The index and one page per marked individual, nothing for the others.
        QStringList names = pages.keys();
        names.sort();
        QStringList expected = {u"index.html"_s, pageA, pageB, pageD, pageF};
        expected.sort();
        EXPECT_EQ(names, expected);
        for (const QString& name : names)
            EXPECT_EQ(pages[name].toObject()[u"encoding"_s].toString().toStdString(), k.declared);

        const QString title = design.title.isEmpty() ? u"Kalvenor"_s : design.title;
        const QJsonObject index = pages[u"index.html"_s].toObject();
        EXPECT_EQ(index[u"title"_s].toString(), title);
        const QString indexText = index[u"text"_s].toString();
        for (const QString& shown : {kNameA, kNameB, kNameD, u"Stanica „Ťavia“ <i>"_s,
                                     u"Anna Nováková"_s, u"Nemecký ovčiak"_s, u"Samica"_s})
            EXPECT_TRUE(indexText.contains(shown)) << shown.toStdString();
        EXPECT_FALSE(indexText.contains(kNameC));
        EXPECT_FALSE(indexText.contains(u"Tichý"_s));
        // Grouped by breeder, with links to each group.
        const QJsonArray indexLinks = index[u"links"_s].toArray();
        EXPECT_TRUE(indexLinks.contains(u"#chovatel-%1"_s.arg(r.breeder)));
        EXPECT_TRUE(indexLinks.contains(u"#chovatel-%1"_s.arg(r.other)));
        EXPECT_TRUE(indexLinks.contains(u"#bez-chovatela"_s));
        EXPECT_TRUE(indexText.contains(u"Bez chovateľa"_s));
        // A thumbnail for A only: D's stored picture is no JPEG.
        EXPECT_EQ(index[u"pictures"_s].toArray(),
                  QJsonArray{QJsonValue(gen + u"/m%1.jpg"_s.arg(r.a))});

        const QJsonObject a = pages[pageA].toObject();
        EXPECT_EQ(a[u"pictures"_s].toArray(), QJsonArray{QJsonValue(u"f%1.jpg"_s.arg(r.a))});
        const QString textA = a[u"text"_s].toString();
        EXPECT_TRUE(textA.contains(u"Prvý riadok <b>nie tučne</b>"_s)) << textA.toStdString();
        EXPECT_TRUE(textA.contains(u"Druhý: </p><script>alert(1)</script>"_s))
            << textA.toStdString();
        EXPECT_TRUE(textA.contains(u"Koeficient inbrídingu: 0,00 %"_s)) << textA.toStdString();

        // B's pedigree: its sire A is a link, its dam C number and name only.
        const QJsonObject b = pages[pageB].toObject();
        const QString textB = b[u"text"_s].toString();
        for (const QString& shown : {u"SK-1/21"_s, kNameA, u"SK-3"_s, kNameC, u"Rodokmeň"_s})
            EXPECT_TRUE(textB.contains(shown)) << shown.toStdString();
        EXPECT_TRUE(b[u"links"_s].toArray().contains(u"j%1.html"_s.arg(r.a)));
        EXPECT_FALSE(b[u"links"_s].toArray().contains(u"j%1.html"_s.arg(r.c)));
        EXPECT_TRUE(pages[pageD].toObject()[u"pictures"_s].toArray().isEmpty());

        // Photos as stored; the breeders' addresses and notes nowhere.
        const QMap<QString, QByteArray> files = snapshot(dir);
        EXPECT_EQ(files.value(gen + u"/f%1.jpg"_s.arg(r.a)), r.photoA);
        EXPECT_EQ(files.value(gen + u"/m%1.jpg"_s.arg(r.a)), r.miniA);
        for (const QJsonValue& page : pages) {
            const QString text = page.toObject()[u"text"_s].toString();
            for (const QString& secret : {kAddress, kAddress1, kBreederNote, u"Trnava"_s})
                EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
        }
        // The look: colours chosen, the rest the site's own; the font with its family.
        const QByteArray css = files.value(gen + u"/style.css"_s);
        EXPECT_TRUE(css.contains("background:#fff0e0")) << css.toStdString();
        EXPECT_TRUE(css.contains("a:link{color:#000080}"));
        EXPECT_TRUE(css.contains("font-family:\"Times New Roman\", serif"));
        EXPECT_TRUE(css.contains(";color:#1f2328")); // the text colour was not chosen
    }
}

TEST(WebSite, CharactersTheEncodingLacksBecomeReferences)
{
    struct Case {
        const char16_t* entry;
        const char16_t* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {u"UTF-8", u"Ťava €",
         "\xC5\xA4"
         "ava \xE2\x82\xAC"},
        {u"ISO-8859-1", u"Ťava é €",
         "&#356;ava \xE9"
         " &#8364;"},
        {u"ISO-8859-2", u"Ťava é € ő",
         "\xAB"
         "ava \xE9 &#8364; \xF5"},
        {u"WINDWOS-1250", u"Ťava € ÿ 😀",
         "\x8D"
         "ava \x80 &#255; &#128512;"},
        {u"UTF-8", u"<a href=\"x\">'&'</a>",
         "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"},
        {u"UTF-8",
         u"a\x01"
         "b\x7F"
         "c\r\nd\tе",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\r\nd\t\xD0\xB5"},
    };
    for (const Case& k : cases) {
        const QString text = QString::fromUtf16(k.text);
        EXPECT_EQ(website::escaped(text, website::charsetOf(QString::fromUtf16(k.entry))), k.bytes)
            << text.toStdString();
    }
    EXPECT_EQ(website::charsetOf(QString()), website::Charset::Utf8);
    EXPECT_STREQ(website::declaredName(website::charsetOf(u"WINDWOS-1250"_s)), "windows-1250");
}

TEST(WebSite, PublishingAgainReplacesOnlyWhatKalvenorWrote)
{
    TestDatabase db;
    // A's photo is larger than the file size limit below.
    QByteArray bigPhoto = jpegPhoto(u"A"_s);
    bigPhoto.append(QByteArray(300 * 1024, '\0'));
    const Register r = smallRegister(db, bigPhoto);
    Connection c;
    c.connect(db.params());
    const auto pedigree = pedigreeOf(c);
    const QString dir = scratchDir(u"again"_s);
    writeFile(dir + u"/moje.html"_s, "<p>moja stránka</p>");
    QDir(dir).mkdir(u"obrazky"_s);
    writeFile(dir + u"/obrazky/pes.jpg"_s, "foreign");

    WebDesign design;
    design.title = u"Prvá"_s;
    ASSERT_TRUE(website::publish(c, pedigree.get(), design, dir));
    const QString first = generations(dir).value(0);
    // A file someone put into the generation folder outlives it.
    writeFile(dir + u"/" + first + u"/poznamka.txt"_s, "note");
    const QMap<QString, QByteArray> before = snapshot(dir);

    design.title = u"Druhá"_s;
    // Cancelled at once, and cancelled midway: nothing changes.
    for (int stopAt : {0, 1}) {
        int calls = 0;
        EXPECT_FALSE(website::publish(c, pedigree.get(), design, dir,
                                      [&](qsizetype, qsizetype) { return calls++ < stopAt; }));
        EXPECT_EQ(snapshot(dir), before);
        EXPECT_EQ(generations(dir), QStringList{first});
    }

    // Cut short by a file size limit, in a child process of its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{200 * 1024, 200 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        int status = 4;
        try {
            Connection own;
            own.connect(db.params());
            status = website::publish(own, pedigree.get(), design, dir) ? 0 : 1;
        } catch (const FileError&) {
            status = 3;
        } catch (...) {
            status = 5;
        }
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(snapshot(dir), before);

    // Another publish under way in the folder: this one waits for nothing and says so.
    {
        QLockFile other(dir + u"/kalvenor-web.lock"_s);
        ASSERT_TRUE(other.tryLock(0));
        EXPECT_THROW(website::publish(c, pedigree.get(), design, dir), FileError);
    }
    EXPECT_EQ(snapshot(dir), before);

    // A folder whose index.html is the breeder's own is refused untouched.
    const QString own = scratchDir(u"own"_s);
    writeFile(own + u"/index.html"_s, "<html><p>Moja stránka</p></html>");
    EXPECT_THROW(website::publish(c, pedigree.get(), design, own), FileError);
    EXPECT_EQ(snapshot(own).keys(), QStringList{u"index.html"_s});

    // Published again: the new site, the old generation's own files gone,
    // every foreign file still there.
    ASSERT_TRUE(website::publish(c, pedigree.get(), design, dir));
    const QMap<QString, QByteArray> after = snapshot(dir);
    EXPECT_EQ(after.value(u"moje.html"_s), before.value(u"moje.html"_s));
    EXPECT_EQ(after.value(u"obrazky/pes.jpg"_s), "foreign");
    EXPECT_EQ(after.value(first + u"/poznamka.txt"_s), "note");
    QStringList left;
    for (const QString& name : after.keys()) {
        if (name.startsWith(first))
            left.append(name);
    }
    EXPECT_EQ(left, QStringList{first + u"/poznamka.txt"_s});
    EXPECT_TRUE(after.value(u"index.html"_s).contains("<title>Druhá</title>"));
    EXPECT_EQ(generations(dir).size(), 2); // the old one kept only for the foreign note
    checked(dir);
}
