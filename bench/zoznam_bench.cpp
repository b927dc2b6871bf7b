// The printed list of every individual ("*** Bez rozdielu") of the list
// benchmark's register: the time until its first page is shown in the
// preview window (header and list statements, the rows kept, the window
// opened and painted) against the bare list statement in the same run, and
// the whole list to PDF in pages per second.
#include "benchutil.h"
#include "data/connection.h"
#include "reports/animallist.h"
#include "reports/engine/pdf.h"
#include "reports/preview.h"
#include "ui/ui.h"

#include "support/testserver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;

// The list in the preview as "Tlačiť zoznam" opens it, until its first page
// has been painted; returns the seconds from `start`.
double showFirstPage(const zoznam::ListDocument& d, const QElapsedTimer& start)
{
    double shown = 0;
    ui::testing::dialog([&](QDialog* window) {
        window->grab(); // paints what the window shows: the first page
        shown = seconds(start);
        window->reject();
    });
    PreviewOptions options;
    options.maximised = false;
    options.fitPage = true;
    preview(d, options, nullptr);
    return shown;
}

int run(int individuals)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    loadListRegister(c, individuals);

    const QByteArray list = zoznam::listStatement(-2).text().toLatin1();
    // Warm the server's caches and the fonts once.
    bare(c, list.constData());
    QElapsedTimer warm;
    warm.start();
    showFirstPage(zoznam::report(c, -2), warm);

    std::vector<double> fetches, firstPages;
    int rows = 0, pages = 0;
    for (int i = 0; i < kRuns; ++i) {
        settleHeap();
        QElapsedTimer t;
        t.start();
        bare(c, list.constData());
        fetches.push_back(seconds(t));
        settleHeap();
        t.restart();
        const zoznam::ListDocument d = zoznam::report(c, -2);
        firstPages.push_back(showFirstPage(d, t));
        rows = d.rows().size();
        pages = d.pageCount();
    }

    const zoznam::ListDocument d = zoznam::report(c, -2);
    QElapsedTimer t;
    t.start();
    const std::optional<QByteArray> pdf = engine::pdf(d, u"Zoznam"_s);
    const double pdfSeconds = seconds(t);

    const double fetch = median(fetches);
    const double firstPage = median(firstPages);
    std::printf("individuals %d\n", individuals);
    std::printf("rows %d\n", rows);
    std::printf("pages %d\n", pages);
    std::printf("list_statement_s %.3f (bare client: query, store, walk the rows)\n", fetch);
    std::printf("first_page_s %.3f (both statements, rows kept, the preview window open with page "
                "1 painted)\n",
                firstPage);
    std::printf("rows_bytes_per_row %.1f (the printed texts as sent, and where each ends)\n",
                double(d.rows().memory()) / double(std::max(1, d.rows().size())));
    std::printf("pdf_s %.1f (%lld bytes)\n", pdfSeconds, pdf ? qint64(pdf->size()) : 0LL);
    std::printf("pdf_pages_per_s %.1f\n", double(pages) / pdfSeconds);
    std::printf("first_page_ratio %.3f (first page / list statement; goal <= 1.5)\n",
                firstPage / fetch);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int individuals = individualsFrom(argc, argv);
    return runOffscreen<QApplication>(argc, argv, [&] {
        ui::testing::enable();
        return run(individuals);
    });
}
