// Printing on a real print server: the run's private CUPS server with a PDF
// queue whose device is a file, so what reached the printer can be read back.
#include "app/program.h"
#include "data/query.h"
#include "register/main.h"
#include "reports/printqueue.h"
#include "reports/tlac.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/pdftext.h"
#include "support/printing.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

const QString kQueue = u"Kalvenor_PDF"_s;

QString printed()
{
    return qEnvironmentVariable("KALVENOR_TEST_PRINT_DIR") + u"/job.pdf"_s;
}

// Waits until the print server has finished every job; the queue's file then
// holds the last one.
bool jobsDone()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        QProcess lpstat;
        lpstat.start(u"lpstat"_s, {u"-o"_s, kQueue});
        lpstat.waitForFinished(5000);
        if (lpstat.readAllStandardOutput().trimmed().isEmpty() && QFile::exists(printed()))
            return true;
        QTest::qWait(200);
    }
    return false;
}

// Runs a command of the print server's clients (cupsreject, cupsenable, ...).
void lp(const QString& command, const QStringList& arguments)
{
    QProcess p;
    p.start(command, arguments);
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << command.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
}

int pages(const QString& pdf)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    info.waitForFinished(10000);
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Pages:"_s))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// "Tlačiť kalvenor" (or the photo chart's BitBtn2) to the queue with this
// many copies, through the output dialog.
void printChart(int copies, const char* button = "Button3")
{
    QFile::remove(printed());
    ui::testing::dialog([copies](QDialog* d) {
        ctl<QRadioButton>(d, "RadioGroup1_1")->click();
        QComboBox* printers = ctl<QComboBox>(d, "ComboBox1");
        printers->setCurrentIndex(printers->findText(kQueue));
        QLineEdit* e = ctl<QLineEdit>(d, "Edit1");
        e->selectAll();
        QTest::keyClicks(e, QString::number(copies));
        QTest::mouseClick(ctl<QPushButton>(d, "Button1"), Qt::LeftButton);
    });
    ctl<QPushButton>(&mainWindow(), button)->click();
}

} // namespace

TEST(Printing, TheChartReachesTheQueueWithItsCopies)
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "no print server in this run";
    TestDatabase db;
    addIndividual(db, {.cislo = u"SK 7/26"_s, .meno = u"Ďumbier"_s});
    runLoggedIn(db, {.meno = u"t"_s, .breeder = -2, .data = true, .tlac = true}, [&] {
        db.admin().exec(Sql(u"insert into zostavy (id_uzivatel) Values(")
                        << session().CurrentUser.userId << u")");
        selectNumber(u"SK 7/26"_s);
        bool listed = false;
        ui::testing::dialog([&](QDialog* d) {
            listed = ctl<QComboBox>(d, "ComboBox1")->findText(kQueue) >= 0;
            d->reject();
        });
        program()->tlac()->choose();
        ASSERT_TRUE(listed) << "the output dialog does not list the print server's queue";

        for (auto [copies, button] :
             {std::pair{1, "Button3"}, std::pair{3, "Button3"}, std::pair{3, "BitBtn2"}}) {
            SCOPED_TRACE(std::to_string(copies) + button);
            printChart(copies, button);
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << ui::testing::messages().join(u'|').toStdString();
            ASSERT_TRUE(jobsDone());
            EXPECT_EQ(pages(printed()), copies);
            const QString text = pdfText(printed());
            // The whole landscape chart on each sheet: its right-most column too.
            for (const QString& t : {u"SK 7/26"_s, u"Ďumbier"_s, u"Praprastarí rodičia"_s})
                EXPECT_EQ(text.count(t), copies) << t.toStdString();
            for (const PdfWord& w : pdfWords(printed()))
                EXPECT_TRUE(QRectF(0, 0, 210, 297).contains(w.box)) << w.text.toStdString();
        }
    });
}

// "Tlačiť zoznam" opens the list in the preview; its "Tlačiť..." sends a page
// range to the queue.
TEST(Printing, ThePreviewPrintsAPageRangeOfTheList)
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "no print server in this run";
    TestDatabase db;
    const int breeder = addBreeder(db, u"Alfa"_s);
    db.admin().exec(Sql(u"insert into kalvenor(cislo,meno,id_chovatel,akt) select "
                        u"concat('Z',lpad(seq,3,'0')),'Meno',")
                    << breeder << u",1 from seq_1_to_120");
    runLoggedIn(db, {.meno = u"t"_s, .breeder = -2, .data = true, .tlac = true}, [&] {
        QFile::remove(printed());
        ui::testing::dialog([](QDialog* preview) {
            ui::testing::printDialog([](QPrinter& p) {
                p.setPrinterName(kQueue);
                p.setCopyCount(3);
                p.setPrintRange(QPrinter::PageRange);
                p.setFromTo(2, 3);
                return true;
            });
            preview->findChild<QToolButton*>(u"print"_s)->click();
            preview->reject();
        });
        ctl<QPushButton>(&mainWindow(), "Button5")->click();
        EXPECT_TRUE(ui::testing::messages().isEmpty())
            << ui::testing::messages().join(u'|').toStdString();
        ASSERT_TRUE(jobsDone());
        EXPECT_EQ(pages(printed()), 6);
        const QString text = pdfText(printed());
        EXPECT_FALSE(text.contains(u"Strana 1"_s));
        EXPECT_EQ(text.count(u"Strana 2"_s), 3);
        EXPECT_EQ(text.count(u"Strana 3"_s), 3);
        EXPECT_EQ(text.count(u"Z050"_s), 3); // a row of page 2
    });
}

// Qt does not say what CUPS did with a job, so the program asks the queue
// first: one that refuses jobs is named and nothing is sent; a stopped one
// holds the job, and the user is told where it waits.
TEST(Printing, ARefusingOrStoppedQueueIsReported)
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "no print server in this run";
    TestDatabase db;
    addIndividual(db, {.cislo = u"Q1"_s, .meno = u"Fronta"_s});
    runLoggedIn(db, {.meno = u"t"_s, .breeder = -2, .data = true, .tlac = true}, [&] {
        db.admin().exec(Sql(u"insert into zostavy (id_uzivatel) Values(")
                        << session().CurrentUser.userId << u")");
        selectNumber(u"Q1"_s);
        lp(u"cupsreject"_s, {kQueue});
        printChart(1);
        lp(u"cupsaccept"_s, {kQueue});
        EXPECT_EQ(ui::testing::messages(), QStringList{printqueue::rejectingMessage(kQueue)});
        ui::testing::messages().clear();
        QProcess queued;
        queued.start(u"lpstat"_s, {u"-o"_s, kQueue});
        queued.waitForFinished(5000);
        EXPECT_TRUE(queued.readAllStandardOutput().trimmed().isEmpty()) << "a job was sent";
        EXPECT_FALSE(QFile::exists(printed()));

        lp(u"cupsdisable"_s, {kQueue});
        printChart(1);
        EXPECT_EQ(ui::testing::messages(), QStringList{printqueue::stoppedMessage(kQueue)});
        QTest::qWait(500);
        EXPECT_FALSE(QFile::exists(printed())) << "a stopped queue printed";
        lp(u"cupsenable"_s, {kQueue});
        ASSERT_TRUE(jobsDone());
        EXPECT_TRUE(pdfText(printed()).contains(u"Fronta"_s));
    });
}

// "Zrušiť" in the status window of a long print stops before the next page;
// what the print server took by then is printed, and the user is told so.
TEST(Printing, ALongPrintStopsAtZrusit)
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "no print server in this run";
    TestDatabase db;
    db.admin().exec(Sql(u"insert into kalvenor(cislo,meno,akt) select "
                        u"concat('L',lpad(seq,5,'0')),'Dlhý zoznam',1 from seq_1_to_40000"));
    runLoggedIn(db, {.meno = u"t"_s, .breeder = -2, .data = true, .tlac = true}, [&] {
        QFile::remove(printed());
        int total = 0;
        QString status;
        ui::testing::dialog([&](QDialog* preview) {
            ui::testing::printDialog([](QPrinter& p) {
                p.setPrinterName(kQueue);
                return true;
            });
            CancelWhenShown cancel;
            preview->findChild<QToolButton*>(u"print"_s)->click();
            status = cancel.label;
            total = 40000 / 49 + 1;
            preview->reject();
        });
        ctl<QPushButton>(&mainWindow(), "Button5")->click();
        EXPECT_TRUE(status.startsWith(u"Tlačí sa strana"_s)) << status.toStdString();
        ASSERT_EQ(ui::testing::messages().size(), 1);
        EXPECT_TRUE(ui::testing::messages()[0].startsWith(u"Tlač bola zastavená."_s));
        ASSERT_TRUE(jobsDone());
        const int printedPages = pages(printed());
        EXPECT_GE(printedPages, 1);
        EXPECT_LT(printedPages, total);
    });
}
