// The exported list as a person opens it: LibreOffice Calc reads the file
// with its CSV filter (";", UTF-8) and every cell says exactly what the
// register holds, a guarded cell with its apostrophe.
#include "data/connection.h"
#include "data/query.h"
#include "exchange/csv.h"
#include "exchange/csvexport.h"
#include "tools/sample.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// The cells of the first sheet of a flat OpenDocument file, row by row; the
// paragraphs of a cell joined by LF.
QList<QStringList> sheetCells(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<QStringList> rows;
    QString cell;
    int paragraphs = 0;
    bool inParagraph = false;
    int repeat = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"table-row") {
                rows.append(QStringList());
            } else if (name == u"table-cell") {
                cell.clear();
                paragraphs = 0;
                const QStringView r = xml.attributes().value(u"table:number-columns-repeated"_s);
                repeat = r.isEmpty() ? 1 : r.toInt();
            } else if (name == u"p") {
                if (paragraphs++)
                    cell.append(u'\n');
                inParagraph = true;
            } else if (name == u"s") {
                const QStringView c = xml.attributes().value(u"text:c"_s);
                cell.append(QString(c.isEmpty() ? 1 : c.toInt(), u' '));
            } else if (name == u"tab") {
                cell.append(u'\t');
            }
        } else if (xml.isCharacters() && inParagraph) {
            cell.append(xml.text());
        } else if (xml.isEndElement() && name == u"p") {
            inParagraph = false;
        } else if (xml.isEndElement() && name == u"table-cell") {
            for (int i = 0; i < repeat && i < 100; ++i)
                rows.last().append(cell);
        } else if (xml.isEndElement() && name == u"table") {
            break;
        }
    }
    return rows;
}

QString shown(const QString& text)
{
    QString s = csv::needsGuard(text) ? u"'"_s + text : text;
    return s.replace(u"\r\n"_s, u"\n"_s);
}

} // namespace

TEST(CsvOffice, CalcReadsEveryCellExactly)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    loadSample(c);
    c.exec(Sql(u"insert into kalvenor(cislo,meno,rasa,farba,otec,matka,popis,id_chovatel) Values"
               u"('-5','=1+1','@SUM(A1)','''quoted','+421 905 123 456','x;y',"
               u"'riadok 1\r\n\"dva\"; tri',2)"));

    // What the register holds, as the export names it, in the order exported.
    QList<QStringList> expected = {{u"Číslo"_s, u"Meno"_s, u"Rasa"_s, u"Farba"_s, u"Pohlavie"_s,
                                    u"Chovateľ"_s, u"Otec"_s, u"Matka"_s, u"Žijúci"_s, u"WEB"_s,
                                    u"Aktívny"_s, u"Popis"_s}};
    std::vector<int> ids;
    Query q(c);
    q.add(u"select * from view_kalvenor order by id_jedinec desc");
    q.open();
    auto yes = [](bool flag) { return flag ? u"áno"_s : u"nie"_s; };
    for (; !q.eof(); q.next()) {
        ids.push_back(int(q.integer(u"id_jedinec")));
        const qint64 sex = q.integer(u"pohlavie");
        expected.append({shown(q.text(u"cislo")), shown(q.text(u"meno")), shown(q.text(u"rasa")),
                         shown(q.text(u"farba")),
                         sex == 0   ? u"Samec"_s
                         : sex == 1 ? u"Samica"_s
                                    : QString(),
                         shown(q.text(u"chovatel")), shown(q.text(u"otec")),
                         shown(q.text(u"matka")), yes(q.flag(u"zivy")), yes(q.flag(u"web")),
                         yes(q.flag(u"akt")), shown(q.text(u"popis"))});
    }
    q.close();

    const QString dir = scratchDir(u"office"_s);
    const QString file = dir + u"/zoznam.csv"_s;
    ASSERT_TRUE(csvexport::write(c, ids, file));

    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dir + u"/home"_s);
    office.setProcessEnvironment(env);
    office.setProcessChannelMode(QProcess::MergedChannels);
    // The CSV filter as a double click on a Slovak workstation sets it up:
    // ";" between fields, '"' around them, UTF-8 (76), from line 1.
    office.start(u"soffice"_s,
                 {u"-env:UserInstallation="_s +
                      QUrl::fromLocalFile(dir + u"/profile"_s).toString(QUrl::FullyEncoded),
                  u"--headless"_s, u"--infilter=CSV:59,34,76,1"_s, u"--convert-to"_s, u"fods"_s,
                  u"--outdir"_s, dir + u"/lo"_s, file});
    ASSERT_TRUE(office.waitForStarted(30000)) << "soffice is missing: run scripts/deps";
    ASSERT_TRUE(office.waitForFinished(300000)) << "soffice did not finish";
    ASSERT_EQ(office.exitCode(), 0) << office.readAll().toStdString();

    QList<QStringList> cells = sheetCells(dir + u"/lo/zoznam.fods"_s);
    ASSERT_EQ(cells.size(), expected.size()) << office.readAll().toStdString();
    for (qsizetype r = 0; r < cells.size(); ++r) {
        while (cells[r].size() < expected[r].size())
            cells[r].append(QString()); // empty cells at a row's end are not written
        EXPECT_EQ(cells[r], expected[r]) << "row " << r + 1;
    }
    // The guarded cells, as a person sees them.
    EXPECT_EQ(cells[1].mid(0, 4),
              (QStringList{u"'-5"_s, u"'=1+1"_s, u"'@SUM(A1)"_s, u"''quoted"_s}));
    EXPECT_EQ(cells[1][6], u"'+421 905 123 456"_s);
}
