#include "breeding/skusobne.h"

#include "breeding/sortedlist.h"
#include "breeding/trialmodel.h"
#include "pedigree/source.h"
#include "session/rights.h"
#include "session/session.h"
#include "ui/listview.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// An editable pick list over many individuals: typing shows those whose
// number or name holds the text.
QComboBox* picker(QWidget* parent, const QString& name, QAbstractItemModel* model)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->setMinimumContentsLength(30);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setModel(model);
    // Rows of one height: the list of a large register opens at once.
    if (auto* v = qobject_cast<QListView*>(c->view()))
        v->setUniformItemSizes(true);
    auto* completer = new QCompleter(model, c);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(20);
    // Its list too: half a million matches of a first letter, at once.
    if (auto* v = qobject_cast<QListView*>(completer->popup()))
        v->setUniformItemSizes(true);
    c->setCompleter(completer);
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

TSkusobneParenie::TSkusobneParenie(Session& session, pedigree::Source& source, Chart chart,
                                   QWidget* parent)
    : QDialog(parent), session_(session), source_(source), chart_(std::move(chart)),
      fathers_(new breeding::ParentChoices(0, this)),
      mothers_(new breeding::ParentChoices(1, this)), ancestors_(new breeding::AncestorModel(this))
{
    listview::initWindow(this, u"skusobneparenie"_s, u"Skúšobné párenie"_s);
    Label1 = ui::label(this, u"Label1"_s, u"&Otec"_s);
    otec = picker(this, u"otec"_s, fathers_);
    ui::labelFor(Label1, otec);
    Label2 = ui::label(this, u"Label2"_s, u"&Matka"_s);
    matka = picker(this, u"matka"_s, mothers_);
    ui::labelFor(Label2, matka);
    Label3 = ui::label(this, u"Label3"_s, source_.loadingText());
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label4 = ui::label(this, u"Label4"_s, QString());
    Label4->setWordWrap(true);
    Label5 = ui::label(this, u"Label5"_s, u"&Spoloční predkovia"_s);
    ListView1 = listview::create(this, u"ListView1"_s, ancestors_);
    ListView1->setAccessibleName(u"Spoloční predkovia"_s);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    Label5->setBuddy(ListView1);
    breeding::numberNameFigures(ListView1);
    QHeaderView* h = ListView1->horizontalHeader();
    Button1 = ui::button(this, u"Button1"_s, u"Zavrieť"_s);
    Button2 = ui::button(this, u"Button2"_s, u"&Náhľad kalvenora"_s);
    Button3 = ui::button(this, u"Button3"_s, u"&Tlačiť kalvenor"_s);
    for (QPushButton* b : {Button1, Button2, Button3})
        b->setMinimumWidth(110);

    auto* pair = new QGridLayout;
    pair->addWidget(Label1, 0, 0);
    pair->addWidget(otec, 0, 1);
    pair->addWidget(Label2, 1, 0);
    pair->addWidget(matka, 1, 1);
    pair->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(pair);
    top->addWidget(Label3);
    top->addWidget(Label4);
    top->addWidget(Label5);
    top->addWidget(ListView1, 1);
    top->addLayout(bottom);
    setMinimumSize(560, 360);
    resize(760, 520);

    ui::buttonKeys(this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    ui::on(Button2, &QPushButton::clicked, this, [this] { kalvenorClick(true); });
    ui::on(Button3, &QPushButton::clicked, this, [this] { kalvenorClick(false); });
    for (auto [c, choices] : {std::pair{otec, fathers_}, std::pair{matka, mothers_}}) {
        ui::on(c, &QComboBox::currentIndexChanged, this, [this] { prepocitaj(); });
        // Enter while the completer's list is up reaches the field past every
        // event filter; the field still says it was pressed.
        ui::on(c->lineEdit(), &QLineEdit::returnPressed, this,
               [this, c, choices] { vyberTyped(c, choices); });
        // Enter reads what was typed.
        // The combo box passes its focus and keys on to its field.
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    // So does leaving the field; its own focus-out does not come while the
    // completer's list is up.
    focus_ = ui::on(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        for (auto [c, choices] : {std::pair{otec, fathers_}, std::pair{matka, mothers_}}) {
            const auto inside = [c](QWidget* w) {
                return w && (w == c || c->isAncestorOf(w) || w == c->completer()->popup());
            };
            if (inside(old) && !inside(now))
                vyberTyped(c, choices);
        }
    });
    ui::on(h, &QHeaderView::sectionClicked, this, &TSkusobneParenie::columnClick);
    ui::on(&source_, &pedigree::Source::changed, this, [this] {
        // The pickers and the rows point into the pedigree just replaced.
        if (isVisible()) {
            naplnVyber();
            return;
        }
        ancestors_->clear();
        fathers_->setPedigree(nullptr);
        mothers_->setPedigree(nullptr);
    });
}

TSkusobneParenie::~TSkusobneParenie()
{
    // The pickers go before this object does, moving the focus.
    disconnect(focus_);
}

void TSkusobneParenie::zobraz()
{
    // Nothing read yet (the main list failed to load), or the last read failed.
    if (!source_.loading() && (!source_.pedigree() || !source_.failure().isEmpty()))
        source_.refreshIfChanged(session_.connection());
    // The lists of a large register are made once per pedigree: a change
    // while the window was closed emptied them.
    if (!fathers_->pedigree() || fathers_->pedigree() != source_.pedigree())
        naplnVyber();
    enableCommands();
    otec->setFocus();
    ui::exec(this);
}

void TSkusobneParenie::naplnVyber()
{
    const pedigree::Pedigree* p = source_.pedigree();
    const bool ready = !source_.loading() && source_.failure().isEmpty() && p;
    const QString father = otec->currentText(), mother = matka->currentText();
    ancestors_->clear();
    fathers_->setPedigree(ready ? p : nullptr);
    mothers_->setPedigree(ready ? p : nullptr);
    for (auto [c, choices, text] :
         {std::tuple{otec, fathers_, father}, std::tuple{matka, mothers_, mother}}) {
        const QSignalBlocker quiet(c);
        const std::optional<int> row = choices->find(text);
        c->setCurrentIndex(row.value_or(-1));
        if (!row)
            c->setEditText(text);
    }
    if (!ready) {
        Label3->setText(source_.loading() || source_.failure().isEmpty() ? source_.loadingText()
                                                                         : source_.failure());
        Label4->clear();
        return;
    }
    prepocitaj();
}

bool TSkusobneParenie::eventFilter(QObject* watched, QEvent* e)
{
    for (auto [c, choices] : {std::pair{otec, fathers_}, std::pair{matka, mothers_}}) {
        if (watched != c && watched != c->lineEdit())
            continue;
        const bool enter =
            e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
        if (enter)
            ui::guard([this, c, choices] { vyberTyped(c, choices); });
        if (enter)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TSkusobneParenie::vyberTyped(QComboBox* c, breeding::ParentChoices* choices)
{
    if (c->currentIndex() >= 0 && c->currentText() == choices->text(c->currentIndex()))
        return;
    c->completer()->popup()->hide();
    const QString typed = c->currentText();
    const std::optional<int> row = choices->find(typed);
    c->setCurrentIndex(row.value_or(-1));
    // A text that names nobody stays as typed, and nobody is picked.
    if (!row)
        c->setEditText(typed);
}

void TSkusobneParenie::prepocitaj()
{
    enableCommands();
    const pedigree::Pedigree* p = source_.pedigree();
    const int f = otec->currentIndex(), m = matka->currentIndex();
    if (source_.loading() || !p || f < 0 || m < 0 || f >= fathers_->rowCount() ||
        m >= mothers_->rowCount()) {
        ancestors_->clear();
        if (p && !source_.loading())
            Label3->setText(u"Vyberte otca a matku."_s);
        Label4->clear();
        return;
    }
    breeding::TrialMating t =
        breeding::trialMating(p->analysis(), fathers_->place(f), mothers_->place(m));
    Label3->setText(breeding::trialFigures(t));
    Label4->setText(breeding::trialNote(t));
    ancestors_->setMating(p, std::move(t));
    if (ancestors_->rowCount() > 0)
        ListView1->selectRow(0);
}

void TSkusobneParenie::enableCommands()
{
    const bool pair = !source_.loading() && source_.pedigree() && otec->currentIndex() >= 0 &&
                      matka->currentIndex() >= 0 && fathers_->pedigree() == source_.pedigree();
    for (QPushButton* b : {Button2, Button3})
        b->setEnabled(rights::enabled(rights::Command::Kalvenor, session_.CurrentUser, pair));
}

void TSkusobneParenie::kalvenorClick(bool preview)
{
    const int f = otec->currentIndex(), m = matka->currentIndex();
    const pedigree::Pedigree* p = fathers_->pedigree();
    if (!p || f < 0 || m < 0)
        return;
    // Ids, not places: the chart's run may read the pedigree again.
    const int father = p->id(fathers_->place(f)), mother = p->id(mothers_->place(m));
    chart_(father, mother, preview, this);
}

void TSkusobneParenie::columnClick(int column)
{
    ancestors_->sortBy(column, descending_[std::size_t(column)]);
    descending_[std::size_t(column)] = !descending_[std::size_t(column)];
}

} // namespace kalvenor
