#include "app/screens.h"

#include "app/currentuser.h"
#include "app/databaza.h"
#include "app/prihlasenie.h"
#include "register/hladajlistview.h"
#include "register/jedinec.h"
#include "register/main.h"

#include <QApplication>

namespace kalvenor {

Screens& screens()
{
    static Screens s;
    return s;
}

Connection& db()
{
    return screens().databaza->ZConnection1;
}

void createScreens()
{
    Screens& s = screens();
    s.Main = std::make_unique<TMain>();
    s.databaza = new Tdatabaza(s.Main.get());
    s.databaza->FormCreate();
    s.prihlasenie = new Tprihlasenie(s.Main.get());
    s.prihlasenie->FormCreate(); // the login, modally, before the other screens
    s.jedinec = new Tjedinec(s.Main.get());
    s.hladaj_listview = new THladaj_listview(s.Main.get());
}

void destroyScreens()
{
    Screens& s = screens();
    s.hladaj_listview = nullptr;
    s.jedinec = nullptr;
    s.prihlasenie = nullptr;
    s.databaza = nullptr;
    s.Main.reset();
    CurrentUser = {};
    connectFailed = false;
    newIndividual = false;
    individualSaved = false;
}

int runProgram()
{
    createScreens();
    screens().Main->show();
    // Asked for explicitly: without a window manager nothing activates it.
    screens().Main->activateWindow();
    const int code = QApplication::exec();
    return code;
}

} // namespace kalvenor
