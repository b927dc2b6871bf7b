#pragma once

#include "app/currentuser.h"
#include "app/login.h"

namespace kalvenor::rights {

// What each right opens, in one place; the screens ask here.

// Main menu "Nastavenia" (with "Databáza", "Zostavy", "Webdesign"): the sprava column.
inline bool settingsMenu(const UserRights& u)
{
    return u.sprava;
}
// Its entry "Automatické pridelenie pohlaví": the data column.
inline bool autoSexMenu(const UserRights& u)
{
    return u.data;
}

enum class Command {
    Novy,             // new individual (with or without a selected row)
    Upravit,          // change; also a double click or Enter on a row
    Foto,             // photo window
    Zmazat,           // delete an individual
    Kalvenor,         // the four pedigree buttons
    ManageOtherUsers, // change, delete and history of other users
    UserRightBox,     // the user editor's check box "Správa užívateľov"
    BreederChange,    // breeders list: "Upraviť" and "Odstrániť"
};

// Whether a command is open to the user; row commands also need a selected row.
bool enabled(Command command, const CurrentUserRecord& user, bool rowSelected = false);

} // namespace kalvenor::rights
