#include "register/main.h"

#include "data/chosenbreeder.h"
#include "data/query.h"
#include "register/autosex.h"
#include "register/individual.h"
#include "register/listmodel.h"
#include "resources/icons.h"
#include "session/rights.h"
#include "session/session.h"
#include "ui/listview.h"
#include "ui/progress.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QKeyEvent>
#include <QMessageBox>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

QPushButton* commandButton(QWidget* parent, const char16_t* name, const QString& caption, int icon)
{
    QPushButton* b = ui::button(parent, QString::fromUtf16(name), caption, icon);
    b->setMinimumHeight(30);
    return b;
}

QAction* menuEntry(QMenu* menu, const char16_t* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromUtf16(name));
    return a;
}

} // namespace

TMain::TMain(Session& session, Links links)
    : session_(session), links_(std::move(links)), toggledReload_(new QTimer(this))
{
    setObjectName(u"Main"_s);
    setWindowTitle(u"Kalvenor"_s);
    build();
    layOut();
    connectSignals();
    enableByContents();
    qApp->installEventFilter(this);

    resize(733, 443 + menuBar()->sizeHint().height());
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TMain::build()
{
    Ciselniky1 = menuBar()->addMenu(u"Čí&selníky"_s);
    Ciselniky1->setObjectName(u"Ciselniky1"_s);
    Chovatelia1 = menuEntry(Ciselniky1, u"Chovatelia1", u"&Chovatelia"_s);
    Uzivatelia1 = menuEntry(Ciselniky1, u"Uzivatelia1", u"&Užívatelia"_s);
    // Alt+C belongs to the breeder filter's label.
    Chov1 = menuBar()->addMenu(u"C&hov"_s);
    Chov1->setObjectName(u"Chov1"_s);
    Kontrolarodokmena1 = menuEntry(Chov1, u"Kontrolarodokmena1", u"&Kontrola rodokmeňa…"_s);
    Skusobneparenie1 = menuEntry(Chov1, u"Skusobneparenie1", u"&Skúšobné párenie…"_s);
    Potomkoviaasurodenci1 =
        menuEntry(Chov1, u"Potomkoviaasurodenci1", u"&Potomkovia a súrodenci"_s);
    Udaje1 = menuBar()->addMenu(u"Ú&daje"_s);
    Udaje1->setObjectName(u"Udaje1"_s);
    ExportCSV1 = menuEntry(Udaje1, u"ExportCSV1", u"&Export zoznamu do CSV…"_s);
    ImportCSV1 = menuEntry(Udaje1, u"ImportCSV1", u"&Import jedincov z CSV…"_s);
    Udaje1->addSeparator();
    PublikovatWEB1 = menuEntry(Udaje1, u"PublikovatWEB1", u"&Publikovať WEB stránku…"_s);
    Nastavenia1 = menuBar()->addMenu(u"&Nastavenia"_s);
    Nastavenia1->setObjectName(u"Nastavenia1"_s);
    Nastavenia1->menuAction()->setObjectName(u"Nastavenia1Action"_s);
    Databaza1 = menuEntry(Nastavenia1, u"Databaza1", u"&Databáza"_s);
    Zostavy1 = menuEntry(Nastavenia1, u"Zostavy1", u"&Zostavy"_s);
    Automatickprideleniepohlav1 = menuEntry(Nastavenia1, u"Automatickprideleniepohlav1",
                                            u"&Automatické pridelenie pohlaví"_s);
    Webdesign1 = menuEntry(Nastavenia1, u"Webdesign1", u"&Webdesign"_s);
    Oprograme1 = menuBar()->addAction(u"&O programe"_s);
    Oprograme1->setObjectName(u"Oprograme1"_s);
    Koniec1 = menuBar()->addAction(u"&Koniec"_s);
    Koniec1->setObjectName(u"Koniec1"_s);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    // Top strip: status filters, quick search, who is logged in.
    RadioButton1 = new QRadioButton(u"Aktívni"_s, central);
    RadioButton1->setObjectName(u"RadioButton1"_s);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(u"Neaktívni"_s, central);
    RadioButton2->setObjectName(u"RadioButton2"_s);
    RadioButton3 = new QRadioButton(u"Všetky"_s, central);
    RadioButton3->setObjectName(u"RadioButton3"_s);
    BitBtn4 = new QPushButton(central);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn4->setIcon(icons::imageList1(8));
    BitBtn4->setMinimumWidth(150);
    Label10 = new QLabel(central);
    Label10->setObjectName(u"Label10"_s);

    // The list, its progress bar and the breeder strip.
    model = new IndividualListModel(this);
    model->setRowIcons(icons::imageList2(0), icons::imageList2(1));
    ListView1 = listview::create(central, u"ListView1"_s, model);
    ListView1->setFocusPolicy(Qt::ClickFocus);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->horizontalHeader()->resizeSection(0, 24);
    for (int c = 1; c < IndividualListModel::kColumns; ++c)
        ListView1->horizontalHeader()->resizeSection(c, 100);
    ListView1->installEventFilter(this);
    Gauge1 = new QProgressBar(central);
    Gauge1->setObjectName(u"Gauge1"_s);
    Gauge1->setTextVisible(false);
    Gauge1->setMaximumHeight(12);
    ui::nameForAccessibility(Gauge1);
    Gauge1->hide();
    Label1 = ui::label(central, u"Label1"_s, u"&Chovateľ"_s);
    chovatel = new QComboBox(central);
    chovatel->setObjectName(u"chovatel"_s);
    chovatel->setMaxVisibleItems(20);
    chovatel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chovatel->setMinimumContentsLength(30);
    ui::labelFor(Label1, chovatel);
    Button5 = commandButton(central, u"Button5", u"Tlačiť zoznam"_s, 7);

    // Right panel: the commands, top to bottom in Tab order.
    Panel1 = new QWidget(central);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFixedWidth(185);
    Button1 = commandButton(Panel1, u"Button1", u"Nový"_s, 2);
    Button2 = commandButton(Panel1, u"Button2", u"Upraviť"_s, 0);
    foto1 = commandButton(Panel1, u"foto1", u"Foto"_s, 9);
    Button4 = commandButton(Panel1, u"Button4", u"Zmazať"_s, 1);
    BitBtn1 = commandButton(Panel1, u"BitBtn1", u"Náhľad kalvenora"_s, 8);
    BitBtn3 = commandButton(Panel1, u"BitBtn3", u"Náhľad kalvenora (Foto)"_s, 8);
    Button3 = commandButton(Panel1, u"Button3", u"Tlačiť kalvenor"_s, 7);
    BitBtn2 = commandButton(Panel1, u"BitBtn2", u"Tlačiť kalvenor (Foto)"_s, 7);
}

void TMain::layOut()
{
    auto* strip = new QHBoxLayout;
    strip->addWidget(RadioButton1);
    strip->addWidget(RadioButton2);
    strip->addWidget(RadioButton3);
    strip->addSpacing(16);
    strip->addWidget(BitBtn4);
    strip->addStretch();
    strip->addWidget(Label10);

    auto* breederStrip = new QHBoxLayout;
    breederStrip->addWidget(Label1);
    breederStrip->addWidget(chovatel, 1);
    breederStrip->addWidget(Button5);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(ListView1, 1);
    listColumn->addWidget(Gauge1);
    listColumn->addLayout(breederStrip);

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {Button1, Button2, foto1, Button4})
        panelLayout->addWidget(b);
    panelLayout->addSpacing(16);
    for (QPushButton* b : {BitBtn1, BitBtn3, Button3, BitBtn2})
        panelLayout->addWidget(b);
    panelLayout->addStretch();
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, foto1);
    setTabOrder(foto1, Button4);
    setTabOrder(Button4, BitBtn1);
    setTabOrder(BitBtn1, BitBtn3);
    setTabOrder(BitBtn3, Button3);
    setTabOrder(Button3, BitBtn2);

    auto* body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addWidget(Panel1);
    auto* top = new QVBoxLayout(centralWidget());
    top->addLayout(strip);
    top->addLayout(body, 1);
}

void TMain::connectSignals()
{
    // Commands whose screens exist.
    ui::on(Databaza1, &QAction::triggered, this, [this] { links_.databaza(); });
    ui::on(Oprograme1, &QAction::triggered, this, [this] { links_.about(); });
    ui::on(Webdesign1, &QAction::triggered, this, [this] { links_.webdesign(); });
    ui::on(Zostavy1, &QAction::triggered, this, [this] { links_.zostavy(); });
    ui::on(Chovatelia1, &QAction::triggered, this, [this] { links_.chovatelia(); });
    ui::on(Uzivatelia1, &QAction::triggered, this, [this] { links_.uzivatelia(); });
    ui::on(Kontrolarodokmena1, &QAction::triggered, this, [this] {
        if (links_.kontrola)
            links_.kontrola();
    });
    ui::on(Skusobneparenie1, &QAction::triggered, this, [this] {
        if (links_.skusobneParenie)
            links_.skusobneParenie();
    });
    ui::on(Potomkoviaasurodenci1, &QAction::triggered, this, [this] {
        if (const std::optional<int> id = selectedId(); id && links_.potomkovia)
            links_.potomkovia(*id);
    });
    connect(Koniec1, &QAction::triggered, this, &QWidget::close);
    toggledReload_->setSingleShot(true);
    toggledReload_->setInterval(0);
    ui::on(toggledReload_, &QTimer::timeout, this, &TMain::radioClick);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
        // A click reloads, also on the checked button; a toggle without a click
        // (assistive technology) reloads through the timer.
        ui::on(r, &QRadioButton::clicked, this, &TMain::radioClick);
        ui::on(r, &QRadioButton::toggled, this, &TMain::radioToggled);
    }
    // activated: only the user's choice loads; filling and selecting in code does not.
    ui::on(chovatel, &QComboBox::activated, this, &TMain::chovatelChange);
    ui::on(Button1, &QPushButton::clicked, this, &TMain::Button1Click);
    ui::on(Button2, &QPushButton::clicked, this, &TMain::Button2Click);
    ui::on(Button4, &QPushButton::clicked, this, &TMain::Button4Click);
    ui::on(foto1, &QPushButton::clicked, this, &TMain::foto1Click);
    ui::on(Automatickprideleniepohlav1, &QAction::triggered, this,
           &TMain::Automatickprideleniepohlav1Click);
    ui::on(BitBtn4, &QPushButton::clicked, this, &TMain::BitBtn4Click);
    ui::on(BitBtn1, &QPushButton::clicked, this, [this] { kalvenorClick(true); });
    ui::on(Button3, &QPushButton::clicked, this, [this] { kalvenorClick(false); });
    ui::on(BitBtn3, &QPushButton::clicked, this, [this] { kalvenorClick(true, true); });
    ui::on(BitBtn2, &QPushButton::clicked, this, [this] { kalvenorClick(false, true); });
    ui::on(Button5, &QPushButton::clicked, this, &TMain::Button5Click);
    ui::on(ExportCSV1, &QAction::triggered, this, &TMain::ExportCSV1Click);
    ui::on(ImportCSV1, &QAction::triggered, this, &TMain::ImportCSV1Click);
    ui::on(PublikovatWEB1, &QAction::triggered, this, [this] { links_.publishWeb(); });
    ui::on(ListView1, &QTableView::doubleClicked, this, &TMain::ListView1DblClick);
    ui::on(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
           &TMain::ListView1ColumnClick);
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableBySelection(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { enableByContents(); });
    ui::buttonKeys(this);
}

TMain::~TMain()
{
    qApp->removeEventFilter(this);
}

bool TMain::event(QEvent* e)
{
    const bool handled = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate)
        ui::guard([this] { FormActivate(); });
    return handled;
}

bool TMain::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && watched != this && watched->isWidgetType()) {
        const auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && !qobject_cast<const QMessageBox*>(w))
            otherWindowSinceFailure_ = true;
    }
    if (watched == ListView1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::guard([this] { ListView1DblClick(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TMain::prihlaseny(const LoginUser& user)
{
    breederFilter_ = user.breeder;
    Nastavenia1->menuAction()->setEnabled(
        rights::enabled(rights::Command::SettingsMenu, user.rights));
    Automatickprideleniepohlav1->setEnabled(rights::enabled(rights::Command::AutoSex, user.rights));
    ExportCSV1->setEnabled(rights::enabled(rights::Command::ExportCsv, user.rights));
    ImportCSV1->setEnabled(rights::enabled(rights::Command::ImportCsv, user.rights));
    PublikovatWEB1->setEnabled(rights::enabled(rights::Command::PublishWeb, user.rights));
}

void TMain::showUser(const QString& userName)
{
    Label10->setText(u"prihlásený  :  "_s + userName + u"   "_s);
}

void TMain::FormActivate()
{
    if (!session_.CurrentUser.loggedIn) {
        exitPath();
        return;
    }
    if (!listLoaded_) {
        if (loadFailed_ && !otherWindowSinceFailure_)
            return;
        loadFailed_ = true; // until the load below has finished
        otherWindowSinceFailure_ = false;
        BitBtn4->setText(u"Hľadaj - "_s + IndividualListModel::caption(searchColumn_));
        enableBySelection();
        fillBreeders();
        nacitaj();
        loadFailed_ = false;
    }
    ListView1->setFocus();
}

void TMain::fillBreeders()
{
    Query q(session_.connection());
    ui::fillBreeders(chovatel, chosenbreeder::choices(q),
                     {{u"*** Bez rozdielu"_s, -2}, {u"*** Neudaný chovateľ"_s, -1}});
    // The last entry of the user's breeder; none when no entry matches.
    int selected = -1;
    for (int i = 0; i < chovatel->count(); ++i) {
        if (chovatel->itemData(i).toInt() == breederFilter_)
            selected = i;
    }
    chovatel->setCurrentIndex(selected);
    previousBreederIndex_ = selected;
}

void TMain::exitPath()
{
    // Dialogs re-activate the window; the way out is taken once.
    if (exitPathTaken_)
        return;
    exitPathTaken_ = true;
    session_.connection().disconnect();
    if (session_.connectFailed)
        links_.databaza();
    QCoreApplication::exit(0);
}

void TMain::enableBySelection()
{
    const bool selected =
        ListView1->selectionModel() && ListView1->selectionModel()->hasSelection();
    const Rights& user = session_.CurrentUser;
    Button1->setEnabled(rights::enabled(rights::Command::Novy, user, selected));
    for (QPushButton* b : {Button2, foto1, Button4})
        b->setEnabled(rights::enabled(rights::Command::Upravit, user, selected));
    for (QPushButton* b : {BitBtn1, BitBtn3, Button3, BitBtn2})
        b->setEnabled(rights::enabled(rights::Command::Kalvenor, user, selected));
    // Only reads: open to every user with a row.
    Potomkoviaasurodenci1->setEnabled(selected);
}

void TMain::nacitaj()
{
    ListFilter filter;
    filter.status = statusFilter_;
    const int entry = chovatel->currentIndex();
    if (entry >= 0 && chovatel->itemData(entry).toInt() != -2)
        filter.breeder = chovatel->itemData(entry).toInt();

    // The rows are read before the shown ones are replaced: a load that fails
    // leaves the list as it was.
    Connection& c = session_.connection();
    struct HideGauge {
        QProgressBar* gauge;
        ~HideGauge()
        {
            gauge->setValue(0);
            gauge->hide();
        }
    };
    Gauge1->setMaximum(std::max(1, listload::count(c, filter)));
    listload::refreshPhotoFlags(c);
    Gauge1->setValue(0);
    Gauge1->show();
    const HideGauge hide{Gauge1};
    std::vector<ListRow> rows =
        listload::rows(c, filter, [this](qsizetype n) { Gauge1->setValue(int(n)); });

    sortColumn_ = 0;
    model->setSortColumn(0);
    model->setRows(std::move(rows));
    fitColumns();
    listLoaded_ = true;
    ListView1->setFocus();
    if (links_.listLoaded)
        links_.listLoaded();
}

void TMain::fitColumns()
{
    const QFontMetrics fm = ListView1->fontMetrics();
    const QFontMetrics header = ListView1->horizontalHeader()->fontMetrics();
    for (int col = 1; col < IndividualListModel::kColumns; ++col) {
        const int width = std::max(header.horizontalAdvance(IndividualListModel::caption(col)) + 24,
                                   model->widestText(col, fm) + 16);
        ListView1->horizontalHeader()->resizeSection(col, width);
    }
}

Status TMain::checkedStatus() const
{
    if (RadioButton1->isChecked())
        return Status::Active;
    if (RadioButton2->isChecked())
        return Status::Inactive;
    return Status::All;
}

void TMain::radioToggled(bool checked)
{
    if (checked)
        toggledReload_->start();
}

void TMain::radioClick()
{
    toggledReload_->stop();
    const Status before = statusFilter_;
    statusFilter_ = checkedStatus();
    try {
        nacitaj();
    } catch (...) {
        // The filters go back to what the shown rows were loaded with.
        statusFilter_ = before;
        QRadioButton* r = before == Status::Active     ? RadioButton1
                          : before == Status::Inactive ? RadioButton2
                                                       : RadioButton3;
        const QSignalBlocker block(r);
        r->setChecked(true); // the other button's toggle off starts no reload
        throw;
    }
}

void TMain::chovatelChange(int index)
{
    const int before = breederFilter_;
    const int beforeIndex = previousBreederIndex_;
    breederFilter_ = chovatel->itemData(index).toInt();
    try {
        nacitaj();
        previousBreederIndex_ = index;
    } catch (...) {
        breederFilter_ = before;
        chovatel->setCurrentIndex(beforeIndex);
        throw;
    }
}

void TMain::enableByContents()
{
    const bool any = model->rowCount() > 0;
    Button5->setEnabled(any);
    BitBtn4->setEnabled(any);
}

void TMain::ListView1ColumnClick(int column)
{
    sortColumn_ = column;
    model->setSortColumn(column);
    model->sortBy(column, sortDescending_[std::size_t(column)], listCollator());
    sortDescending_[std::size_t(column)] = !sortDescending_[std::size_t(column)];
    searchColumn_ = column;
    BitBtn4->setText(u"Hľadaj - "_s + IndividualListModel::caption(column));
}

void TMain::ListView1DblClick()
{
    if (selectedId() && Button2->isEnabled())
        Button2Click();
}

void TMain::openEditor(std::optional<int> id)
{
    listview::visit(ListView1, id,
                    {links_.jedinec, individual::goneMessage, [this] { nacitaj(); }});
}

void TMain::Button1Click()
{
    openEditor(std::nullopt);
}

void TMain::Button2Click()
{
    const std::optional<int> id = selectedId();
    if (!id)
        return;
    openEditor(id);
}

void TMain::Button4Click()
{
    const std::optional<int> id = selectedId();
    if (!id)
        return;
    const QString number = selectedNumber();
    if (!ui::ask(u"potvrdenie"_s, u"Chcete odstrániť jedinca "_s + number + u" z databázy ?"_s,
                 false))
        return;
    if (!individual::remove(session_, *id, number))
        ui::message(individual::goneMessage(number));
    else if (links_.individualsChanged)
        links_.individualsChanged();
    nacitaj();
}

void TMain::foto1Click()
{
    const std::optional<int> id = selectedId();
    if (!id)
        return;
    const QString number = selectedNumber();
    // The list is not reloaded after a change of the photo, only when the row is gone.
    if (links_.foto(*id) == EditResult::Gone) {
        ui::message(individual::goneMessage(number));
        nacitaj();
    }
}

void TMain::Automatickprideleniepohlav1Click()
{
    qsizetype pairs = 0;
    {
        ui::Progress progress(this, u"Automatické pridelenie pohlaví"_s,
                              u"Prideľujú sa pohlavia…"_s);
        pairs = autosex::run(session_.connection(), [&progress](qsizetype done, qsizetype total) {
            return progress.step(done, total);
        });
    }
    // Cancelled: the transaction took every change back.
    if (pairs < 0)
        return;
    if (links_.individualsChanged)
        links_.individualsChanged();
    ui::message(u"Hotovo"_s);
}

void TMain::BitBtn4Click()
{
    links_.hladaj(ListView1, searchColumn_);
}

void TMain::kalvenorClick(bool preview, bool photo)
{
    if (const std::optional<int> id = selectedId())
        (photo ? links_.kalvenor1 : links_.kalvenor)(*id, preview);
}

void TMain::Button5Click()
{
    const int entry = chovatel->currentIndex();
    links_.zoznam(entry >= 0 ? std::optional<int>(chovatel->itemData(entry).toInt())
                             : std::nullopt);
}

void TMain::ExportCSV1Click()
{
    // The rows in the order the list shows them, read through the model.
    std::vector<int> ids;
    ids.reserve(std::size_t(model->rowCount()));
    for (int r = 0; r < model->rowCount(); ++r)
        ids.push_back(model->data(model->index(r, 0), records::IdRole).toInt());
    links_.exportCsv(ids);
}

void TMain::ImportCSV1Click()
{
    if (!links_.importCsv())
        return;
    if (links_.individualsChanged)
        links_.individualsChanged();
    nacitaj();
}

std::optional<int> TMain::selectedId() const
{
    return listview::selectedId(ListView1);
}

QString TMain::selectedNumber() const
{
    return listview::selectedCaption(ListView1);
}

} // namespace kalvenor
