#include "register/main.h"

#include "app/currentuser.h"
#include "app/databaza.h"
#include "app/rights.h"
#include "app/screens.h"
#include "app/ui.h"
#include "data/breeders.h"
#include "data/query.h"
#include "register/hladajlistview.h"
#include "register/jedinec.h"
#include "register/listmodel.h"
#include "resources/icons.h"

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
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 6);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    ListView1->setWordWrap(false);
    ListView1->setIconSize(QSize(16, 16));
    model = new IndividualListModel(this);
    model->setRowIcons(icons::imageList2(0), icons::imageList2(1));
    ListView1->setModel(model);
    ListView1->horizontalHeader()->resizeSection(0, 24);
    for (int c = 1; c < IndividualListModel::kColumns; ++c)
        ListView1->horizontalHeader()->resizeSection(c, 100);
    ListView1->installEventFilter(this);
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
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
        // clicked, not toggled: a click on the checked button reloads too.
        connect(r, &QRadioButton::clicked, this, [this] { ui::guard([this] { radioClick(); }); });
    }
    // activated: only the user's choice loads; filling and selecting in code does not.
    connect(chovatel, &QComboBox::activated, this,
            [this](int index) { ui::guard([this, index] { chovatelChange(index); }); });
    ui::onClick(Button1, this, &TMain::Button1Click);
    ui::onClick(Button2, this, &TMain::Button2Click);
    ui::onClick(Button4, this, &TMain::Button4Click);
    ui::onClick(BitBtn4, this, &TMain::BitBtn4Click);
    connect(ListView1, &QTableView::doubleClicked, this,
            [this] { ui::guard([this] { ListView1DblClick(); }); });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::guard([this, c] { ListView1ColumnClick(c); }); });
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableBySelection(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { enableByContents(); });
    enableByContents();
    qApp->installEventFilter(this);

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

void TMain::FormActivate()
{
    if (!CurrentUser.loggedIn) {
        exitPath();
        return;
    }
    if (!listLoaded) {
        if (loadFailed_ && !otherWindowSinceFailure_)
            return;
        loadFailed_ = true; // until the load below has finished
        otherWindowSinceFailure_ = false;
        BitBtn4->setText(u"Hľadaj - "_s + IndividualListModel::caption(searchColumn));
        enableBySelection();
        fillBreeders();
        nacitaj();
        loadFailed_ = false;
    }
    ListView1->setFocus();
}

void TMain::fillBreeders()
{
    Query q(db());
    const QList<breeders::Choice> choices = breeders::choices(q);
    chovatel->clear();
    chovatel->addItem(u"*** Bez rozdielu"_s, -2);
    chovatel->addItem(u"*** Neudaný chovateľ"_s, -1);
    for (const breeders::Choice& b : choices)
        chovatel->addItem(b.caption, b.id);
    // The last entry of the user's breeder; none when no entry matches.
    int selected = -1;
    for (int i = 0; i < chovatel->count(); ++i) {
        if (chovatel->itemData(i).toInt() == breederFilter)
            selected = i;
    }
    chovatel->setCurrentIndex(selected);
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
    sortColumn = 0;
    model->setSortColumn(0);
    model->clear();

    ListFilter filter;
    filter.statusFilter = statusFilter;
    const int entry = chovatel->currentIndex();
    if (entry >= 0 && chovatel->itemData(entry).toInt() != -2)
        filter.breeder = chovatel->itemData(entry).toInt();

    Connection& c = db();
    Gauge1->setMaximum(std::max(1, listload::count(c, filter)));
    listload::refreshPhotoFlags(c);
    Gauge1->setValue(0);
    Gauge1->show();
    for (int col = 1; col < IndividualListModel::kColumns; ++col)
        ListView1->horizontalHeader()->resizeSection(col, 100);
    std::vector<ListRow> rows =
        listload::rows(c, filter, [this](qsizetype n) { Gauge1->setValue(int(n)); });
    model->setRows(std::move(rows));
    fitColumns();
    Gauge1->setValue(0);
    Gauge1->hide();

    listLoaded = true;
    ListView1->setFocus();
}

void TMain::fitColumns()
{
    // Measures the longest texts of each column, not every cell.
    const QFontMetrics fm = ListView1->fontMetrics();
    const QFontMetrics header = ListView1->horizontalHeader()->fontMetrics();
    for (int col = 1; col < IndividualListModel::kColumns; ++col) {
        qsizetype longest = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            longest = std::max(longest, model->row(r).cells[std::size_t(col - 1)].size());
        int width = header.horizontalAdvance(IndividualListModel::caption(col)) + 24;
        int measured = 0;
        for (int r = 0; r < model->rowCount() && measured < 64; ++r) {
            const QString& text = model->row(r).cells[std::size_t(col - 1)];
            if (text.size() + 3 >= longest) {
                width = std::max(width, fm.horizontalAdvance(text) + 16);
                ++measured;
            }
        }
        ListView1->horizontalHeader()->resizeSection(col, width);
    }
}

void TMain::radioClick()
{
    if (RadioButton1->isChecked())
        statusFilter = u" and akt = 1 "_s;
    else if (RadioButton2->isChecked())
        statusFilter = u" and akt = 0 "_s;
    else
        statusFilter.clear();
    nacitaj();
}

void TMain::chovatelChange(int index)
{
    breederFilter = chovatel->itemData(index).toInt();
    nacitaj();
}

void TMain::enableByContents()
{
    const bool any = model->rowCount() > 0;
    Button5->setEnabled(any);
    BitBtn4->setEnabled(any);
}

void TMain::ListView1ColumnClick(int column)
{
    sortColumn = column;
    model->setSortColumn(column);
    model->sortBy(column, sortDescending[std::size_t(column)], listCollator());
    sortDescending[std::size_t(column)] = !sortDescending[std::size_t(column)];
    searchColumn = column;
    BitBtn4->setText(u"Hľadaj - "_s + IndividualListModel::caption(column));
}

void TMain::ListView1DblClick()
{
    if (selectedId() && Button2->isEnabled())
        Button2Click();
}

void TMain::openEditor(bool isNew)
{
    newIndividual = isNew;
    individualSaved = false;
    screens().jedinec->exec();
    if (individualSaved)
        nacitaj();
}

void TMain::Button1Click()
{
    openEditor(true);
}

void TMain::Button2Click()
{
    if (!selectedId())
        return;
    openEditor(false);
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
    Query q(db());
    q.add(Sql(u"delete from kalvenor where id_jedinec = ") << *id);
    q.exec();
    screens().databaza->zapis(u"Vymazanie jedinca "_s + number);
    nacitaj();
}

void TMain::BitBtn4Click()
{
    screens().hladaj_listview->hladaj(ListView1, searchColumn);
}

std::optional<int> TMain::selectedId() const
{
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return model->row(rows.first().row()).id;
}

QString TMain::selectedNumber() const
{
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : model->row(rows.first().row()).cells[0];
}

void TMain::Databaza1Click()
{
    screens().databaza->exec();
}

} // namespace kalvenor
