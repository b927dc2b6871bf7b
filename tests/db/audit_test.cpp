#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"
#include "session/audit.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

TEST(Audit, TimeComesFromTheServerClock)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    struct Case {
        qint64 epoch; // set as the session's timestamp
        QString text;
    };
    // The session time zone is set to UTC so the epochs give these clock times.
    Query tz(c);
    tz.add(u"SET time_zone = '+00:00'");
    tz.exec();
    const Case cases[] = {
        {QDateTime(QDate(2009, 3, 5), QTime(7, 4, 9), Qt::UTC).toSecsSinceEpoch(),
         u"5.3.2009 7:04:09"_s},
        {QDateTime(QDate(2009, 3, 5), QTime(0, 0, 0), Qt::UTC).toSecsSinceEpoch(),
         u"5.3.2009 0:00:00"_s},
        {QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch(),
         u"31.12.2009 23:59:59"_s},
    };
    int id = 0;
    for (const Case& k : cases) {
        Query set(c);
        set.add(Sql(u"SET timestamp = ") << k.epoch);
        set.exec();
        zapis(c, 7, u"Zmena jedinca 12"_s);
        ++id;
        EXPECT_EQ(db.scalar(Sql(u"select cas from log order by id_log desc limit 1")), k.text);
    }
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from log where id_uzivatel = 7")), u"3"_s);
}

TEST(Audit, ActionTextWithBothQuoteKindsIsStoredUnchanged)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    const QString text = u"Pridanie chovateľa O'Brien \"Zlatý\" \\ ľščť"_s;
    zapis(c, 3, text);
    Query q(c);
    q.add(u"select * from log where id_uzivatel = 3");
    q.open();
    EXPECT_EQ(q.text(u"akcia"), text);
    EXPECT_EQ(q.integer(u"id_uzivatel"), 3);
}

TEST(Audit, FailingInsertIsSilentButAFailingTimeQueryIsNot)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    db.admin().exec(Sql(u"RENAME TABLE log TO log_away"));
    EXPECT_NO_THROW(zapis(c, 1, u"Vymazanie jedinca 5"_s));
    db.admin().exec(Sql(u"RENAME TABLE log_away TO log"));
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from log")), u"0"_s);

    c.disconnect();
    EXPECT_THROW(zapis(c, 1, u"Vymazanie jedinca 5"_s), DbError);
}
