/*
 * Exercises the data layer against a live test database. Each test builds a TestDatabase, connects
 * a Connection with its parameters, and drives Query objects through open, read, edit and post.
 * Values go into Sql text through dq and sq and are read back to show they arrive unchanged, while
 * db.scalar and db.admin() check the stored state apart from the connection under test. The
 * Connect tests stop, kill or idle servers to show that a failed statement throws DbError and a
 * later one reconnects with the session settings pinned again. The ListLoad tests cover listload's
 * photo-flag correction and row streaming.
 */
#include "data/connection.h"
#include "data/cp1250.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "register/listmodel.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Texts that break naive quoting: single and double quotes, backslashes including a trailing one,
// comment and OR injections, an embedded NUL, CR LF, a control character, LIKE wildcards and
// Slovak letters that the cp1250 path must carry.
QStringList hostileValues()
{
    return {
        u"O'Brien"_s,
        u"say \"hi\""_s,
        u"back\\slash\\"_s,
        u"\\"_s,
        u"\" OR 1=1 -- "_s,
        u"\\\" OR 1=1 -- "_s,
        u"' OR '1'='1"_s,
        QString(u"nul"_s + QChar(0) + u"byte"_s),
        u"line1\r\nline2\nline3"_s,
        QString(u"ctrl"_s + QChar(0x1A) + u"z"_s),
        u"100% _done_"_s,
        u"ľščťžýáíéúäňô ĽŠČŤŽÝÁÍÉÚÄŇÔ"_s,
        u"meno\"); drop table kalvenor; --"_s,
    };
}

// Writes every value through both quote kinds and reads it back by key.
void roundTrip(Connection& c, TestDatabase& db)
{
    // For each value, nazov gets the first 50 characters through dq and adresa the same through
    // sq, so both quoting functions are checked on the same text, while popis gets the whole
    // value.
    const QStringList values = hostileValues();
    for (const QString& v : values) {
        Query ins(c);
        ins.add(Sql(u"insert into chovatelia(nazov,adresa,adresa1,popis) Values(")
                << dq(v.left(50)) << u"," << sq(v.left(50)) << u",\"x\"," << dq(v) << u")");
        ins.exec();
    }
    // The count equals the number of values, so no value was split into extra rows or lost; the
    // kalvenor count of 0 shows the value aimed at that table only landed as data.
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from chovatelia")).toInt(), values.size());
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor where 1")), u"0"_s);

    Query q(c);
    q.add(u"select id_chovatel,nazov,adresa,popis from chovatelia order by id_chovatel");
    q.open();
    // ASSERT rather than EXPECT, because the loop below steps q once per value and would otherwise
    // compare values against rows that are not there.
    ASSERT_EQ(q.rowCount(), values.size());
    for (const QString& v : values) {
        EXPECT_EQ(q.text(u"nazov"), v.left(50)) << v.toStdString();
        EXPECT_EQ(q.text(u"adresa"), v.left(50)) << v.toStdString();
        EXPECT_EQ(q.text(u"popis"), v) << v.toStdString();
        // A lookup by the value itself finds exactly its row.
        Query find(c);
        // dq must quote the same way inside a where clause; the count is 1 only if the stored
        // popis equals v exactly, so text altered on the way in or in the comparison gives 0.
        find.add(Sql(u"select count(*) from chovatelia where popis = ") << dq(v) << u" limit 1");
        find.open();
        EXPECT_EQ(find.integer(0), 1) << v.toStdString();
        // Keeps q on the row written at the same position as v, relying on the ascending id order
        // of the select.
        q.next();
    }
}

} // namespace

TEST(DataLayer, HostileValuesStoredAndReadBackByteForByte)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    roundTrip(c, db);
}

TEST(DataLayer, HostileValuesSafeWhateverTheServersGlobalMode)
{
    // The server's global sql_mode contains ANSI_QUOTES, under which double quotes name
    // identifiers; the session mode must still equal Connection::kSqlMode, showing connect pins it
    // for the session.
    TestDatabase db(modesServer());
    Connection c;
    c.connect(db.params());
    Query mode(c);
    mode.add(u"select @@session.sql_mode, @@global.sql_mode");
    mode.open();
    EXPECT_EQ(mode.text(0), QString::fromLatin1(Connection::kSqlMode));
    EXPECT_TRUE(mode.text(1).contains(u"ANSI_QUOTES"_s));
    roundTrip(c, db);
}

TEST(DataLayer, CharacterOutsideTheCodePageIsRefusedBeforeTheServer)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    Query ins(c);
    // Ω is not in the code page, so exec throws EncodingError, and the count of 0 shows no row was
    // written.
    ins.add(Sql(u"insert into chovatelia(nazov) Values(") << dq(u"Ωmega"_s) << u")");
    EXPECT_THROW(ins.exec(), EncodingError);
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from chovatelia")), u"0"_s);
}

TEST(DataLayer, ReadingRules)
{
    TestDatabase db;
    // admin 2, sprava -1 and uziv 0 or 1 give flag() cases beside 1, showing that only 1 reads as
    // set.
    db.admin().exec(Sql(u"insert into pristup(id_uzivatel,nazov,meno,aktivny,admin,sprava,uziv) "
                        u"values (1,'a','a',1,2,-1,0),(2,'b','b',0,1,1,1)"));
    db.admin().exec(
        Sql(u"insert into kalvenor(cislo,meno,pohlavie,zivy) values ('7',NULL,NULL,5)"));
    Connection c;
    c.connect(db.params());

    Query u(c);
    u.add(u"select * from pristup order by id_uzivatel");
    u.open();
    EXPECT_TRUE(u.flag(u"aktivny"));
    EXPECT_FALSE(u.flag(u"admin"));      // 2 is not set
    EXPECT_FALSE(u.flag(u"sprava"));     // -1 is not set
    EXPECT_EQ(u.integer(u"SPRAVA"), -1); // names in any case
    u.next();
    EXPECT_FALSE(u.flag(u"aktivny"));
    EXPECT_TRUE(u.flag(u"uziv"));

    Query k(c);
    k.add(u"select cislo,meno,pohlavie,zivy,foto from kalvenor");
    k.open();
    EXPECT_EQ(k.text(u"meno"), QString()); // NULL text
    EXPECT_EQ(k.integer(u"pohlavie"), 0);  // NULL integer
    EXPECT_TRUE(k.isNull(u"foto"));
    EXPECT_FALSE(k.flag(u"zivy"));
    // An unknown column throws, unlike a NULL, which reads as an empty value.
    EXPECT_THROW(k.text(u"no_such_column"), DbError);

    // No rows: every column reads empty, and that is no error.
    Query none(c);
    none.add(u"select cislo,id_jedinec from kalvenor where cislo = \"none\"");
    none.open();
    // With no rows, reads give empty text and 0 rather than throwing.
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.text(u"cislo"), QString());
    EXPECT_EQ(none.integer(u"id_jedinec"), 0);

    // A statement of several lines is joined with CR LF.
    Query count(c);
    // add returns the query, so parts chain; text() reports the joined statement before it is
    // opened.
    count.add(u"select count(id_jedinec) from kalvenor")
        .add(u" where id_chovatel = -1")
        .add(u" limit 1");
    EXPECT_EQ(count.text(),
              u"select count(id_jedinec) from kalvenor\r\n where id_chovatel = -1\r\n limit 1"_s);
    count.open();
    // The one kalvenor row above was inserted without id_chovatel, so this count of 1 relies on
    // that column defaulting to -1.
    EXPECT_EQ(count.integer(0), 1);
}

TEST(DataLayer, EditAndPostWritesBlobsOfAnyBytes)
{
    TestDatabase db;
    db.admin().exec(Sql(u"insert into kalvenor(cislo) values ('1'),('2')"));
    Connection c;
    c.connect(db.params());

    QByteArray photo;
    // i * 7 % 256 runs through all 256 byte values because 7 and 256 share no factor, so every
    // byte, NUL included, is in the blob; quote, double quote and backslash are appended too.
    for (int i = 0; i < 70000; ++i)
        photo.append(char(i * 7 % 256));
    photo.append("'\"\\", 3);
    const QByteArray mini("\0\x27\x5c\xff", 4);

    Query q(c);
    q.add(u"select id_jedinec,foto,foto_mini from kalvenor where id_jedinec = 1");
    q.open();
    // edit, setBlob and post change the open row in place; the check after post reads the fetched
    // row, not a new select.
    q.edit();
    q.setBlob(u"foto", photo);
    q.setBlob(u"foto_mini", mini);
    q.post();
    EXPECT_EQ(q.blob(u"foto"), photo); // the fetched row reads what was posted

    Query back(c);
    back.add(u"select id_jedinec,foto,foto_mini from kalvenor order by id_jedinec");
    back.open();
    EXPECT_EQ(back.blob(u"foto"), photo);
    EXPECT_EQ(back.blob(u"foto_mini"), mini);
    back.next();
    // The second row never got a blob, so it must still be NULL.
    EXPECT_TRUE(back.isNull(u"foto")); // the other row is untouched

    // The same query can be edited again after a post; afterwards both rows have NULL in both
    // columns, hence the count of 2.
    q.edit();
    q.setNull(u"foto");
    q.setNull(u"foto_mini");
    q.post();
    EXPECT_EQ(
        db.scalar(Sql(u"select count(*) from kalvenor where foto is null and foto_mini is null")),
        u"2"_s);
}

TEST(Connect, FailuresAreErrorsAndAClosedConnectionStaysClosed)
{
    TestDatabase db;
    ConnectParams wrong = db.params();
    wrong.password = u"wrong"_s;
    Connection c;
    EXPECT_THROW(c.connect(wrong), DbError);
    // A failed connect leaves the connection closed, and each later open throws rather than
    // connecting on its own.
    EXPECT_FALSE(c.isConnected());
    Query q(c);
    q.add(u"select 1");
    EXPECT_THROW(q.open(), DbError);
    EXPECT_THROW(q.open(), DbError);

    ConnectParams nobody;
    nobody.host = u"127.0.0.1"_s;
    // Nothing listens on port 1, so this connect fails too.
    nobody.port = 1;
    EXPECT_THROW(c.connect(nobody), DbError);
}

TEST(Connect, ALostConnectionIsRestoredByTheNextStatement)
{
    PrivateServer server;
    TestDatabase db(server.info());
    Connection c;
    c.connect(db.params());
    const unsigned port = server.info().port;

    server.stop();
    Query q(c);
    q.add(u"select @@session.sql_mode");
    try {
        // Only the first statement after the stop is expected to report the loss; either of the
        // two error numbers is accepted.
        q.open();
        ADD_FAILURE() << "the first statement after the stop should report the loss";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.number() == 2006 || e.number() == 2013) << e.number();
    }
    EXPECT_THROW(q.open(), DbError); // still down: the reconnect fails, and is tried again
    server.start();
    // The reconnect reuses the first parameters, so the restarted server must be on the same port
    // for the next open to work.
    ASSERT_EQ(server.info().port, port);
    q.open(); // reconnected with the first parameters, session pinned again
    EXPECT_EQ(q.text(0), QString::fromLatin1(Connection::kSqlMode));
    Query cs(c);
    cs.add(u"select @@character_set_client, @@character_set_results");
    cs.open();
    EXPECT_EQ(cs.text(0), u"cp1250"_s);
    EXPECT_EQ(cs.text(1), u"cp1250"_s);
}

TEST(Connect, AConnectionIdlePastTheServersTimeoutWorksAtTheNextStatement)
{
    TestDatabase db;
    // Connects, sets the idle threshold, lowers wait_timeout to 1 second and sleeps 2.5 seconds,
    // so the server has closed the session before the caller's next statement.
    auto idleConnection = [&](std::chrono::milliseconds checkAfter) {
        auto c = std::make_unique<Connection>();
        c->connect(db.params());
        c->setIdleCheckAfter(checkAfter);
        c->exec(Sql(u"SET SESSION wait_timeout = 1"));
        QThread::msleep(2500); // the server closes the idle session meanwhile
        return c;
    };
    // Without the check the first statement finds the connection gone ...
    auto unchecked = idleConnection(std::chrono::hours(1));
    EXPECT_THROW(unchecked->exec(Sql(u"do 1")), DbError);
    // ... with it, the statement runs on a new connection, its session pinned again.
    auto checked = idleConnection(std::chrono::milliseconds(500));
    Query q(*checked);
    q.add(u"select @@session.sql_mode, @@session.tx_isolation, @@wait_timeout > 1");
    q.open();
    EXPECT_EQ(q.text(0), QString::fromLatin1(Connection::kSqlMode));
    EXPECT_EQ(q.text(1), u"READ-COMMITTED"_s);
    // wait_timeout > 1 is true because the new session has the server default, not the 1 set on
    // the old one.
    EXPECT_EQ(q.integer(2), 1);
}

TEST(Connect, ATransactionIsNotContinuedOnANewConnection)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    c.setIdleCheckAfter(std::chrono::milliseconds(500));
    c.exec(Sql(u"SET SESSION wait_timeout = 1"));
    {
        // The first insert runs on the old session; after the sleep the second must fail rather
        // than continue the transaction on a new connection, and the count of 0 afterwards shows
        // the first insert was not kept either.
        Transaction t(c);
        c.exec(Sql(u"insert into chovatelia(nazov) Values('prvý')"));
        QThread::msleep(2500);
        // Its first statement went with the old session: the action fails whole.
        EXPECT_THROW(c.exec(Sql(u"insert into chovatelia(nazov) Values('druhý')")), DbError);
    }
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from chovatelia")), u"0"_s);
    // The next action reconnects.
    c.exec(Sql(u"insert into chovatelia(nazov) Values('tretí')"));
    EXPECT_EQ(db.scalar(Sql(u"select group_concat(nazov) from chovatelia")), u"tretí"_s);
}

TEST(Connect, StatementsCountTheRowsTheyMatched)
{
    TestDatabase db;
    Connection c;
    c.connect(db.params());
    c.exec(Sql(u"insert into chovatelia(nazov) Values('a'),('b')"));
    // Rows that already hold the value count too: a save without changes found its row.
    EXPECT_EQ(c.exec(Sql(u"update chovatelia set nazov = 'a' where nazov = 'a'")), 1);
    EXPECT_EQ(c.exec(Sql(u"update chovatelia set adresa = 'x'")), 2);
    EXPECT_EQ(c.exec(Sql(u"delete from chovatelia where nazov = 'nikto'")), 0);
}

TEST(ListLoad, PhotoFlagsAreCorrectedAndOnlyWrongOnesWritten)
{
    TestDatabase db;
    // An older register's flag column may hold NULL.
    db.admin().exec(Sql(u"alter table kalvenor modify fotka int null"));
    Connection c;
    c.connect(db.params());
    // Six rows cover foto NULL or not against fotka NULL, 0 and 1; after the refresh fotka must be
    // 1 exactly where foto is not NULL.
    c.exec(Sql(u"insert into kalvenor(cislo,foto,fotka) Values('a',NULL,NULL),('b','x',NULL),"
               u"('c',NULL,1),('d','x',0),('e',NULL,0),('f','x',1)"));
    listload::refreshPhotoFlags(c);
    EXPECT_EQ(db.scalar(Sql(u"select group_concat(concat(cislo,fotka) order by cislo) "
                            u"from kalvenor")),
              u"a0,b1,c0,d1,e0,f1"_s);
    // A second load finds every flag right and sends no update at all, so it
    // locks no row that another workstation may be saving.
    auto updates = [&] {
        Query s(c);
        s.add(u"show session status like 'Com_update'");
        s.open();
        // Column 1 of show session status is the counter value.
        return s.integer(1);
    };
    const qint64 before = updates();
    listload::refreshPhotoFlags(c);
    EXPECT_EQ(updates(), before);
    // A flag made wrong meanwhile is set right by the next load.
    db.admin().exec(Sql(u"update kalvenor set fotka = 0 where cislo = 'f'"));
    listload::refreshPhotoFlags(c);
    EXPECT_EQ(db.scalar(Sql(u"select fotka from kalvenor where cislo = 'f'")), u"1"_s);
}

TEST(ListLoad, RowsStreamInTheOrderAndWithTheTextsStored)
{
    TestDatabase db;
    db.admin().exec(
        Sql(u"insert into chovatelia(id_chovatel,nazov,adresa) Values(3,'Ďurčo','Nitra')"));
    // cislo '10' and '2' make the text order differ from the numeric one; -1 is a breeder with no
    // row in chovatelia.
    db.admin().exec(Sql(u"insert into kalvenor(cislo,meno,rasa,farba,id_chovatel,akt,foto) Values"
                        u"('2','Bôb','Merino','biela',3,1,'x'),('10',NULL,'Merino',NULL,-1,1,NULL),"
                        u"('3','Ina','Cigája','biela',3,0,NULL)"));
    Connection c;
    c.connect(db.params());
    listload::refreshPhotoFlags(c);
    ListFilter all;
    all.status = Status::All;
    std::vector<qsizetype> progress;
    const std::vector<ListRow> rows =
        listload::rows(c, all, [&](qsizetype n) { progress.push_back(n); });
    ASSERT_EQ(rows.size(), 3u);
    // As text, '10' sorts before '2' and '3'.
    EXPECT_EQ(rows[0].cells[0], u"10"_s); // by number, as text
    EXPECT_TRUE(rows[0].cells[1].isEmpty());
    // cells are number, name, breed, colour and the breeder's nazov.
    EXPECT_EQ(rows[1].cells,
              (std::array<QString, 5>{u"2"_s, u"Bôb"_s, u"Merino"_s, u"biela"_s, u"Ďurčo"_s}));
    EXPECT_EQ(rows[1].fotka, 1);
    EXPECT_EQ(rows[2].fotka, 0);
    EXPECT_EQ(rows[1].id,
              db.scalar(Sql(u"select id_jedinec from kalvenor where cislo='2'")).toInt());
    ListFilter active;
    active.breeder = 3;
    // Of the two breeder-3 rows, only '2' is listed; '3' has akt 0.
    const std::vector<ListRow> mine = listload::rows(c, active);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].cells[0], u"2"_s);
    // The connection carries the next statement: the stream was read to its end.
    EXPECT_EQ(listload::count(c, active), 2);
}

TEST(Connect, ServersOfAListAreTriedInTurnAndTheNextStatementMovesOn)
{
    // Two servers holding the same database and account, as a cluster's nodes do.
    PrivateServer first;
    TestDatabase db(first.info());
    const ServerInfo second = sharedServer();
    Connection admin;
    // The second server gets the same database and account, so either server accepts db.params().
    admin.connect(adminParams(second));
    schema::dropDatabase(admin, db.name());
    schema::createDatabase(admin, db.name());
    schema::createAccount(admin, db.name(), db.account(), u"127.0.0.1"_s, db.password());
    // Drops what was created on the second server; exceptions are swallowed so a failing drop
    // cannot throw out of the destructor.
    struct Cleanup {
        Connection& admin;
        QString name;
        ~Cleanup()
        {
            try {
                schema::dropAccount(admin, name, u"127.0.0.1"_s);
                schema::dropDatabase(admin, name);
            } catch (const std::exception&) {
            }
        }
    } cleanup{admin, db.name()};

    auto port = [](Connection& c) {
        Query q(c);
        q.add(u"select @@port");
        q.open();
        return unsigned(q.integer(0));
    };
    // A server that does not answer is passed over.
    ConnectParams p = db.params();
    p.host = u"127.0.0.1"_s;
    p.port = 1;
    // The primary on port 1 does not answer, so connect moves on to others in order and settles on
    // the first.
    p.others = {{u"127.0.0.1"_s, first.info().port}, {u"127.0.0.1"_s, second.port}};
    Connection c;
    c.connect(p);
    EXPECT_EQ(port(c), first.info().port);

    // The server in use dies: its statement fails, the next one runs on another.
    first.kill();
    EXPECT_THROW(port(c), DbError);
    EXPECT_EQ(port(c), second.port);
    Query mode(c);
    mode.add(u"select @@session.sql_mode");
    mode.open();
    EXPECT_EQ(mode.text(0), QString::fromLatin1(Connection::kSqlMode));
}
