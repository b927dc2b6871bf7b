#pragma once

#include "data/colortext.h"

#include <QString>

#include <array>
#include <optional>

namespace kalvenor {

// How the published web site looks, as the window "webdesign" collects it.
// Kept in the user's settings store so a later run publishes the same look.
struct WebDesign {
    // The entry of the encoding list as shown ("UTF-8", "WINDWOS-1250", ...);
    // empty when none was chosen.
    QString encoding;
    QString title;
    QString font;
    // Background, text, link, active link, visited link; none where the user
    // never picked one (the site's own theme then).
    std::array<std::optional<colortext::WinColor>, 5> colors;

    bool operator==(const WebDesign&) const = default;
};

namespace webdesign {

// The stored entries; what is missing or unreadable comes back unset.
WebDesign read();
// Throws std::runtime_error when the store cannot be written.
void write(const WebDesign& design);

} // namespace webdesign
} // namespace kalvenor
