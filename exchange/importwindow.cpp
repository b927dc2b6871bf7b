#include "exchange/importwindow.h"

#include "pedigree/pedigree.h"
#include "session/session.h"
#include "ui/progress.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// Rows shown whatever their state; beyond them only rows with a problem.
constexpr std::size_t kShownRows = 1000;

QString yesNo(bool flag)
{
    return flag ? u"áno"_s : u"nie"_s;
}

QString lineList(const QList<int>& lines)
{
    QStringList out;
    for (qsizetype i = 0; i < lines.size() && i < 10; ++i)
        out.append(QString::number(lines[i]));
    if (lines.size() > 10)
        out.append(u"…"_s);
    return out.join(u", "_s);
}

} // namespace

// The rows of the file as they would be stored: the first thousand and every
// row with a problem (tinted).
class ImportRowsModel : public QAbstractTableModel {
public:
    ImportRowsModel(const csvimport::Plan& plan,
                    const std::vector<csvimport::BreederAnswer>& answers, QObject* parent)
        : QAbstractTableModel(parent), plan_(plan), answers_(answers)
    {}

    void reset()
    {
        beginResetModel();
        shown_.clear();
        for (std::size_t i = 0; i < plan_.rows.size(); ++i) {
            const csvimport::Row& r = plan_.rows[i];
            if (i < kShownRows || !r.problems.isEmpty() || r.question >= 0)
                shown_.push_back(i);
        }
        endResetModel();
    }
    void answersChanged()
    {
        if (!shown_.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    // The shown row of a file's line; -1 when it is not shown.
    int rowOfLine(int line) const
    {
        const auto at =
            std::lower_bound(shown_.begin(), shown_.end(), line,
                             [this](std::size_t i, int l) { return plan_.rows[i].line < l; });
        return at != shown_.end() && plan_.rows[*at].line == line ? int(at - shown_.begin()) : -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(shown_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : csvimport::kColumns + 1;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? u"Riadok"_s : csvimport::caption(section - 1);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const csvimport::Row& r = plan_.rows[shown_[std::size_t(index.row())]];
        if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
            const QStringList problems = csvimport::problems(plan_, r, answers_);
            if (problems.isEmpty())
                return {};
            if (role == Qt::ToolTipRole)
                return problems.join(u'\n');
            return QColor(0xFF, 0xE0, 0xE0);
        }
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        const csvimport::Values& v = r.values;
        switch (index.column()) {
        case 0:
            return r.line;
        case 1 + csvimport::Cislo:
            return v.cislo;
        case 1 + csvimport::Meno:
            return v.meno;
        case 1 + csvimport::Rasa:
            return v.rasa;
        case 1 + csvimport::Farba:
            return v.farba;
        case 1 + csvimport::Pohlavie:
            return pedigree::sexName(v.pohlavie);
        case 1 + csvimport::Chovatel:
            return breeder(r);
        case 1 + csvimport::Otec:
            return v.otec;
        case 1 + csvimport::Matka:
            return v.matka;
        case 1 + csvimport::Zivy:
            return yesNo(v.zivy);
        case 1 + csvimport::Web:
            return yesNo(v.web);
        case 1 + csvimport::Akt:
            return yesNo(v.akt);
        case 1 + csvimport::Popis:
            return QString(v.popis).replace(u"\r\n"_s, u" ¶ "_s).replace(u'\n', u" ¶ "_s);
        default:
            return {};
        }
    }

private:
    // The breeder the row would be stored with, as the register names it.
    QString breeder(const csvimport::Row& r) const
    {
        if (r.question >= 0 &&
            (std::size_t(r.question) >= answers_.size() ||
             answers_[std::size_t(r.question)].kind == csvimport::BreederAnswer::Refuse))
            return r.values.chovatel + u" (?)"_s;
        const int id = csvimport::breederOf(r, answers_);
        for (const chosenbreeder::Choice& c : plan_.breeders) {
            if (c.id == id)
                return c.caption;
        }
        return {};
    }

    const csvimport::Plan& plan_;
    const std::vector<csvimport::BreederAnswer>& answers_;
    std::vector<std::size_t> shown_;
};

ImportWindow::ImportWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(u"ImportCSV"_s);
    setWindowTitle(u"Import jedincov z CSV"_s);
    build();
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::build()
{
    Info = new QLabel(this);
    Info->setObjectName(u"Info"_s);
    Info->setWordWrap(true);
    Info->setTextFormat(Qt::PlainText);

    Label1 = ui::label(this, u"Label1"_s, u"&Riadky, ako sa uložia"_s);
    model_ = new ImportRowsModel(plan_, answers_, this);
    Rows = new QTableView(this);
    Rows->setObjectName(u"Rows"_s);
    Rows->setModel(model_);
    Rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rows->setSelectionMode(QAbstractItemView::SingleSelection);
    Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rows->setTabKeyNavigation(false);
    Rows->verticalHeader()->hide();
    Rows->verticalHeader()->setDefaultSectionSize(Rows->fontMetrics().height() + 6);
    Rows->setWordWrap(false);
    ui::labelFor(Label1, Rows);

    Label2 = ui::label(this, u"Label2"_s, u"&Problémy"_s);
    Problems = new QListWidget(this);
    Problems->setObjectName(u"Problems"_s);
    Problems->setUniformItemSizes(true);
    ui::labelFor(Label2, Problems);

    Label3 = ui::label(this, u"Label3"_s, u"&Chovatelia, ktorých treba určiť"_s);
    Breeders = new QListWidget(this);
    Breeders->setObjectName(u"Breeders"_s);
    Breeders->setUniformItemSizes(true);
    ui::labelFor(Label3, Breeders);
    Label4 = ui::label(this, u"Label4"_s, u"&Zapísať ako"_s);
    Choice = new QComboBox(this);
    Choice->setObjectName(u"Choice"_s);
    Choice->setMinimumContentsLength(30);
    Choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui::labelFor(Label4, Choice);

    Skip = ui::checkBox(this, u"Skip"_s, u"&Vynechať riadky s problémami"_s);
    Summary = new QLabel(this);
    Summary->setObjectName(u"Summary"_s);
    Summary->setTextFormat(Qt::PlainText);
    Importovat = ui::button(this, u"Importovat"_s, u"&Importovať"_s);
    Zrusit = ui::button(this, u"Zrusit"_s, u"Zrušiť"_s);
    for (QPushButton* b : {Importovat, Zrusit})
        b->setAutoDefault(false);

    auto* top = new QVBoxLayout(this);
    top->addWidget(Info);
    top->addWidget(Label1);
    top->addWidget(Rows, 3);
    auto* lower = new QHBoxLayout;
    auto* problemColumn = new QVBoxLayout;
    problemColumn->addWidget(Label2);
    problemColumn->addWidget(Problems, 1);
    auto* breederColumn = new QVBoxLayout;
    breederColumn->addWidget(Label3);
    breederColumn->addWidget(Breeders, 1);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(Label4);
    choiceRow->addWidget(Choice, 1);
    breederColumn->addLayout(choiceRow);
    lower->addLayout(problemColumn, 3);
    lower->addLayout(breederColumn, 2);
    top->addLayout(lower, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Skip);
    bottom->addSpacing(12);
    bottom->addWidget(Summary, 1);
    bottom->addWidget(Importovat);
    bottom->addWidget(Zrusit);
    top->addLayout(bottom);
    setTabOrder(Rows, Problems);
    setTabOrder(Problems, Breeders);
    setTabOrder(Breeders, Choice);
    setTabOrder(Choice, Skip);
    setTabOrder(Skip, Importovat);
    setTabOrder(Importovat, Zrusit);

    // Enter or a double click on a problem shows its row.
    ui::on(Problems, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = model_->rowOfLine(item->data(Qt::UserRole).toInt());
        if (row < 0)
            return;
        Rows->setCurrentIndex(model_->index(row, 0));
        Rows->scrollTo(model_->index(row, 0));
        Rows->setFocus();
    });
    ui::on(Breeders, &QListWidget::currentRowChanged, this, &ImportWindow::questionChanged);
    ui::on(Choice, &QComboBox::activated, this, &ImportWindow::choiceChanged);
    ui::on(Skip, &QCheckBox::toggled, this, &ImportWindow::refresh);
    ui::on(Importovat, &QPushButton::clicked, this, &ImportWindow::importClick);
    connect(Zrusit, &QPushButton::clicked, this, &QDialog::reject);
    ui::buttonKeys(this);
    resize(1000, 640);
    setMinimumSize(720, 480);
}

bool ImportWindow::run()
{
    const QString path =
        ui::openFileName(parentWidget(), u"CSV súbor (*.csv *.txt);;Všetky súbory (*)"_s);
    if (path.isEmpty())
        return false;
    return importFile(path);
}

bool ImportWindow::importFile(const QString& path)
{
    const csv::Table table = csv::readFile(path);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        plan_ = csvimport::prepare(session_.connection(), table);
    }
    fill(path, table);
    stored_ = false;
    ui::exec(this);
    return stored_;
}

void ImportWindow::fill(const QString& path, const csv::Table& table)
{
    answers_.assign(plan_.questions.size(), {});
    const QString separator =
        table.separator == u'\t' ? u"tabulátor"_s : u"„"_s + table.separator + u"“"_s;
    QString info = u"Súbor %1, oddeľovač %2, riadkov s jedincami: %3."_s.arg(
        QFileInfo(path).fileName(), separator, QString::number(plan_.rows.size()));
    if (plan_.rows.size() > kShownRows)
        info += u" Zobrazuje sa prvých %1 riadkov a každý riadok s problémom."_s.arg(kShownRows);
    if (!plan_.header.unknown.isEmpty())
        info += u"\nNeznáme stĺpce sa nenačítajú: "_s + plan_.header.unknown.join(u", "_s);
    Info->setText(info);
    model_->reset();
    Rows->resizeColumnsToContents();
    for (int c = 0; c < model_->columnCount(); ++c)
        Rows->setColumnWidth(c, std::min(Rows->columnWidth(c), 220));

    Breeders->clear();
    for (const csvimport::BreederQuestion& q : plan_.questions) {
        const QString what = q.matches.isEmpty() ? u"nie je v registri"_s
                                                 : u"v registri %1-krát"_s.arg(q.matches.size());
        Breeders->addItem(u"„%1“ (%2; riadky %3)"_s.arg(q.name, what, lineList(q.lines)));
    }
    const bool questions = !plan_.questions.empty();
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Breeders),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Choice)})
        w->setVisible(questions);
    if (questions)
        Breeders->setCurrentRow(0);
    {
        const QSignalBlocker block(Skip);
        Skip->setChecked(false);
    }
    refresh();
    Rows->setFocus();
    if (model_->rowCount() > 0)
        Rows->setCurrentIndex(model_->index(0, 0));
}

void ImportWindow::refresh()
{
    Problems->clear();
    QStringList lines;
    std::vector<int> lineOf;
    for (const csvimport::Row& r : plan_.rows) {
        for (const QString& p : csvimport::problems(plan_, r, answers_)) {
            lines.append(u"Riadok %1: %2"_s.arg(r.line).arg(p));
            lineOf.push_back(r.line);
        }
    }
    Problems->addItems(lines);
    for (int i = 0; i < Problems->count(); ++i)
        Problems->item(i)->setData(Qt::UserRole, lineOf[std::size_t(i)]);
    if (lines.isEmpty())
        Problems->addItem(u"Žiadne problémy."_s);
    qsizetype skipped = 0;
    const qsizetype ready = qsizetype(csvimport::accepted(plan_, answers_, &skipped).size());
    Skip->setEnabled(skipped > 0);
    const bool allowed = ready > 0 && (skipped == 0 || Skip->isChecked());
    Importovat->setEnabled(allowed);
    if (skipped == 0)
        Summary->setText(u"Uloží sa jedincov: %1."_s.arg(ready));
    else if (Skip->isChecked())
        Summary->setText(
            u"Uloží sa jedincov: %1, vynechá sa riadkov s problémom: %2."_s.arg(ready).arg(
                skipped));
    else
        Summary->setText(
            u"Riadkov s problémom: %1. Opravte súbor alebo ich vynechajte."_s.arg(skipped));
    model_->answersChanged();
}

void ImportWindow::questionChanged(int row)
{
    Choice->clear();
    if (row < 0 || std::size_t(row) >= plan_.questions.size())
        return;
    const csvimport::BreederQuestion& q = plan_.questions[std::size_t(row)];
    Choice->addItem(u"Neimportovať tieto riadky"_s, -3);
    Choice->addItem(u"Bez chovateľa"_s, -1);
    // The breeders of that name first, then every breeder.
    for (int pass = 0; pass < 2; ++pass) {
        for (const chosenbreeder::Choice& c : plan_.breeders) {
            if (q.matches.contains(c.id) == (pass == 0))
                Choice->addItem(c.caption, c.id);
        }
    }
    const csvimport::BreederAnswer& a = answers_[std::size_t(row)];
    const int tag = a.kind == csvimport::BreederAnswer::Refuse      ? -3
                    : a.kind == csvimport::BreederAnswer::NoBreeder ? -1
                                                                    : a.id;
    Choice->setCurrentIndex(std::max(0, Choice->findData(tag)));
}

void ImportWindow::choiceChanged(int index)
{
    const int row = Breeders->currentRow();
    if (row < 0 || std::size_t(row) >= answers_.size() || index < 0)
        return;
    const int tag = Choice->itemData(index).toInt();
    csvimport::BreederAnswer& a = answers_[std::size_t(row)];
    a.kind = tag == -3   ? csvimport::BreederAnswer::Refuse
             : tag == -1 ? csvimport::BreederAnswer::NoBreeder
                         : csvimport::BreederAnswer::Breeder;
    a.id = tag >= 0 ? tag : -1;
    refresh();
}

void ImportWindow::importClick()
{
    qsizetype skipped = 0;
    const std::vector<csvimport::Ready> rows = csvimport::accepted(plan_, answers_, &skipped);
    if (rows.empty() || (skipped > 0 && !Skip->isChecked()))
        return;
    csvimport::Stored result = csvimport::Stored::Cancelled;
    QStringList taken;
    try {
        ui::Progress progress(this, u"Import jedincov z CSV"_s, u"Ukladajú sa jedinci…"_s);
        const qsizetype total = qsizetype(rows.size());
        result = csvimport::store(
            session_.connection(), session_.CurrentUser.userId, rows,
            [&](qsizetype done) { return progress.step(done, total); }, &taken);
    } catch (const Error& e) {
        ui::message(u"Import zlyhal, nič sa neuložilo.\n\n"_s + e.userMessage());
        return;
    } catch (const std::exception& e) {
        ui::message(u"Import zlyhal, nič sa neuložilo.\n\n"_s + QString::fromUtf8(e.what()));
        return;
    }
    switch (result) {
    case csvimport::Stored::Yes:
        stored_ = true;
        ui::message(u"Uložených jedincov: %1."_s.arg(rows.size()));
        accept();
        break;
    case csvimport::Stored::Cancelled:
        ui::message(u"Import bol zrušený, nič sa neuložilo."_s);
        break;
    case csvimport::Stored::NumberTaken:
        ui::message(u"Medzitým niekto uložil jedinca s číslom %1. Nič sa neuložilo; "
                    u"otvorte súbor znova."_s.arg(taken.join(u", "_s)));
        break;
    case csvimport::Stored::BreederGone:
        ui::message(u"Niektorého z chovateľov medzitým vymazali na inom pracovisku. "
                    u"Nič sa neuložilo."_s);
        break;
    }
}

} // namespace kalvenor
