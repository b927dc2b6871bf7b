// One user's history: opening the history window on a user with N audit
// records (the first argument, 200,000 by default) until its rows show,
// against the bare fetch of the window's statement through the client library
// alone on the same connection; and writing the history file.
#include "admin/historia.h"
#include "admin/history.h"
#include "benchutil.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/savefile.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/testserver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

using namespace kalvenor;
using namespace kalvenor::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 7;
constexpr int kUser = 7;

// Audit records as the program writes them: logins, individuals, breeders,
// users; times of every length; a few records of other users in between.
void generate(Connection& admin, int records)
{
    const QString actions[] = {
        u"Prihlásenie užívateľa z počítača PC-CHOV-01 s IP adresou 192.168.1.23 lokálnym účtom "
        u"jan.durco"_s,
        u"Zmena jedinca SK 1234/21"_s,
        u"Vloženie jedinca 20481"_s,
        u"Vymazanie chovateľa Chovateľská stanica Kalina, Mlynská 54"_s,
        u"Zmena užívateľa Mária Šťastná"_s,
        u"Pridanie chovateľa Ján Ďurčo"_s,
    };
    constexpr int kBatch = 2000;
    for (int done = 0; done < records;) {
        Sql insert(u"insert into log(id_uzivatel,akcia,cas) Values");
        const int n = std::min(kBatch, records - done);
        for (int i = 0; i < n; ++i, ++done) {
            const int user = done % 50 == 49 ? kUser + 1 : kUser;
            const QString cas = u"%1.%2.20%3 %4:%5:%6"_s.arg(done % 28 + 1)
                                    .arg(done % 12 + 1)
                                    .arg(10 + done % 15)
                                    .arg(done % 24)
                                    .arg(done % 60, 2, 10, QChar(u'0'))
                                    .arg(done * 7 % 60, 2, 10, QChar(u'0'));
            if (i > 0)
                insert << u",";
            insert << u"(" << user << u"," << sq(actions[done % 6]) << u"," << sq(cas) << u")";
        }
        admin.exec(insert);
    }
}

int run(int records)
{
    test::PrivateServer server;
    test::TestDatabase db(server.info());
    std::fprintf(stderr, "generating %d audit records...\n", records);
    generate(db.admin(), records + records / 49);
    const QString shown = db.scalar(Sql(u"select count(*) from log where id_uzivatel = ") << kUser);

    Session session;
    Connection& c = session.connection();
    c.connect(db.params());
    const QByteArray statement =
        Connection::wire((Sql(u"select * from log where id_uzivatel = ") << kUser).text());

    // The window as the users list opens it; each run ends once it was painted.
    ui::testing::enable();
    Thistoria window(session, nullptr);
    auto* list = window.findChild<QTableView*>(u"akcie"_s);
    bool painted = false;
    struct PaintSeen : QObject {
        bool* painted;
        explicit PaintSeen(bool* p) : painted(p) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                *painted = true;
            return false;
        }
    } seen(&painted);
    list->viewport()->installEventFilter(&seen);
    std::vector<double> opens, fetches;
    int rowsShown = 0;
    auto open = [&] {
        QElapsedTimer t;
        t.start();
        painted = false;
        double elapsed = 0;
        ui::testing::dialog([&](QDialog* d) {
            while (!painted)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            elapsed = seconds(t);
            rowsShown = list->model()->rowCount();
            d->reject();
        });
        window.zobraz(kUser, u"Ján Ďurčo"_s);
        return elapsed;
    };
    open(); // the first opening sizes the window; the timed ones reopen it as the program does
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        bare(c, statement.constData());
        fetches.push_back(seconds(t));
        opens.push_back(open());
    }

    // The file, as "Uložiť históriu do súboru" writes it.
    const history::Records rows = history::load(c, kUser);
    const QString path = QDir::tempPath() + u"/kalvenor-history-bench.txt"_s;
    std::vector<double> writes, plainWrites;
    qsizetype bytes = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray file = history::fileBytes(rows);
        writeFile(path, file);
        writes.push_back(seconds(t));
        bytes = file.size();
        t.restart();
        QFile plain(path + u".plain"_s);
        if (!plain.open(QIODevice::WriteOnly) || plain.write(file) != file.size())
            throw FileError(u"cannot write "_s + plain.fileName());
        plain.close();
        plainWrites.push_back(seconds(t));
    }
    QFile::remove(path);
    QFile::remove(path + u".plain"_s);

    const double fetch = median(fetches), opening = median(opens);
    const double mb = double(bytes) / 1e6;
    std::printf("records %s (rows shown %d)\n", qPrintable(shown), rowsShown);
    std::printf("fetch_s %.3f (bare client: query, store, walk the rows)\n", fetch);
    std::printf("open_s %.3f (load, rows into the list, window shown and painted)\n", opening);
    std::printf("file_bytes %lld\n", static_cast<long long>(bytes));
    std::printf("file_mb_per_s %.1f (lines built and written through the file helper; a plain "
                "write of the same bytes: %.1f)\n",
                mb / median(writes), mb / median(plainWrites));
    std::printf("open_ratio %.3f (open / bare fetch; goal <= 1.3)\n", opening / fetch);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int records = countFrom(argc, argv, 200000, 1, 50000000, "audit records");
    return runOffscreen<QApplication>(argc, argv, [&] { return run(records); });
}
