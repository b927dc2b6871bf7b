// A club's register on a three-node Galera cluster: data entry goes on when
// the node in use dies.
#include "app/program.h"
#include "data/query.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "session/session.h"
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

TEST(Cluster, DataEntryGoesOnOnAnotherNodeWhenTheNodeInUseDies)
{
    const QList<ServerInfo> nodes = galeraNodes();
    if (nodes.isEmpty())
        GTEST_SKIP() << "no Galera cluster in this run (galera-4 not installed)";
    TestDatabase db(nodes[0]); // database and account replicate to every node
    addUser(db, {.meno = u"u"_s, .breeder = -2, .data = true});
    QStringList servers;
    for (const ServerInfo& n : nodes)
        servers.append(n.serverText());
    useSettings(servers.join(u", "_s), db.name(), db.account(), db.password());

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
