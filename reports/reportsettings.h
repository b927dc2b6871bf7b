#pragma once

#include "data/colortext.h"
#include "data/sql.h"

#include <array>
#include <optional>

namespace kalvenor {

class Connection;
class Query;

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

// What a row of the table's defaults holds: "Rasa", both flags off and the
// pickers' first colours.
Shown defaults();

// The user's first settings row as stored.
struct Row {
    qint64 rasa = 0;
    bool pchovatel = false; // set only when 1
    bool pjedincov = false;
    // Empty where the text is no colour.
    std::array<std::optional<colortext::WinColor>, 5> colours;
    bool coloursReadable() const;
};

// Reads the user's first row on `query`; none when he has no row. Database
// errors propagate: a lost connection must not look like missing settings.
std::optional<Row> read(Query& query, int userId);

// What the settings screen shows on opening. A user without a row gets one
// with only his id (the table's defaults); a row with a colour that is none
// shows the defaults and stays as it is. A database error propagates, so the
// screen does not open on settings it could not read.
Shown open(Connection& connection, int userId);

// The user's row with only its user given.
void insert(Connection& connection, int userId);

// The statement that stores the shown settings in every row of the user.
Sql update(const Shown& shown, int userId);
void store(Connection& connection, const Shown& shown, int userId);

} // namespace reportsettings
} // namespace kalvenor
