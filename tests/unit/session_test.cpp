/*
 * Tests how server times become audit text, how login audit lines replace characters outside the
 * code page, and which message a DbError gives for common server error numbers.
 */
#include "data/dberror.h"
#include "session/audit.h"
#include "session/login.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kalvenor;
using namespace Qt::StringLiterals;

TEST(AuditTime, ServerClockTextIsKeptAsTheServerGaveIt)
{
    // The workstation's zone has a spring-forward gap and a fall-back hour; the
    // server may be elsewhere, so its times are never converted through it.
    qputenv("TZ", "Europe/Bratislava");
    // tzset makes the C library take up the new TZ before any time is converted.
    tzset();
    struct Case {
        const char16_t* server;
        const char16_t* stored;
    };
    // Each pair is server text and the text the audit stores. The gap and repeated-hour times
    // would shift, or be ambiguous, if they passed through local time.
    const Case cases[] = {
        {u"2025-03-30 02:30:00", u"30.3.2025 2:30:00"},          // in the gap
        {u"2025-10-26 02:30:00", u"26.10.2025 2:30:00"},         // the repeated hour
        {u"2009-03-05 07:04:09", u"5.3.2009 7:04:09"},           // ordinary
        {u"2009-12-31 23:59:59.123456", u"31.12.2009 23:59:59"}, // fractions dropped
        {u"2010-01-01 00:00:00", u"1.1.2010 0:00:00"},
    };
    for (const Case& c : cases) {
        const QString server = QString::fromUtf16(c.server);
        EXPECT_EQ(auditTimeText(serverTime(server)), QString::fromUtf16(c.stored))
            << server.toStdString();
    }
    // Empty text, a thirteenth month and non-date text must each throw DbError rather than yield
    // an invalid time.
    for (const QString& bad : {u""_s, u"2009-13-01 00:00:00"_s, u"not a time"_s})
        EXPECT_THROW(serverTime(bad), DbError) << bad.toStdString();
    // The zone is cleared at the end; EXPECT failures do not return early, so later tests see it
    // cleared.
    qunsetenv("TZ");
    tzset();
}

TEST(LoginRecord, NamesOutsideTheCodePageBecomeQuestionMarks)
{
    // Ω and 李 become question marks, while ü, ľ and š pass through unchanged.
    EXPECT_EQ(loginAuditText(u"PC-Ω"_s, u"10.0.0.7"_s, u"jürgen-ľš-李"_s),
              u"Prihlásenie užívateľa z počítača PC-? s IP adresou 10.0.0.7 lokálnym účtom "
              u"jürgen-ľš-?"_s);
}

TEST(DbErrorMessage, CommonFailuresSaySoInSlovakAboveTheServersText)
{
    struct Case {
        unsigned number;
        const char16_t* begins;
    };
    const Case cases[] = {
        {2003, u"Nepodarilo sa spojiť s databázovým serverom."},
        {2006, u"Spojenie s databázovým serverom sa prerušilo."},
        {2013, u"Spojenie s databázovým serverom sa prerušilo."},
        {1045, u"Databáza odmietla prístup."},
        {1142, u"Databáza odmietla prístup."},
        {1406, u"Zadaná hodnota je príliš dlhá pre databázu."},
        {1146, u"Databáza nemá tabuľku alebo stĺpec"},
        {1064, u"Chyba databázy: "},
    };
    for (const Case& c : cases) {
        // Every number gets the same server text, so the checks show that the prefix depends on
        // the number alone and that the server's words follow it.
        const DbError e(c.number, u"server's own words"_s);
        const QString text = e.userMessage();
        EXPECT_TRUE(text.startsWith(QString::fromUtf16(c.begins))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(u"server's own words"_s)) << text.toStdString();
    }
    // 2006 counts as a lost connection and 1406 does not.
    EXPECT_TRUE(DbError(2006, {}).connectionLost());
    EXPECT_FALSE(DbError(1406, {}).connectionLost());
}
