// The sample register's site in a real browser: Debian's Chromium, headless,
// renders the index and an individual's page; the rendered document holds the
// title, the individuals and the pedigree's numbers, and at 375 and 1280
// pixels wide neither page is wider than the window (no horizontal scroll
// bar). The screenshots stay in the test's folder for a look.
#include "data/connection.h"
#include "data/query.h"
#include "data/savefile.h"
#include "exchange/website.h"
#include "pedigree/boxes.h"
#include "pedigree/pedigree.h"
#include "tools/sample.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

class Chromium {
public:
    explicit Chromium(const QString& scratch) : profile_(scratch + u"/profile"_s) {}

    // Runs the browser on a file; its standard output.
    QByteArray run(const QString& file, int width, const QStringList& what)
    {
        QStringList args = {u"--headless"_s,
                            u"--disable-gpu"_s,
                            u"--no-first-run"_s,
                            u"--disable-extensions"_s,
                            u"--user-data-dir="_s + profile_,
                            u"--window-size=%1,900"_s.arg(width),
                            u"--virtual-time-budget=3000"_s};
        // As root it runs only without its sandbox.
        if (geteuid() == 0)
            args.append(u"--no-sandbox"_s);
        args += what;
        args.append(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        QProcess p;
        p.start(u"chromium"_s, args);
        EXPECT_TRUE(p.waitForStarted(30000)) << "chromium is missing: run scripts/deps";
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }

private:
    QString profile_;
};

// The page as rendered `width` pixels wide: how wide it is and how wide its
// window. Headless windows are at least 500 pixels wide, so the page is
// measured in a frame of that width: a copy of it beside it (so its pictures
// load), without its ban on scripts, tells the frame's parent its widths.
QString measured(Chromium& browser, const QString& page, int width)
{
    QFile f(page);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray html = f.readAll();
    html.replace(QByteArrayView("<meta http-equiv=\"Content-Security-Policy\""),
                 QByteArrayView("<meta name=\"removed-policy\""));
    html.replace(QByteArrayView("</body>"),
                 QByteArrayView("<script>addEventListener('load',()=>parent.postMessage("
                                "document.documentElement.scrollWidth+'/'+innerWidth,'*'))"
                                "</script></body>"));
    const QString dir = QFileInfo(page).absolutePath();
    writeFile(dir + u"/measure-probe.html"_s, html);
    writeFile(dir + u"/measure-frame.html"_s,
              u"<!DOCTYPE html><html><body style=\"margin:0\"><iframe src=\"measure-probe.html\" "
              u"style=\"border:0;width:%1px;height:800px\"></iframe><script>"
              u"addEventListener('message',e=>document.body.setAttribute('data-measured',e.data))"
              u"</script></body></html>"_s.arg(width)
                  .toUtf8());
    const QByteArray dom = browser.run(dir + u"/measure-frame.html"_s, 1300, {u"--dump-dom"_s});
    QFile::remove(dir + u"/measure-probe.html"_s);
    QFile::remove(dir + u"/measure-frame.html"_s);
    const QRegularExpression answer(u"data-measured=\"(\\d+/\\d+)\""_s);
    const QRegularExpressionMatch m = answer.match(QString::fromUtf8(dom));
    EXPECT_TRUE(m.hasMatch()) << dom.left(500).toStdString();
    return m.captured(1);
}

} // namespace

TEST(WebSiteBrowser, TheSampleSiteRendersWithoutSidewaysScrolling)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    loadSample(c);
    const auto pedigree = pedigree::Pedigree::load(c);
    const QString scratch = scratchDir(u"browser"_s);
    const QString site = scratch + u"/site"_s;
    QDir().mkpath(site);
    WebDesign design;
    design.title = u"Chovateľská stanica Zlatá Ťava"_s;
    design.font = u"Verdana"_s;
    design.colors[2] = colortext::WinColor(0x00006400); // a dark green link
    ASSERT_TRUE(website::publish(c, pedigree.get(), design, site));

    // The marked individual with a photo and the most known ancestors.
    Query q(c);
    q.add(u"select id_jedinec,cislo,meno from kalvenor where web = 1 and foto is not null "
          u"order by id_jedinec");
    q.open();
    ASSERT_FALSE(q.eof());
    int id = 0, best = -1;
    QString cislo;
    pedigree::Boxes boxes{};
    for (; !q.eof(); q.next()) {
        const auto place = pedigree->placeOf(int(q.integer(u"id_jedinec")));
        if (!place)
            continue;
        const pedigree::Analysis& a = pedigree->analysis();
        const pedigree::Boxes b = pedigree::chartBoxes(a, a.parents(*place));
        const int known = int(std::count_if(
            b.begin(), b.end(), [](std::int32_t p) { return p != pedigree::kUnknown; }));
        if (known > best) {
            best = known;
            id = int(q.integer(u"id_jedinec"));
            cislo = q.text(u"cislo");
            boxes = b;
        }
    }
    ASSERT_GT(best, 2);
    const QString gen = QDir(site).entryList({u"kalvenor-web-*"_s}, QDir::Dirs).value(0);
    const QString index = site + u"/index.html"_s;
    const QString page = site + u'/' + gen + u"/j%1.html"_s.arg(id);

    Chromium browser(scratch);
    const QString indexDom = QString::fromUtf8(browser.run(index, 1280, {u"--dump-dom"_s}));
    EXPECT_TRUE(indexDom.contains(u"<title>Chovateľská stanica Zlatá Ťava</title>"_s));
    EXPECT_TRUE(indexDom.contains(u">"_s + cislo + u"</span>"_s));
    EXPECT_TRUE(indexDom.contains(u"class=\"individual\""_s));
    const QString pageDom = QString::fromUtf8(browser.run(page, 1280, {u"--dump-dom"_s}));
    EXPECT_TRUE(pageDom.contains(u"Koeficient inbrídingu"_s));
    for (std::int32_t place : boxes) {
        if (place != pedigree::kUnknown) {
            EXPECT_TRUE(pageDom.contains(pedigree->number(place)))
                << pedigree->number(place).toStdString();
        }
    }

    // The other encodings: the browser reads every letter as the page declares it,
    // those the encoding lacks from their references.
    for (const QString& encoding : {u"ISO-8859-1"_s, u"ISO-8859-2"_s, u"WINDWOS-1250"_s}) {
        SCOPED_TRACE(encoding.toStdString());
        const QString other = scratch + u"/site-"_s + encoding;
        QDir().mkpath(other);
        WebDesign d = design;
        d.encoding = encoding;
        d.title = u"Ťava € „Zlatá“ ÿ"_s;
        ASSERT_TRUE(website::publish(c, pedigree.get(), d, other));
        const QString dom =
            QString::fromUtf8(browser.run(other + u"/index.html"_s, 1280, {u"--dump-dom"_s}));
        EXPECT_TRUE(dom.contains(u"<title>Ťava € „Zlatá“ ÿ</title>"_s))
            << dom.left(400).toStdString();
        EXPECT_TRUE(dom.contains(u"Chovateľ: Ľubomír Kováč"_s));
    }

    for (int width : {375, 1280}) {
        for (const auto& [name, file] :
             {std::pair{u"index"_s, index}, std::pair{u"jedinec"_s, page}}) {
            SCOPED_TRACE(QString(name + u" at "_s + QString::number(width)).toStdString());
            const QString png = scratch + u"/%1-%2.png"_s.arg(name).arg(width);
            browser.run(file, width, {u"--screenshot="_s + png});
            const QImage shot(png);
            EXPECT_EQ(shot.width(), width);
            const QStringList widths = measured(browser, file, width).split(u'/');
            ASSERT_EQ(widths.size(), 2);
            EXPECT_LE(widths[0].toInt(), widths[1].toInt()) << "wider than the window";
            EXPECT_EQ(widths[1].toInt(), width);
        }
    }
}
