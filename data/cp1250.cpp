#include "data/cp1250.h"

#include <array>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// Windows code page 1250, bytes 0x80 to 0xFF; 0 marks a byte without a character.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, // 80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

int byteOf(char16_t u)
{
    if (u < 0x80)
        return u;
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == u)
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

EncodingError::EncodingError(QChar character, const QString& message)
    : Error(message), character_(character)
{}

namespace cp1250 {

QString fit(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (!holds(c))
            c = u'?';
    }
    return out;
}

bool holds(QChar c)
{
    return byteOf(c.unicode()) >= 0;
}

QChar firstForeign(QStringView text)
{
    for (QChar c : text) {
        if (!holds(c))
            return c;
    }
    return {};
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = byteOf(c.unicode());
        if (b < 0) {
            const QString shown = c.isSurrogate() ? QString() : u"\u201E"_s + c + u"\u201C "_s;
            throw EncodingError(
                c, u"Znak %1(U+%2) nie je v kódovej stránke 1250 a nedá sa uložiť."_s.arg(
                       shown, QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
        }
        out.append(char(b));
    }
    return out;
}

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            *d++ = QChar(char16_t(b));
        } else {
            const char16_t u = kHigh[b - 0x80];
            *d++ = QChar(u ? u : char16_t(0xFFFD));
        }
    }
    return out;
}

} // namespace cp1250
} // namespace kalvenor
