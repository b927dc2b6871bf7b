/*
 * Tests SQL text building and server text parsing. It covers dq and sq quoting, the Sql stream
 * that joins fragments, quoted values and numbers, joinLines, and how ConnectParams splits server
 * text into hosts and ports.
 */
#include "data/connection.h"
#include "data/sql.h"

#include "support/printing.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

TEST(Quote, DoublesTheEnclosingQuoteAndBackslashOnly)
{
    struct Case {
        QString value;
        QString dq;
        QString sq;
    };
    // Only the enclosing quote character and backslash are doubled. O'Brien stays as is inside
    // double quotes but becomes 'O''Brien' in single ones, and % and _ pass through.
    const Case cases[] = {
        {u""_s, u"\"\""_s, u"''"_s},
        {u"O'Brien"_s, u"\"O'Brien\""_s, u"'O''Brien'"_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s, u"'say \"hi\"'"_s},
        {u"a\\b"_s, u"\"a\\\\b\""_s, u"'a\\\\b'"_s},
        {u"\\\""_s, u"\"\\\\\"\"\""_s, u"'\\\\\"'"_s},
        {u"100%_"_s, u"\"100%_\""_s, u"'100%_'"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dq(c.value).literal, c.dq) << c.value.toStdString();
        EXPECT_EQ(sq(c.value).literal, c.sq) << c.value.toStdString();
    }
}

TEST(Sql, BuildsFromFragmentsNumbersAndQuotedValues)
{
    // The quoted value doubles its inner quote, so the injected OR 1=1 stays inside the string
    // literal; the number is appended as plain decimal text.
    const Sql s = Sql(u"select * from pristup where aktivny = 1 and meno = ")
                  << dq(u"x\" OR 1=1 -- "_s) << u" and id = " << -7;
    EXPECT_EQ(
        s.text(),
        u"select * from pristup where aktivny = 1 and meno = \"x\"\" OR 1=1 -- \" and id = -7"_s);
    // Lines are joined by CR LF, with nothing after the last one.
    EXPECT_EQ(joinLines({u"a"_s, u"b"_s, u"c"_s}), u"a\r\nb\r\nc"_s);
}

TEST(ConnectParams, ServerTextMayCarryAPort)
{
    struct Case {
        QString text;
        QString host;
        unsigned port;
    };
    // A port is taken only after a final colon followed by a number in range. IPv6 addresses need
    // brackets to carry a port, so a bare ::1 is all host. 70000 or a non-number leaves the whole
    // text as host with port 0.
    const Case cases[] = {
        {u""_s, u""_s, 0},
        {u"localhost"_s, u"localhost"_s, 0},
        {u"db.example.sk"_s, u"db.example.sk"_s, 0},
        {u"127.0.0.1:3307"_s, u"127.0.0.1"_s, 3307},
        {u"localhost:13306"_s, u"localhost"_s, 13306},
        {u"[::1]:3306"_s, u"::1"_s, 3306},
        {u"[fe80::1]"_s, u"fe80::1"_s, 0},
        {u"::1"_s, u"::1"_s, 0},
        {u"host:notaport"_s, u"host:notaport"_s, 0},
        {u"host:70000"_s, u"host:70000"_s, 0},
    };
    for (const Case& c : cases) {
        const ConnectParams p = ConnectParams::fromServerText(c.text);
        EXPECT_EQ(p.host, c.host) << c.text.toStdString();
        EXPECT_EQ(p.port, c.port) << c.text.toStdString();
    }
}

TEST(ConnectParams, SeveralServersAreSeparatedByCommas)
{
    // Items are trimmed of spaces, and the empty item after the last comma is dropped. The first
    // server fills host and port; the rest go to others in order.
    const ConnectParams p =
        ConnectParams::fromServerText(u"uzol1.klub.sk, 10.0.0.2:3307 ,[fd00::3]:3308,"_s);
    EXPECT_EQ(p.host, u"uzol1.klub.sk"_s);
    EXPECT_EQ(p.port, 0u);
    EXPECT_EQ(p.others, (QList<ServerAddress>{{u"10.0.0.2"_s, 3307}, {u"fd00::3"_s, 3308}}));
    EXPECT_TRUE(ConnectParams::fromServerText(u"127.0.0.1:3307"_s).others.isEmpty());
}
