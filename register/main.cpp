#include "register/main.h"

#include "app/currentuser.h"
#include "app/databaza.h"
#include "app/rights.h"
#include "app/screens.h"
#include "app/ui.h"
#include "resources/icons.h"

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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

QPushButton* commandButton(QWidget* parent, const char16_t* name, const QString& caption, int icon)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf16(name));
    if (icon >= 0)
        b->setIcon(icons::imageList1(icon));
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

TMain::TMain()
    : statusFilter(u" and akt = 1 "_s), breederFilter(-3), listLoaded(false), searchColumn(1),
      sortColumn(0)
{
    setObjectName(u"Main"_s);
    setWindowTitle(u"Kalvenor"_s);

    // Menu.
    Ciselniky1 = menuBar()->addMenu(u"Čí&selníky"_s);
    Ciselniky1->setObjectName(u"Ciselniky1"_s);
    Chovatelia1 = menuEntry(Ciselniky1, u"Chovatelia1", u"&Chovatelia"_s);
    Uzivatelia1 = menuEntry(Ciselniky1, u"Uzivatelia1", u"&Užívatelia"_s);
    Nastavenia1 = menuBar()->addMenu(u"&Nastavenia"_s);
    Nastavenia1->setObjectName(u"Nastavenia1"_s);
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
    auto* strip = new QHBoxLayout;
    strip->addWidget(RadioButton1);
    strip->addWidget(RadioButton2);
    strip->addWidget(RadioButton3);
    strip->addSpacing(16);
    strip->addWidget(BitBtn4);
    strip->addStretch();
    strip->addWidget(Label10);

    // The list, its progress bar and the breeder strip.
    ListView1 = new QTableView(central);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(u"ListView1"_s);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(true);
    ListView1->setTabKeyNavigation(false);
    ListView1->setFocusPolicy(Qt::ClickFocus);
    ListView1->verticalHeader()->hide();
    ListView1->horizontalHeader()->setHighlightSections(false);
    Gauge1 = new QProgressBar(central);
    Gauge1->setObjectName(u"Gauge1"_s);
    Gauge1->setTextVisible(false);
    Gauge1->setMaximumHeight(12);
    Gauge1->hide();
    Label1 = new QLabel(u"&Chovateľ"_s, central);
    Label1->setObjectName(u"Label1"_s);
    chovatel = new QComboBox(central);
    chovatel->setObjectName(u"chovatel"_s);
    chovatel->setMaxVisibleItems(20);
    chovatel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chovatel->setMinimumContentsLength(30);
    Label1->setBuddy(chovatel);
    Button5 = commandButton(central, u"Button5", u"Tlačiť zoznam"_s, 7);
    auto* breederStrip = new QHBoxLayout;
    breederStrip->addWidget(Label1);
    breederStrip->addWidget(chovatel, 1);
    breederStrip->addWidget(Button5);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(ListView1, 1);
    listColumn->addWidget(Gauge1);
    listColumn->addLayout(breederStrip);

    // Right panel: the commands, top to bottom in Tab order.
    auto* panel = new QWidget(central);
    panel->setObjectName(u"Panel1"_s);
    panel->setFixedWidth(185);
    Button1 = commandButton(panel, u"Button1", u"Nový"_s, 2);
    Button2 = commandButton(panel, u"Button2", u"Upraviť"_s, 0);
    foto1 = commandButton(panel, u"foto1", u"Foto"_s, 9);
    Button4 = commandButton(panel, u"Button4", u"Zmazať"_s, 1);
    BitBtn1 = commandButton(panel, u"BitBtn1", u"Náhľad kalvenora"_s, 8);
    BitBtn3 = commandButton(panel, u"BitBtn3", u"Náhľad kalvenora (Foto)"_s, 8);
    Button3 = commandButton(panel, u"Button3", u"Tlačiť kalvenor"_s, 7);
    BitBtn2 = commandButton(panel, u"BitBtn2", u"Tlačiť kalvenor (Foto)"_s, 7);
    auto* panelLayout = new QVBoxLayout(panel);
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
    body->addWidget(panel);
    auto* top = new QVBoxLayout(central);
    top->addLayout(strip);
    top->addLayout(body, 1);

    // Commands whose screens exist.
    connect(Databaza1, &QAction::triggered, this,
            [this] { ui::guard([this] { Databaza1Click(); }); });
    connect(Koniec1, &QAction::triggered, this, &QWidget::close);

    resize(733, 443 + menuBar()->sizeHint().height());
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TMain::~TMain() = default;

bool TMain::event(QEvent* e)
{
    const bool handled = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate)
        ui::guard([this] { FormActivate(); });
    return handled;
}

void TMain::FormActivate()
{
    if (!CurrentUser.loggedIn) {
        exitPath();
        return;
    }
    if (!listLoaded) {
        BitBtn4->setText(u"Hľadaj - Číslo"_s);
        enableBySelection();
        nacitaj();
    }
    ListView1->setFocus();
}

void TMain::exitPath()
{
    // Dialogs re-activate the window; the way out is taken once.
    if (exitPathTaken_)
        return;
    exitPathTaken_ = true;
    Tdatabaza* d = screens().databaza;
    d->ZConnection1.disconnect();
    if (connectFailed)
        d->exec();
    QCoreApplication::exit(0);
}

void TMain::enableBySelection()
{
    const bool selected =
        ListView1->selectionModel() && ListView1->selectionModel()->hasSelection();
    Button1->setEnabled(rights::enabled(rights::Command::Novy, CurrentUser, selected));
    for (QPushButton* b : {Button2, foto1, Button4})
        b->setEnabled(rights::enabled(rights::Command::Upravit, CurrentUser, selected));
    for (QPushButton* b : {BitBtn1, BitBtn3, Button3, BitBtn2})
        b->setEnabled(rights::enabled(rights::Command::Kalvenor, CurrentUser, selected));
}

void TMain::nacitaj()
{
    listLoaded = true;
    ListView1->setFocus();
}

std::optional<int> TMain::selectedId() const
{
    return std::nullopt;
}

QString TMain::selectedNumber() const
{
    return {};
}

void TMain::Databaza1Click()
{
    screens().databaza->exec();
}

} // namespace kalvenor
