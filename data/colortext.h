#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <span>

namespace kalvenor::colortext {

// A colour as the report settings store it: red in the lowest byte
// ($00BBGGRR); a top byte of FF marks a system colour whose low byte is the
// Windows system-colour index.
using WinColor = quint32;

struct Named {
    const char16_t* name;
    WinColor value;
};
// Every colour with a name, in the order of the settings' colour table.
std::span<const Named> names();

inline constexpr WinColor kBlack = 0x00000000;
inline constexpr WinColor kBlue = 0x00FF0000;
inline constexpr WinColor kPurple = 0x00800080;
inline constexpr WinColor kNone = 0x1FFFFFFF;
inline constexpr WinColor kDefault = 0x20000000;

// The colour's name, or "$" and eight upper-case hexadecimal digits.
QString write(WinColor value);
// A name in any letter case, a decimal integer or "$" and hexadecimal digits;
// anything else (the empty text too) is no colour.
std::optional<WinColor> read(QStringView text);

bool isSystem(WinColor value);
// The colour to paint with: RGB values as they are, system colours from the
// application palette's matching role, "none" and "default" as black.
QColor toQColor(WinColor value);
// An RGB colour as a Windows value.
WinColor fromQColor(const QColor& colour);

} // namespace kalvenor::colortext
