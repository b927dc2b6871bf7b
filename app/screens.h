#pragma once

#include <memory>

namespace kalvenor {

class Connection;
class TMain;
class Tdatabaza;
class Tprihlasenie;
class Tjedinec;
class THladaj_listview;

// Every screen of the program, created once in a fixed order and reused.
// The main window owns the others (they are its child windows).
struct Screens {
    std::unique_ptr<TMain> Main;
    Tdatabaza* databaza = nullptr;
    Tprihlasenie* prihlasenie = nullptr;
    Tjedinec* jedinec = nullptr;
    THladaj_listview* hladaj_listview = nullptr;
};

Screens& screens();
// The shared connection of the database screen.
Connection& db();

// Creates the screens in the start-up order; the login runs modally in the middle.
void createScreens();
// Ends them all (tests start the program several times in one process).
void destroyScreens();
// The whole start: screens, then the message loop with the main window shown.
int runProgram();

} // namespace kalvenor
