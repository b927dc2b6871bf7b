#include "breeding/kontrola.h"

#include "breeding/check.h"
#include "breeding/checkmodels.h"
#include "breeding/sortedlist.h"
#include "pedigree/source.h"
#include "session/session.h"
#include "ui/listview.h"
#include "ui/records.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

TKontrola::TKontrola(Session& session, pedigree::Source& source, Links links, QWidget* parent)
    : QDialog(parent), session_(session), source_(source), links_(std::move(links)),
      problems_(new breeding::ProblemModel(this)),
      coefficients_(new breeding::CoefficientModel(this))
{
    listview::initWindow(this, u"kontrola"_s, u"Kontrola rodokmeňa"_s);
    Label1 = ui::label(this, u"Label1"_s, source_.loadingText());
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    auto* TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    auto* TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    ListView1 = breeding::sortedList(TabSheet1, u"ListView1"_s, u"Problémy"_s, problems_);
    ListView2 =
        breeding::sortedList(TabSheet2, u"ListView2"_s, u"Koeficienty inbrídingu"_s, coefficients_);
    for (auto [page, view] : {std::pair{TabSheet1, ListView1}, std::pair{TabSheet2, ListView2}}) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(view);
    }
    PageControl1->addTab(TabSheet1, u"&Problémy"_s);
    PageControl1->addTab(TabSheet2, u"&Koeficienty inbrídingu"_s);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Upraviť"_s, 0);
    Button1 = ui::button(this, u"Button1"_s, u"Zavrieť"_s);

    // Problems: number and name as wide as usual, the problem takes the rest.
    QHeaderView* h1 = ListView1->horizontalHeader();
    h1->resizeSection(0, 110);
    h1->resizeSection(1, 170);
    h1->setStretchLastSection(true);
    // Coefficients: the name takes what the figures leave.
    breeding::numberNameFigures(ListView2);

    auto* top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addLayout(breeding::tabsWithCommands(PageControl1, BitBtn2, Button1), 1);
    setMinimumSize(560, 320);
    resize(860, 520);

    ui::buttonKeys(this);
    ui::on(BitBtn2, &QPushButton::clicked, this, &TKontrola::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    for (QTableView* v : {ListView1, ListView2}) {
        v->installEventFilter(this);
        ui::on(v, &QTableView::doubleClicked, this, &TKontrola::BitBtn2Click);
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { enableBySelection(); });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        enableBySelection();
        currentList()->setFocus();
    });
    ui::on(&source_, &pedigree::Source::changed, this, [this] {
        // Rows point into the pedigree that was just replaced.
        if (isVisible()) {
            nacitaj();
            return;
        }
        problems_->clear();
        coefficients_->clear();
        check_.reset();
    });
    enableBySelection();
}

TKontrola::~TKontrola() = default;

void TKontrola::zobraz()
{
    // Nothing read yet (the main list failed to load), or the last read failed.
    if (!source_.loading() && (!source_.pedigree() || !source_.failure().isEmpty()))
        source_.refreshIfChanged(session_.connection());
    nacitaj();
    currentList()->setFocus();
    ui::exec(this);
    reselect_.reset();
}

void TKontrola::nacitaj()
{
    problems_->clear();
    coefficients_->clear();
    check_.reset();
    const pedigree::Pedigree* p = source_.pedigree();
    if (source_.loading() || !source_.failure().isEmpty() || !p) {
        Label1->setText(source_.loading() || source_.failure().isEmpty() ? source_.loadingText()
                                                                         : source_.failure());
        enableBySelection();
        return;
    }
    auto check = std::make_shared<breeding::Check>(*p);
    check->readStored(session_.connection());
    check_ = check;
    problems_->setCheck(check_);
    coefficients_->setCheck(check_);
    const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    Label1->setText(u"Jedincov v registri: "_s + slovak.toString(p->size()) +
                    u"   ·   problémov: "_s + slovak.toString(qlonglong(check->rows().size())));
    // A row to act on from the keyboard at once: the first, or the one just
    // edited when it still has a row.
    for (QTableView* v : {ListView1, ListView2}) {
        if (v->model()->rowCount() > 0)
            v->selectRow(0);
    }
    if (reselect_) {
        listview::select(currentList(), *reselect_);
        reselect_.reset();
    }
    enableBySelection();
}

QTableView* TKontrola::currentList() const
{
    return PageControl1->currentIndex() == 1 ? ListView2 : ListView1;
}

void TKontrola::enableBySelection()
{
    BitBtn2->setEnabled(session_.CurrentUser.canEditData &&
                        listview::selectedId(currentList()).has_value());
}

bool TKontrola::eventFilter(QObject* watched, QEvent* e)
{
    if (breeding::isEnter(e) && (watched == ListView1 || watched == ListView2)) {
        ui::guard([this] { BitBtn2Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TKontrola::BitBtn2Click()
{
    if (BitBtn2->isEnabled())
        breeding::editSelected(
            currentList(), links_, reselect_, [this] { nacitaj(); },
            [this] { return check_ != nullptr; });
}

} // namespace kalvenor
