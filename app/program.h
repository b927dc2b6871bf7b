#pragma once

#include "session/session.h"

#include <memory>

namespace kalvenor {

class TMain;
class Tdatabaza;
class Tprihlasenie;
class TUzivatelia;
class TUzivatel;
class Thistoria;
class Tjedinec;
class TFoto;
class Tchovatel;
class Tchovatelia;
class THladaj_listview;
class TAboutBox;
class Twebdesign;
class OutputSystem;
class Ttlac;
class TZostavy;
class Treport_zoznam;
class TKontrola;
class TSkusobneParenie;
class TPotomkovia;
namespace pedigree {
class Source;
}
class ListExport;
class ImportWindow;
class WebPublish;

// The start-up code: owns the session and every screen, creates them in the
// start-up order and connects the screens that open one another. Destroyed
// before the application object, the screens first and the session last.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Creates the screens; the login runs modally in the middle.
    void createScreens();
    // The whole start: screens, then the message loop with the main window shown.
    int run();

    Session& session() { return session_; }
    TMain* main() const { return main_.get(); }
    Tdatabaza* databaza() const { return databaza_.get(); }
    Tprihlasenie* prihlasenie() const { return prihlasenie_.get(); }
    TUzivatelia* uzivatelia() const { return uzivatelia_.get(); }
    TUzivatel* uzivatel() const { return uzivatel_.get(); }
    Thistoria* historia() const { return historia_.get(); }
    Tjedinec* jedinec() const { return jedinec_.get(); }
    TAboutBox* aboutBox() const { return aboutBox_.get(); }
    TFoto* foto() const { return foto_.get(); }
    Twebdesign* webdesign() const { return webdesign_.get(); }
    Ttlac* tlac() const { return tlac_.get(); }
    TZostavy* zostavy() const { return zostavy_.get(); }
    OutputSystem* output() const { return output_.get(); }
    Tchovatel* chovatel() const { return chovatel_.get(); }
    Tchovatelia* chovatelia() const { return chovatelia_.get(); }
    THladaj_listview* hladajListview() const { return hladajListview_.get(); }
    Treport_zoznam* reportZoznam() const { return reportZoznam_.get(); }
    pedigree::Source* pedigree() const { return pedigree_.get(); }
    TKontrola* kontrola() const { return kontrola_.get(); }
    TSkusobneParenie* skusobneParenie() const { return skusobneParenie_.get(); }
    TPotomkovia* potomkovia() const { return potomkovia_.get(); }
    ImportWindow* importWindow() const { return importWindow_.get(); }

private:
    Session session_;
    // The register's pedigree, read on a worker thread; stopped first at the end.
    std::unique_ptr<pedigree::Source> pedigree_;
    // The report output system every chart run shares.
    std::unique_ptr<OutputSystem> output_;
    // In the order of creation; destroyed in reverse, each before its parent.
    std::unique_ptr<TMain> main_;
    std::unique_ptr<Tdatabaza> databaza_;
    std::unique_ptr<Tprihlasenie> prihlasenie_;
    std::unique_ptr<TUzivatelia> uzivatelia_;
    std::unique_ptr<TUzivatel> uzivatel_;
    std::unique_ptr<Thistoria> historia_;
    std::unique_ptr<Tjedinec> jedinec_;
    std::unique_ptr<Ttlac> tlac_;
    std::unique_ptr<TZostavy> zostavy_;
    std::unique_ptr<Tchovatel> chovatel_;
    std::unique_ptr<Tchovatelia> chovatelia_;
    std::unique_ptr<Treport_zoznam> reportZoznam_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<TFoto> foto_;
    std::unique_ptr<Twebdesign> webdesign_;
    std::unique_ptr<THladaj_listview> hladajListview_;
    std::unique_ptr<TKontrola> kontrola_;
    std::unique_ptr<TSkusobneParenie> skusobneParenie_;
    std::unique_ptr<TPotomkovia> potomkovia_;
    std::unique_ptr<ListExport> listExport_;
    std::unique_ptr<ImportWindow> importWindow_;
    std::unique_ptr<WebPublish> webPublish_;
};

} // namespace kalvenor
