#include "app/program.h"

#include "admin/chovatel.h"
#include "admin/chovatelia.h"
#include "admin/historia.h"
#include "admin/uzivatel.h"
#include "admin/uzivatelia.h"
#include "app/databaza.h"
#include "app/prihlasenie.h"
#include "breeding/kontrola.h"
#include "breeding/potomkovia.h"
#include "breeding/skusobne.h"
#include "exchange/importwindow.h"
#include "exchange/listexport.h"
#include "exchange/webpublish.h"
#include "pedigree/source.h"
#include "register/foto.h"
#include "register/hladajlistview.h"
#include "register/jedinec.h"
#include "register/main.h"
#include "reports/output.h"
#include "reports/tlac.h"
#include "reports/zostavy.h"
#include "reports/zoznam.h"
#include "screens/about.h"
#include "screens/webdesign.h"
#include "ui/ui.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace kalvenor {

Program::Program() = default;

Program::~Program()
{
    pedigree_.reset();
    skusobneParenie_.reset();
    potomkovia_.reset();
    kontrola_.reset();
    webPublish_.reset();
    importWindow_.reset();
    listExport_.reset();
    hladajListview_.reset();
    webdesign_.reset();
    foto_.reset();
    aboutBox_.reset();
    reportZoznam_.reset();
    chovatelia_.reset();
    chovatel_.reset();
    zostavy_.reset();
    tlac_.reset();
    jedinec_.reset();
    historia_.reset();
    uzivatel_.reset();
    uzivatelia_.reset();
    prihlasenie_.reset();
    databaza_.reset();
    main_.reset();
}

void Program::createScreens()
{
    output_ = std::make_unique<OutputSystem>();
    pedigree_ = std::make_unique<pedigree::Source>();
    TMain::Links links;
    links.jedinec = [this](std::optional<int> id) { return jedinec_->edit(id); };
    links.hladaj = [this](QTableView* list, int column) { hladajListview_->hladaj(list, column); };
    links.databaza = [this] { ui::exec(databaza_.get()); };
    links.about = [this] { ui::exec(aboutBox_.get()); };
    links.webdesign = [this] { ui::exec(webdesign_.get()); };
    links.foto = [this](int id) { return foto_->foto(id); };
    links.zostavy = [this] { zostavy_->zostavy(); };
    links.kalvenor = [this](int id, bool preview) { zostavy_->kalvenor(id, preview); };
    links.kalvenor1 = [this](int id, bool preview) { zostavy_->kalvenor1(id, preview); };
    links.chovatelia = [this] { chovatelia_->zobraz(); };
    links.uzivatelia = [this] { uzivatelia_->zobraz(); };
    links.zoznam = [this](std::optional<int> entry) { reportZoznam_->zoznam(entry); };
    links.listLoaded = [this] { pedigree_->refreshIfChanged(session_.connection()); };
    links.individualsChanged = [this] { pedigree_->changedHere(session_.connection()); };
    links.kontrola = [this] { kontrola_->zobraz(); };
    links.skusobneParenie = [this] { skusobneParenie_->zobraz(); };
    links.potomkovia = [this](int id) { potomkovia_->zobraz(id); };
    links.exportCsv = [this](const std::vector<int>& ids) { listExport_->run(ids); };
    links.importCsv = [this] { return importWindow_->run(); };
    links.publishWeb = [this] { webPublish_->run(); };
    main_ = std::make_unique<TMain>(session_, std::move(links));
    // A worker the server refused a connection: the pedigree is read here,
    // through the window's own connection, under the wait cursor. (No progress
    // window: its event loop would let other work use the connection midway.)
    QObject::connect(pedigree_.get(), &pedigree::Source::changed, main_.get(), [this] {
        if (!pedigree_->connectRefused())
            return;
        ui::guard([this] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            pedigree_->loadHere(session_.connection(), {});
        });
    });

    databaza_ = std::make_unique<Tdatabaza>(session_, main_.get());
    databaza_->FormCreate();

    Tprihlasenie::Results results;
    results.rights = [this](const LoginUser& user) { main_->prihlaseny(user); };
    results.status = [this](const QString& userName) { main_->showUser(userName); };
    prihlasenie_ = std::make_unique<Tprihlasenie>(session_, std::move(results), main_.get());
    prihlasenie_->FormCreate(); // the login, modally, before the other screens

    TUzivatelia::Links users;
    users.uzivatel = [this](std::optional<int> id) { return uzivatel_->edit(id); };
    users.historia = [this](int id, const QString& name) { historia_->zobraz(id, name); };
    uzivatelia_ = std::make_unique<TUzivatelia>(session_, std::move(users), main_.get());
    uzivatel_ = std::make_unique<TUzivatel>(session_, main_.get());
    historia_ = std::make_unique<Thistoria>(session_, main_.get());
    jedinec_ = std::make_unique<Tjedinec>(session_, pedigree_.get(), main_.get());
    tlac_ = std::make_unique<Ttlac>(*output_, main_.get());
    zostavy_ = std::make_unique<TZostavy>(session_, *output_, *tlac_, pedigree_.get(), main_.get());
    chovatel_ = std::make_unique<Tchovatel>(session_, main_.get());
    Tchovatelia::Links breeders;
    breeders.chovatel = [this](std::optional<int> id) { return chovatel_->edit(id); };
    chovatelia_ = std::make_unique<Tchovatelia>(session_, std::move(breeders), main_.get());
    reportZoznam_ = std::make_unique<Treport_zoznam>(session_, main_.get());
    aboutBox_ = std::make_unique<TAboutBox>(main_.get());
    foto_ = std::make_unique<TFoto>(session_, main_.get());
    webdesign_ = std::make_unique<Twebdesign>(main_.get());
    hladajListview_ = std::make_unique<THladaj_listview>(main_.get());
    TKontrola::Links check;
    check.jedinec = [this](std::optional<int> id) { return jedinec_->edit(id); };
    // The editor told the pedigree of its save; the main list shows it too.
    check.changed = [this] { main_->nacitaj(); };
    kontrola_ = std::make_unique<TKontrola>(session_, *pedigree_, std::move(check), main_.get());
    skusobneParenie_ = std::make_unique<TSkusobneParenie>(
        session_, *pedigree_,
        [this](int otec, int matka, bool preview, QWidget* over) {
            zostavy_->skusobnyKalvenor(otec, matka, preview, over);
        },
        main_.get());
    TPotomkovia::Links relatives;
    relatives.jedinec = [this](std::optional<int> id) { return jedinec_->edit(id); };
    relatives.changed = [this] { main_->nacitaj(); };
    potomkovia_ =
        std::make_unique<TPotomkovia>(session_, *pedigree_, std::move(relatives), main_.get());
    listExport_ = std::make_unique<ListExport>(session_.connection(), main_.get());
    importWindow_ = std::make_unique<ImportWindow>(session_, main_.get());
    webPublish_ = std::make_unique<WebPublish>(session_.connection(), *pedigree_, main_.get());
}

int Program::run()
{
    createScreens();
    main_->show();
    // Asked for explicitly: without a window manager nothing activates it.
    main_->activateWindow();
    return QApplication::exec();
}

} // namespace kalvenor
