#include "data/connection.h"
#include "data/cp1250.h"

#include "support/printing.h"

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

TEST(Cp1250, SlovakLettersRoundTripAsSingleBytes)
{
    const QString text = u"ľščťžýáíéúäňô ĽŠČŤŽÝÁÍÉÚÄŇÔ ŕĺď €„“–"_s;
    const QByteArray bytes = cp1250::encode(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(quint8(bytes.at(0)), 0xBE); // ľ
    EXPECT_EQ(quint8(bytes.at(1)), 0x9A); // š
    EXPECT_EQ(cp1250::decode(bytes), text);
}

TEST(Cp1250, EveryDefinedByteDecodesAndEncodesBack)
{
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        const QString s = cp1250::decode(one);
        if (s.at(0) == QChar(0xFFFD)) {
            ++undefined;
            continue;
        }
        EXPECT_EQ(cp1250::encode(s), one) << b;
    }
    EXPECT_EQ(undefined, 5); // 81 83 88 90 98
}

TEST(Cp1250, ForeignCharacterIsRefusedWithAClearError)
{
    for (const QString& text : {u"Ωmega"_s, u"a😀b"_s, u"日本"_s, u"\u0081"_s}) {
        EXPECT_FALSE(cp1250::firstForeign(text).isNull()) << text.toStdString();
        try {
            (void)Connection::wire(QString(u"select "_s + text));
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const EncodingError& e) {
            EXPECT_TRUE(e.message().contains(u"1250"_s));
            EXPECT_TRUE(e.message().contains(u"U+"_s));
        }
    }
}
