#pragma once

namespace kalvenor {

// A user's rights: what each column of his row opens, in one shape for the
// whole program.
struct Rights {
    bool settings = false;       // sprava: the main menu "Nastavenia"
    bool canManageUsers = false; // uziv
    bool canPrint = false;       // tlac
    bool canEditData = false;    // data; also "Automatické pridelenie pohlaví"
};

namespace rights {

enum class Command {
    Novy,             // new individual (with or without a selected row)
    Upravit,          // change; also a double click or Enter on a row
    Foto,             // photo window
    Zmazat,           // delete an individual
    Kalvenor,         // the four pedigree buttons
    AutoSex,          // menu entry "Automatické pridelenie pohlaví"
    SettingsMenu,     // main menu "Nastavenia"
    ManageOtherUsers, // change, delete and history of other users
    UserRightBox,     // the user editor's check box "Správa užívateľov"
    BreederChange,    // breeders list: "Upraviť" and "Odstrániť"
    ExportCsv,        // menu "Údaje": the list to a CSV file
    ImportCsv,        // menu "Údaje": individuals from a CSV file
    PublishWeb,       // menu "Údaje": the web site of the marked individuals
};

// Whether a command is open to the user; row commands also need a selected row.
bool enabled(Command command, const Rights& user, bool rowSelected = false);

} // namespace rights
} // namespace kalvenor
