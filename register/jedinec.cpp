#include "register/jedinec.h"

#include "data/chosenbreeder.h"
#include "data/query.h"
#include "pedigree/figures.h"
#include "pedigree/parentcheck.h"
#include "pedigree/source.h"
#include "picture/picture.h"
#include "resources/icons.h"
#include "session/session.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

const QColor kNavy(0, 0, 128);
constexpr int kFieldLength = 20;
constexpr int kVisibleEntries = 25;
constexpr QSize kClientSize(554, 384);

void makeBold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Chooses the entry whose text equals `text` exactly; without one the text stays as typed.
void chooseText(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(i);
    if (i < 0)
        combo->setEditText(text);
}

// Empties the entries and the text, then adds `entries` with none chosen.
void refill(QComboBox* combo, const QStringList& entries)
{
    combo->clear();
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
}

} // namespace

Tjedinec::Tjedinec(Session& session, pedigree::Source* pedigree, QWidget* parent)
    : RecordEditor(parent, newIndividual, individualSaved), session_(session), pedigree_(pedigree)
{
    setObjectName(u"jedinec"_s);
    setWindowTitle(u"Jedinec"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ui::whiteBackground(this);
    build();
    layOut();
    connectSignals();
    setFirstField(cislo);
}

void Tjedinec::build()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setAccessibleName(u"PageControl1"_s);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    PageControl1->addTab(TabSheet1, u"Údaje"_s);
    PageControl1->addTab(TabSheet2, u"Foto"_s);

    // Page "Údaje".
    auto label = [this](const char16_t* name, const QString& caption, QWidget* buddy) {
        QLabel* l = ui::label(TabSheet1, QString::fromUtf16(name), caption);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kNavy);
        l->setPalette(p);
        ui::labelFor(l, buddy);
        return l;
    };
    auto edit = [this](const char16_t* name) {
        QLineEdit* e = ui::edit(TabSheet1, QString::fromUtf16(name), kFieldLength);
        makeBold(e);
        textfield::refuseForeignCharacters(e);
        textfield::highlightOnFocus(e);
        return e;
    };
    auto combo = [this](const char16_t* name, bool editable) {
        auto* c = new QComboBox(TabSheet1);
        c->setObjectName(QString::fromUtf16(name));
        c->setMaxVisibleItems(kVisibleEntries);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(kFieldLength);
        if (editable) {
            c->setEditable(true);
            // Typed text is stored as typed: it neither joins the entries nor gets completed.
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
            c->lineEdit()->setMaxLength(kFieldLength);
            textfield::refuseForeignCharacters(c);
            textfield::highlightOnFocus(c);
        }
        return c;
    };

    cislo = edit(u"cislo");
    meno = edit(u"meno");
    rasa = edit(u"rasa");
    pohlavie = new QWidget(TabSheet1);
    pohlavie->setObjectName(u"pohlavie"_s);
    pohlavieItems = {new QRadioButton(u"Samec"_s, pohlavie),
                     new QRadioButton(u"Samica"_s, pohlavie)};
    pohlavieItems[0]->setObjectName(u"pohlavie0"_s);
    pohlavieItems[1]->setObjectName(u"pohlavie1"_s);
    farba = combo(u"farba", true);
    otec = combo(u"otec", true);
    matka = combo(u"matka", true);
    chovatel = combo(u"chovatel", false);
    popis = new textfield::Memo(TabSheet1);
    popis->setObjectName(u"popis"_s);
    popis->setTabChangesFocus(true);
    makeBold(popis);
    textfield::highlightOnFocus(popis);
    CheckBox2 = ui::checkBox(TabSheet1, u"CheckBox2"_s, u"Zobrazovať na WEB stránke"_s);
    CheckBox1 = ui::checkBox(TabSheet1, u"CheckBox1"_s, u"žijúci jedinec"_s);
    CheckBox4 = ui::checkBox(TabSheet1, u"CheckBox4"_s, u"aktívny jedinec"_s);
    for (QCheckBox* b : {CheckBox2, CheckBox1, CheckBox4})
        b->setChecked(true);

    Label1 = label(u"Label1", u"Číslo"_s, cislo);
    Label2 = label(u"Label2", u"Pohlavie"_s, pohlavie);
    Label3 = label(u"Label3", u"Meno"_s, meno);
    Label4 = label(u"Label4", u"Rasa"_s, rasa);
    Label5 = label(u"Label5", u"Farba"_s, farba);
    Label6 = label(u"Label6", u"Otec"_s, otec);
    Label7 = label(u"Label7", u"Matka"_s, matka);
    Label8 = label(u"Label8", u"Chovateľ"_s, chovatel);
    Label9 = label(u"Label9", u"Popis"_s, popis);
    pohlavie->setAccessibleName(Label2->text());

    // Page "Foto".
    Image1 = new PictureView(TabSheet2);
    Image1->setObjectName(u"Image1"_s);
    Image1->setAccessibleName(u"Image1"_s);
    BitBtn5 = ui::button(TabSheet2, u"BitBtn5"_s, u"Uložiť do súboru"_s, 9);
    BitBtn4 = ui::button(TabSheet2, u"BitBtn4"_s, u"Vymazať"_s, 1);
    BitBtn3 = ui::button(TabSheet2, u"BitBtn3"_s, u"Zmeniť"_s, 2);

    // Below the pages.
    CheckBox3 = ui::checkBox(this, u"CheckBox3"_s, u"Hromadné vkladanie"_s);
    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Použiť"_s, 0);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Zrušiť"_s, 1);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumWidth(90);

    koeficient = new QLabel(this);
    koeficient->setObjectName(u"koeficient"_s);
    koeficient->setAccessibleName(u"Koeficient inbrídingu"_s);
    koeficient->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void Tjedinec::layOut()
{
    auto* sexRow = new QHBoxLayout(pohlavie);
    sexRow->setContentsMargins(0, 0, 0, 0);
    sexRow->setSpacing(16);
    for (QRadioButton* b : pohlavieItems)
        sexRow->addWidget(b);
    sexRow->addStretch();

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    const std::pair<QLabel*, QWidget*> rows[] = {
        {Label1, cislo}, {Label2, pohlavie}, {Label3, meno},  {Label4, rasa},
        {Label5, farba}, {Label6, otec},     {Label7, matka}, {Label8, chovatel},
    };
    int row = 0;
    for (const auto& [l, field] : rows) {
        fields->addWidget(l, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    }
    fields->setRowStretch(row, 1);
    fields->setColumnStretch(1, 1);

    auto* description = new QVBoxLayout;
    description->setSpacing(4);
    description->addWidget(Label9);
    description->addWidget(popis, 1);
    description->addSpacing(2);
    for (QCheckBox* b : {CheckBox2, CheckBox1, CheckBox4})
        description->addWidget(b);

    auto* page = new QHBoxLayout(TabSheet1);
    // The fields keep their width; the description takes what the window gives.
    page->addLayout(fields);
    page->addSpacing(10);
    page->addLayout(description, 1);

    TabSheet2->setLayout(photopage::layout(Image1, {BitBtn5, BitBtn4, BitBtn3}));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox3);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);

    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1, 1);
    top->addWidget(koeficient);
    top->addLayout(bottom);

    // The whole form fits the initial client size, which is also its minimum.
    setMinimumSize(kClientSize);
    resize(kClientSize);

    const QList<QWidget*> order = {cislo,
                                   pohlavieItems[0],
                                   pohlavieItems[1],
                                   meno,
                                   rasa,
                                   farba,
                                   otec,
                                   matka,
                                   chovatel,
                                   popis,
                                   CheckBox2,
                                   CheckBox1,
                                   CheckBox4,
                                   CheckBox3,
                                   BitBtn1,
                                   BitBtn2,
                                   PageControl1};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(BitBtn5, BitBtn4);
    setTabOrder(BitBtn4, BitBtn3);
    setSexTabStop();
}

void Tjedinec::connectSignals()
{
    for (QRadioButton* b : pohlavieItems)
        ui::on(b, &QRadioButton::toggled, this, &Tjedinec::setSexTabStop);
    // Enter moves on from the number, name, breed and breeder only.
    ui::buttonKeys(this);
    const std::pair<QLineEdit*, QWidget*> moves[] = {{cislo, meno}, {meno, rasa}, {rasa, farba}};
    for (auto [from, to] : moves)
        connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(); });
    chovatel->installEventFilter(this);

    ui::on(BitBtn1, &QPushButton::clicked, this, &Tjedinec::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::on(BitBtn3, &QPushButton::clicked, this, &Tjedinec::BitBtn3Click);
    ui::on(BitBtn4, &QPushButton::clicked, this, &Tjedinec::BitBtn4Click);
    ui::on(BitBtn5, &QPushButton::clicked, this,
           [this] { photopage::saveToFile(this, Image1->picture()); });
    if (pedigree_)
        connect(pedigree_, &pedigree::Source::changed, this, &Tjedinec::showFigures);
}

void Tjedinec::showFigures()
{
    // The figures belong to a stored individual.
    const bool shown = !newIndividual && recordId() && pedigree_;
    koeficient->setVisible(shown);
    if (shown)
        koeficient->setText(
            pedigree::figuresLine(pedigree_->pedigree(), pedigree_->loading(), *recordId()));
}

int Tjedinec::pohlavieIndex() const
{
    for (int i = 0; i < int(pohlavieItems.size()); ++i) {
        if (pohlavieItems[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

void Tjedinec::setPohlavieIndex(int index)
{
    for (int i = 0; i < int(pohlavieItems.size()); ++i) {
        QRadioButton* b = pohlavieItems[std::size_t(i)];
        // Exclusive buttons cannot all be unticked otherwise.
        b->setAutoExclusive(false);
        b->setChecked(i == index);
        b->setAutoExclusive(true);
    }
    setSexTabStop();
}

void Tjedinec::setSexTabStop()
{
    // The group is one Tab stop: the chosen item, or the first when none is chosen.
    const std::size_t stop = std::size_t(std::max(pohlavieIndex(), 0));
    for (std::size_t i = 0; i < pohlavieItems.size(); ++i)
        pohlavieItems[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
    pohlavie->setFocusProxy(pohlavieItems[stop]);
}

bool Tjedinec::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chovatel && isEnter(event)) {
        popis->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool Tjedinec::FormShow()
{
    CheckBox3->setChecked(false);
    CheckBox3->setVisible(newIndividual);
    Image1->clear();
    BitBtn3->setEnabled(!newIndividual);
    BitBtn4->setEnabled(!newIndividual);
    photoRemoved = false;
    photoChanged = false;
    PageControl1->setCurrentWidget(TabSheet1);

    Query q(session_.connection());
    fillBreederChoices(q);

    const individual::Parents parents = individual::loadParents(q);
    refill(matka, parents.mothers);
    refill(otec, parents.fathers);
    refill(farba, individual::loadColours(q));

    individualSaved = false;

    if (newIndividual) {
        Image1->clear();
        for (QLineEdit* e : {cislo, meno, rasa})
            e->clear();
        for (QComboBox* c : {farba, otec, matka}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        popis->clear();
        setPohlavieIndex(-1);
        for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox4})
            b->setChecked(true);
        chovatel->setCurrentIndex(-1);
    } else {
        const std::optional<individual::Individual> found = individual::load(q, *recordId());
        if (!found)
            return false;
        const individual::Individual& r = *found;
        stored_ = r.stored;
        shown_ = r;
        cislo->setText(r.cislo);
        rasa->setText(r.rasa);
        meno->setText(r.meno);
        textfield::setMemoText(popis, r.popis);
        CheckBox1->setChecked(r.zivy);
        CheckBox2->setChecked(r.web);
        CheckBox4->setChecked(r.akt);
        Image1->setPicture(picture::fromStored(r.foto));
        setPohlavieIndex(r.pohlavie);
        chooseText(otec, r.otec);
        chooseText(matka, r.matka);
        chooseText(farba, r.farba);
        chovatel->setCurrentIndex(r.chovatel ? chovatel->findData(*r.chovatel) : -1);
    }
    showFigures();
    return true;
}

void Tjedinec::BitBtn3Click()
{
    std::optional<picture::Picture> read = photopage::choose(this);
    if (!read)
        return;
    Image1->setPicture(std::move(*read));
    photoChanged = true;
    photoRemoved = false;
}

void Tjedinec::BitBtn4Click()
{
    Image1->clear();
    photoChanged = false;
    photoRemoved = true;
}

individual::Individual Tjedinec::form() const
{
    individual::Individual f;
    f.cislo = cislo->text();
    f.meno = meno->text();
    f.rasa = rasa->text();
    f.farba = farba->currentText();
    f.otec = otec->currentText();
    f.matka = matka->currentText();
    f.popis = textfield::memoText(popis);
    f.pohlavie = pohlavieIndex();
    if (chovatel->currentIndex() >= 0)
        f.chovatel = chovatel->currentData().toInt();
    f.zivy = CheckBox1->isChecked();
    f.web = CheckBox2->isChecked();
    f.akt = CheckBox4->isChecked();
    return f;
}

void Tjedinec::BitBtn1Click()
{
    const individual::Individual f = form();
    const individual::Verdict verdict = individual::check(f);
    for (const QString& m : verdict.messages)
        ui::message(m);
    if (verdict.next == individual::Next::Stop || !parentsAccepted(f))
        return;
    // Set before the answer: a refused save still makes the list reload.
    individualSaved = true;
    if (verdict.next == individual::Next::AskBreeder &&
        !ui::ask(individual::breederQuestionTitle(), individual::breederQuestion()))
        return;

    const std::optional<individual::Saved> saved =
        save<individual::Saved>([this](bool overwrite) { return zapis(overwrite); });
    if (!saved)
        return; // gone (the editor closed) or changed meanwhile (the user chose)
    switch (*saved) {
    case individual::Saved::NumberRefused:
        ui::message(individual::numberTakenMessage());
        break;
    case individual::Saved::BreederGone: {
        ui::message(chosenbreeder::goneMessage());
        Query q(session_.connection());
        fillBreederChoices(q);
        return;
    }
    case individual::Saved::Yes:
    case individual::Saved::Gone:
    case individual::Saved::Changed:
        break;
    }
    if (*saved == individual::Saved::Yes)
        tellPedigree(f);
    if (newIndividual && CheckBox3->isChecked()) {
        // Bulk entry: only the number changes from one individual to the next.
        cislo->clear();
        return;
    }
    if (*saved == individual::Saved::Yes)
        accept();
}

bool Tjedinec::parentsAccepted(const individual::Individual& f)
{
    if (!pedigree_)
        return true;
    const pedigree::ParentCheck check = pedigree::checkParents(
        session_.connection(), pedigree_->loading() ? nullptr : pedigree_->pedigree(),
        newIndividual ? std::nullopt : recordId(), f.cislo, f.otec, f.matka);
    if (!check.loop.isEmpty()) {
        ui::message(pedigree::loopMessage(check.loop));
        return false;
    }
    if (check.fatherIsFemale && !ui::ask(u"Otázka"_s, pedigree::fatherQuestion(f.otec)))
        return false;
    return !check.motherIsMale || ui::ask(u"Otázka"_s, pedigree::motherQuestion(f.matka));
}

void Tjedinec::tellPedigree(const individual::Individual& f)
{
    if (!pedigree_)
        return;
    Connection& c = session_.connection();
    if (newIndividual) {
        pedigree_->added(c, individual::insertedId(c));
        return;
    }
    // Only what the pedigree holds makes it read again.
    const individual::Individual& was = shown_;
    if (f.cislo != was.cislo || f.meno != was.meno || f.otec != was.otec || f.matka != was.matka ||
        f.pohlavie != was.pohlavie || f.akt != was.akt)
        pedigree_->changedHere(c);
}

individual::Saved Tjedinec::zapis(bool overwrite)
{
    individualSaved = true;
    individual::Save s;
    s.form = form();
    if (!newIndividual) {
        s.id = recordId();
        s.form.stored = stored_;
        s.overwrite = overwrite;
        s.photoRemoved = photoRemoved;
        s.photoChanged = photoChanged;
        s.picture = Image1->picture();
    }
    return individual::zapis(session_, s);
}

void Tjedinec::fillBreederChoices(Query& query)
{
    ui::fillBreeders(chovatel, chosenbreeder::choices(query));
}

} // namespace kalvenor
