#pragma once

#include "data/colortext.h"
#include "data/sql.h"

#include <array>

namespace kalvenor {

class Connection;

namespace reportsettings {

// The colour columns of a settings row, in the order they are read.
inline constexpr std::array<const char16_t*, 5> kColourColumns{u"c_cislo", u"c_meno", u"c_rasa",
                                                               u"c_farba", u"c_popis"};
inline constexpr int kModes = 4; // "Rasa", "Rasa - chovateľ", "Chovateľ - rasa", "Chovateľ"

// The settings as the settings screen shows them.
struct Shown {
    int rasa = -1; // the breed-line item; -1: none
    bool pchovatel = false;
    bool pjedincov = false;
    std::array<colortext::WinColor, 5> colours{colortext::kBlack, colortext::kBlue,
                                               colortext::kPurple, colortext::kBlue,
                                               colortext::kBlack};
};

// Reads the user's first settings row into `shown`, in this order: the
// breed-line item (a value below 0 selects none, above 3 the last), the two
// flags (set only when 1), then the colours one by one. Stops at the first
// failure by throwing (a colour text that is no colour, the empty one of a
// user without a row included); what was read before it stays in `shown`.
void load(Connection& connection, int userId, Shown& shown);

// The user's row with only its user given.
void insert(Connection& connection, int userId);

// The statement that stores the shown settings in every row of the user.
Sql update(const Shown& shown, int userId);
void store(Connection& connection, const Shown& shown, int userId);

} // namespace reportsettings
} // namespace kalvenor
