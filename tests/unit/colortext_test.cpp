#include "data/colortext.h"

#include "support/printing.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::colortext;
using namespace Qt::StringLiterals;

TEST(ColourText, EveryNameIsWrittenAsSpelledAndReadInAnyCase)
{
    ASSERT_EQ(names().size(), 52u);
    for (const Named& n : names()) {
        const QString name = QString::fromUtf16(n.name);
        EXPECT_EQ(write(n.value), name);
        EXPECT_EQ(read(name), n.value) << name.toStdString();
        EXPECT_EQ(read(name.toLower()), n.value) << name.toStdString();
        EXPECT_EQ(read(name.toUpper()), n.value) << name.toStdString();
    }
    // No two names share a value.
    for (const Named& a : names()) {
        for (const Named& b : names())
            EXPECT_TRUE(&a == &b || a.value != b.value) << QString::fromUtf16(a.name).toStdString();
    }
}

TEST(ColourText, ValuesWithoutANameAndOtherSpellings)
{
    struct Case {
        QString text;
        std::optional<WinColor> value;
        QString writtenBack;
    };
    const Case cases[] = {
        {u"clred"_s, 0x000000FF, u"clRed"_s},
        {u"CLMONEYGREEN"_s, 0x00C0DCC0, u"clMoneyGreen"_s},
        {u"$0080FF80"_s, 0x0080FF80, u"$0080FF80"_s},
        {u"$0080ff80"_s, 0x0080FF80, u"$0080FF80"_s},
        {u"$80FF80"_s, 0x0080FF80, u"$0080FF80"_s},
        {u"$FF"_s, 0x000000FF, u"clRed"_s},
        {u"$FF00000F"_s, 0xFF00000F, u"clBtnFace"_s},
        {u"$FF000019"_s, 0xFF000019, u"$FF000019"_s},
        {u"$00000000"_s, 0, u"clBlack"_s},
        {u"255"_s, 0x000000FF, u"clRed"_s},
        {u"8454016"_s, 0x0080FF80, u"$0080FF80"_s},
        {u"+8454016"_s, 0x0080FF80, u"$0080FF80"_s},
        {u"-16777201"_s, 0xFF00000F, u"clBtnFace"_s},
        {u"4294967295"_s, 0xFFFFFFFF, u"$FFFFFFFF"_s},
        {u"536870912"_s, 0x20000000, u"clDefault"_s},
        {u""_s, std::nullopt, {}},
        {u" "_s, std::nullopt, {}},
        {u" clRed"_s, std::nullopt, {}},
        {u"clRed "_s, std::nullopt, {}},
        {u"clRedd"_s, std::nullopt, {}},
        {u"red"_s, std::nullopt, {}},
        {u"#FF0000"_s, std::nullopt, {}},
        {u"$"_s, std::nullopt, {}},
        {u"$G0"_s, std::nullopt, {}},
        {u"$100000000"_s, std::nullopt, {}},
        {u"0x80"_s, std::nullopt, {}},
        {u"12a"_s, std::nullopt, {}},
        {u"-"_s, std::nullopt, {}},
        {u"4294967296"_s, std::nullopt, {}},
        {u"-2147483649"_s, std::nullopt, {}},
        {u"1.5"_s, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const std::optional<WinColor> v = read(c.text);
        EXPECT_EQ(v, c.value) << '"' << c.text.toStdString() << '"';
        if (v) {
            EXPECT_EQ(write(*v), c.writtenBack) << c.text.toStdString();
        }
    }
}

TEST(ColourText, WindowsValuesBecomeColoursRedInTheLowestByte)
{
    EXPECT_EQ(toQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0x00800000), QColor(0, 0, 128)); // navy, not maroon
    EXPECT_EQ(toQColor(0x0080FF80), QColor(0x80, 0xFF, 0x80));
    EXPECT_EQ(toQColor(0x00123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(fromQColor(QColor(0x56, 0x34, 0x12)), 0x00123456u);
    EXPECT_EQ(fromQColor(Qt::blue), kBlue);
    EXPECT_EQ(toQColor(kNone), QColor(Qt::black));
    EXPECT_EQ(toQColor(kDefault), QColor(Qt::black));
    const QPalette p = QGuiApplication::palette();
    EXPECT_EQ(toQColor(0xFF00000F), p.color(QPalette::Active, QPalette::Button)); // clBtnFace
    EXPECT_EQ(toQColor(0xFF000008), p.color(QPalette::Active, QPalette::Text));   // clWindowText
    EXPECT_EQ(toQColor(0xFF000005), p.color(QPalette::Active, QPalette::Base));   // clWindow
    EXPECT_EQ(toQColor(0xFF00000D), p.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(toQColor(0xFF0000FE), QColor(Qt::black)); // no such system colour
    EXPECT_TRUE(isSystem(0xFF000000));
    EXPECT_FALSE(isSystem(0x00FFFFFF));
}
