#include "breeding/potomkovia.h"

#include "breeding/relatives.h"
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
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

const QString kTitle = u"Potomkovia a súrodenci"_s;

struct Page {
    const char16_t* name;
    const char16_t* tab; // with its accelerator
    const char16_t* list;
};

constexpr std::array<Page, 4> kPages{{
    {u"ListView1", u"&Potomkovia", u"Potomkovia"},
    {u"ListView2", u"Úplní &súrodenci", u"Úplní súrodenci"},
    {u"ListView3", u"Polosúrodenci po &otcovi", u"Polosúrodenci po otcovi"},
    {u"ListView4", u"Polosúrodenci po &matke", u"Polosúrodenci po matke"},
}};

QString numberAndName(const pedigree::Pedigree& p, std::int32_t place)
{
    const QString name = p.name(place);
    return name.isEmpty() ? p.number(place) : p.number(place) + u' ' + name;
}

QString parentText(const pedigree::Pedigree& p, std::int32_t place, const QString& unknown)
{
    return place == pedigree::kUnknown ? unknown : numberAndName(p, place);
}

} // namespace

TPotomkovia::TPotomkovia(Session& session, pedigree::Source& source, Links links, QWidget* parent)
    : QDialog(parent), session_(session), source_(source), links_(std::move(links))
{
    listview::initWindow(this, u"potomkovia"_s, kTitle);
    Label1 = ui::label(this, u"Label1"_s, source_.loadingText());
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    for (std::size_t i = 0; i < kLists; ++i) {
        const Page& page = kPages[i];
        auto* sheet = new QWidget;
        sheet->setObjectName(u"TabSheet"_s + QString::number(i + 1));
        models_[i] = new breeding::RelativesModel(this);
        lists_[i] = breeding::sortedList(sheet, QString::fromUtf16(page.name),
                                         QString::fromUtf16(page.list), models_[i]);
        breeding::numberNameFigures(lists_[i], 90);
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(lists_[i]);
        PageControl1->addTab(sheet, QString::fromUtf16(page.tab));
    }
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Upraviť"_s, 0);
    Button1 = ui::button(this, u"Button1"_s, u"Zavrieť"_s);

    auto* top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addLayout(breeding::tabsWithCommands(PageControl1, BitBtn2, Button1), 1);
    setMinimumSize(560, 320);
    // Wide enough for every tab; narrower, the tabs scroll.
    resize(880, 480);

    ui::buttonKeys(this);
    ui::on(BitBtn2, &QPushButton::clicked, this, &TPotomkovia::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    for (QTableView* v : lists_) {
        v->installEventFilter(this);
        ui::on(v, &QTableView::doubleClicked, this, &TPotomkovia::BitBtn2Click);
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { enableBySelection(); });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        enableBySelection();
        currentList()->setFocus();
    });
    ui::on(&source_, &pedigree::Source::changed, this, [this] {
        // Rows and the index point into the pedigree that was just replaced.
        for (breeding::RelativesModel* m : models_)
            m->clear();
        index_.reset();
        if (isVisible())
            nacitaj();
    });
    enableBySelection();
}

TPotomkovia::~TPotomkovia() = default;

void TPotomkovia::zobraz(int id)
{
    id_ = id;
    // Nothing read yet (the main list failed to load), or the last read failed.
    if (!source_.loading() && (!source_.pedigree() || !source_.failure().isEmpty()))
        source_.refreshIfChanged(session_.connection());
    PageControl1->setCurrentIndex(0);
    nacitaj();
    currentList()->setFocus();
    ui::exec(this);
    reselect_.reset();
}

void TPotomkovia::nacitaj()
{
    for (breeding::RelativesModel* m : models_)
        m->clear();
    setWindowTitle(kTitle);
    const pedigree::Pedigree* p = source_.pedigree();
    if (source_.loading() || !source_.failure().isEmpty() || !p) {
        Label1->setText(source_.loading() || source_.failure().isEmpty() ? source_.loadingText()
                                                                         : source_.failure());
        enableBySelection();
        return;
    }
    const std::optional<std::int32_t> place = p->placeOf(id_);
    if (!place) {
        Label1->setText(u"Jedinec už nie je v registri."_s);
        enableBySelection();
        return;
    }
    if (!index_)
        index_ = std::make_shared<const breeding::OffspringIndex>(*p);
    breeding::Relatives r = breeding::relativesOf(*index_, *place);
    const std::array<std::vector<std::int32_t>*, kLists> rows{&r.offspring, &r.full, &r.bySire,
                                                              &r.byDam};
    for (std::size_t i = 0; i < kLists; ++i) {
        PageControl1->setTabText(int(i), QString::fromUtf16(kPages[i].tab) + u" ("_s +
                                             QString::number(rows[i]->size()) + u')');
        models_[i]->setRows(index_, std::move(*rows[i]));
    }
    setWindowTitle(kTitle + u" — "_s + numberAndName(*p, *place));
    const pedigree::Parents& parents = p->analysis().parents(*place);
    Label1->setText(u"Otec: "_s + parentText(*p, parents.sire, u"neznámy"_s) + u"   ·   matka: "_s +
                    parentText(*p, parents.dam, u"neznáma"_s));
    // A row to act on from the keyboard at once: the first, or the one just
    // edited when it still has a row.
    for (QTableView* v : lists_) {
        if (v->model()->rowCount() > 0)
            v->selectRow(0);
    }
    if (reselect_) {
        listview::select(currentList(), *reselect_);
        reselect_.reset();
    }
    enableBySelection();
}

QTableView* TPotomkovia::currentList() const
{
    return lists_[std::size_t(std::max(PageControl1->currentIndex(), 0))];
}

void TPotomkovia::enableBySelection()
{
    BitBtn2->setEnabled(session_.CurrentUser.canEditData &&
                        listview::selectedId(currentList()).has_value());
}

bool TPotomkovia::eventFilter(QObject* watched, QEvent* e)
{
    if (breeding::isEnter(e) && (watched->isWidgetType() && std::find(lists_.begin(), lists_.end(),
                                                                      watched) != lists_.end())) {
        ui::guard([this] { BitBtn2Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TPotomkovia::BitBtn2Click()
{
    if (BitBtn2->isEnabled())
        breeding::editSelected(
            currentList(), links_, reselect_, [this] { nacitaj(); },
            [this] { return index_ != nullptr; });
}

} // namespace kalvenor
