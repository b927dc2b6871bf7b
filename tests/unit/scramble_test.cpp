/*
 * Tests the scramble cipher against hand-worked bytes and round trips, and checks the text
 * auditTimeText makes of a date and time.
 */
#include "session/audit.h"
#include "session/scramble.h"

#include "support/printing.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

TEST(Scramble, FixedBytesWorkedOutByHand)
{
    struct Case {
        QByteArray clear;
        quint16 key;
        QByteArray scrambled;
    };
    // First byte: 'r' (0x72) XOR high byte of 9817 (0x26) = 0x54; and so on.
    const Case cases[] = {
        {"", 9817, ""},
        {"A", 9817, QByteArray::fromHex("67")},
        {"root", 9817, QByteArray::fromHex("54812c31")},
        {"heslo", 2958, QByteArray::fromHex("639f5d003b")},
        {"\xe8", 2958, QByteArray::fromHex("e3")},
    };
    // Each case is checked both ways: encrypting the clear bytes and decrypting the scrambled
    // ones.
    for (const Case& c : cases) {
        EXPECT_EQ(scramble::encrypt(c.clear, c.key).toHex(), c.scrambled.toHex()) << c.clear.data();
        EXPECT_EQ(scramble::decrypt(c.scrambled, c.key), c.clear);
    }
}

TEST(Scramble, RoundTripForEveryLengthAndBothKeys)
{
    // Besides the two keys the program uses, keys 0 and 65535 cover both ends of the 16-bit range.
    for (quint16 key : {scramble::kUserKey, scramble::kPasswordKey, quint16(0), quint16(65535)}) {
        for (int length = 0; length <= 300; ++length) {
            QByteArray clear(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                clear[i] = char((i * 37 + length) & 0xFF);
            const QByteArray scrambled = scramble::encrypt(clear, key);
            // Scrambling keeps the length, byte for byte.
            ASSERT_EQ(scrambled.size(), length);
            ASSERT_EQ(scramble::decrypt(scrambled, key), clear) << key << " " << length;
        }
    }
}

TEST(AuditTime, DayMonthHourWithoutLeadingZeros)
{
    struct Case {
        QDateTime time;
        QString text;
    };
    // Day, month and hour have no leading zero, while minutes and seconds keep two digits.
    // Milliseconds are dropped, so 23:59:59.999 stays 23:59:59.
    const Case cases[] = {
        {QDateTime(QDate(2009, 3, 5), QTime(7, 4, 9)), u"5.3.2009 7:04:09"_s},
        {QDateTime(QDate(2009, 3, 5), QTime(0, 0, 0)), u"5.3.2009 0:00:00"_s},
        {QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59, 999)), u"31.12.2009 23:59:59"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(auditTimeText(c.time), c.text);
}
