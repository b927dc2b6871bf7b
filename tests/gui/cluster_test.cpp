// A club's register on a three-node Galera cluster: data entry goes on when
// the node in use dies. The nodes take only encrypted connections from the
// program's account (REQUIRE SSL), and each node's certificate is verified.
#include "app/program.h"
#include "data/dberror.h"
#include "data/query.h"
#include "register/individual.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "session/session.h"
#include "session/settings.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// The program's account connects only encrypted (the nodes' certificates come
// from the run's authority, scripts/galera-start).
void requireTls(TestDatabase& db)
{
    ASSERT_FALSE(db.server().tlsCa.isEmpty()) << "the cluster takes no TLS";
    db.admin().exec(Sql(u"ALTER USER ") << sq(db.account()) << u"@'127.0.0.1' REQUIRE SSL");
}

} // namespace

// Two offices change one individual at the same moment on two nodes: the
// cluster certifies the first and gives the second up at its commit, which
// the save reports as a change made elsewhere, keeping nothing of it.
TEST(Cluster, ARowChangedAtTheSameMomentInAnotherOfficeIsAChangeMadeElsewhere)
{
    const QList<ServerInfo> nodes = galeraNodes();
    if (nodes.size() < 2)
        GTEST_SKIP() << "no Galera cluster in this run (galera-4 not installed)";
    TestDatabase db(nodes[0]);
    requireTls(db);
    const int id = addIndividual(db, {.cislo = u"C1"_s, .meno = u"Ábel"_s});
    Session first, second;
    for (auto [s, node] : {std::pair{&first, 0}, std::pair{&second, 1}}) {
        ConnectParams p = tlsParams(db);
        p.port = nodes[node].port;
        // The account reaches the other nodes a moment after it was made.
        for (int attempt = 0;; ++attempt) {
            try {
                s->connection().connect(p);
                EXPECT_FALSE(s->connection().tlsCipher().isEmpty());
                break;
            } catch (const DbError&) {
                if (attempt == 50)
                    throw;
                QTest::qWait(100);
            }
        }
        s->CurrentUser.userId = 1;
    }
    Query q(second.connection());
    individual::Individual form = *individual::load(q, id);
    q.close();

    Session::Checks checks;
    checks.after = [&](Connection&) {
        // The second office's update waits for its commit; the first commits now.
        Query other(first.connection());
        individual::Individual f = *individual::load(other, id);
        f.meno = u"Prvý"_s;
        EXPECT_EQ(individual::zapis(first, {f, id}), individual::Saved::Yes);
        return true;
    };
    form.meno = u"Druhý"_s;
    Sql update = individual::updateStatement(form, id);
    update << form.stored.unchanged();
    EXPECT_EQ(
        second.auditedChange(u"Zmena jedinca C1"_s, update, Session::AuditOrder::Before, checks),
        Session::Outcome::Conflict);
    // The next save of the second office finds the row changed, as on one server.
    EXPECT_EQ(individual::zapis(second, {form, id}), individual::Saved::Changed);
    Query check(first.connection());
    check.add(Sql(u"select concat(meno,'|',(select count(*) from log)) from kalvenor where "
                  u"id_jedinec = ")
              << id);
    check.open();
    EXPECT_EQ(check.text(0), u"Prvý|1"_s);
}

TEST(Cluster, DataEntryGoesOnOnAnotherNodeWhenTheNodeInUseDies)
{
    const QList<ServerInfo> nodes = galeraNodes();
    if (nodes.isEmpty())
        GTEST_SKIP() << "no Galera cluster in this run (galera-4 not installed)";
    TestDatabase db(nodes[0]); // database and account replicate to every node
    requireTls(db);
    addUser(db, {.meno = u"u"_s, .breeder = -2, .data = true});
    QStringList servers;
    for (const ServerInfo& n : nodes)
        servers.append(n.serverText());
    useSettings(servers.join(u", "_s), db.name(), db.account(), db.password());
    StoredSettings tls = settings::read();
    tls.tls = true;
    tls.tlsCa = nodes[0].tlsCa;
    settings::write(tls);

    int killed = -1;
    ModalScript script;
    loginAndRun(script, u"u"_s, u"heslo"_s, [&] {
        QTimer::singleShot(0, [&] {
            QWidget* ed = program()->jedinec();
            ctl<QCheckBox>(ed, "CheckBox3")->setChecked(true); // bulk entry
            auto save = [&](const QString& cislo) {
                QLineEdit* number = ctl<QLineEdit>(ed, "cislo");
                if (number->text().isEmpty())
                    QTest::keyClicks(number, cislo);
                ui::testing::answer(true); // go on without a breeder
                ctl<QPushButton>(ed, "BitBtn1")->click();
            };
            for (const QString& n : {u"G1"_s, u"G2"_s, u"G3"_s})
                save(n);
            EXPECT_TRUE(ui::testing::messages().isEmpty())
                << ui::testing::messages()[0].toStdString();

            // Encrypted, as on every node after the failover below.
            EXPECT_FALSE(session().connection().tlsCipher().isEmpty());
            // The node in use dies in the middle of the entry.
            Query port(session().connection());
            port.add(u"select @@port");
            port.open();
            for (int i = 0; i < int(nodes.size()); ++i) {
                if (nodes[i].port == unsigned(port.integer(0)))
                    killed = i;
            }
            port.close();
            ASSERT_GE(killed, 0);
            killServer(nodes[killed]);

            // The action at hand reports the loss; the number stays typed.
            save(u"G4"_s);
            ASSERT_EQ(ui::testing::messages().size(), 1);
            EXPECT_TRUE(ui::testing::messages()[0].startsWith(u"Spojenie s databázovým"_s))
                << ui::testing::messages()[0].toStdString();
            EXPECT_EQ(ctl<QLineEdit>(ed, "cislo")->text(), u"G4"_s);
            // The next one runs on another node.
            save(u"G4"_s);
            save(u"G5"_s);
            EXPECT_EQ(ui::testing::messages().size(), 1);
            EXPECT_FALSE(session().connection().tlsCipher().isEmpty());
            program()->jedinec()->reject();
        });
        ctl<QPushButton>(&mainWindow(), "Button1")->click();
    });
    runProgramFor(script);

    ASSERT_GE(killed, 0);
    const ServerInfo& alive = nodes[(killed + 1) % nodes.size()];
    Connection admin;
    admin.connect(adminParams(alive));
    Query rows(admin);
    rows.add(Sql(u"select group_concat(cislo order by cislo), count(*) from ")
             << identifier(db.name()) << u".kalvenor");
    rows.open();
    EXPECT_EQ(rows.text(0), u"G1,G2,G3,G4,G5"_s);
    Query audit(admin);
    audit.add(Sql(u"select count(*) from ")
              << identifier(db.name()) << u".log where akcia like 'Vloženie jedinca G%'");
    audit.open();
    EXPECT_EQ(audit.integer(0), 5);
}
