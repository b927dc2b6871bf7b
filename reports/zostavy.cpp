#include "reports/zostavy.h"

#include "reports/chart.h"
#include "reports/definitionfile.h"
#include "reports/output.h"
#include "reports/tlac.h"
#include "session/session.h"
#include "ui/colorbox.h"
#include "ui/pedigreewait.h"
#include "ui/radiogroup.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// The picture at the lower left: a small pedigree, a box joined to its
// parents and grandparents.
QPixmap pedigreePicture()
{
    const qreal dpr = 2;
    QPixmap p(QSize(76, 52) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2B, 0x3A, 0x55);
    const QColor sire(0xDD, 0xE6, 0xF3), dam(0xF3, 0xDF, 0xE6);
    g.setPen(QPen(ink, 1));
    auto box = [&](qreal x, qreal y, qreal w, qreal h, const QColor& fill) {
        g.setBrush(fill);
        g.drawRoundedRect(QRectF(x, y, w, h), 2, 2);
    };
    auto join = [&](qreal x1, qreal y1, qreal x2, qreal ya, qreal yb) {
        const qreal mid = (x1 + x2) / 2;
        g.drawLine(QPointF(x1, y1), QPointF(mid, y1));
        g.drawLine(QPointF(mid, ya), QPointF(mid, yb));
        g.drawLine(QPointF(mid, ya), QPointF(x2, ya));
        g.drawLine(QPointF(mid, yb), QPointF(x2, yb));
    };
    box(1.5, 19.5, 20, 13, QColor(0xF6, 0xF4, 0xEE));
    join(21.5, 26, 28.5, 13, 39);
    box(28.5, 7.5, 18, 11, sire);
    box(28.5, 33.5, 18, 11, dam);
    join(46.5, 13, 54.5, 6.5, 19.5);
    join(46.5, 39, 54.5, 32.5, 45.5);
    for (qreal y : {2.5, 15.5, 28.5, 41.5})
        box(54.5, y, 20, 8, y == 2.5 || y == 28.5 ? sire : dam);
    return p;
}

} // namespace

TZostavy::TZostavy(Session& session, OutputSystem& output, Ttlac& tlac, pedigree::Source* pedigree,
                   QWidget* parent)
    : QDialog(parent), session_(session), output_(output), tlac_(tlac), pedigree_(pedigree)
{
    ui::initDialog(this, u"Zostavy"_s, u"Zostavy"_s, true);

    auto* group = new QGroupBox(u"Kalvenor"_s, this);
    group->setObjectName(u"GroupBox1"_s);
    pchovatel = ui::checkBox(group, u"pchovatel"_s, u"Tlačiť popis chovateľa"_s);
    pjedincov = ui::checkBox(group, u"pjedincov"_s, u"Tlačiť popisy jedincov"_s);
    RadioGroup1 =
        new ui::RadioGroup(group, u"RadioGroup1"_s, u"Rasa / Chovateľ"_s,
                           {u"Rasa"_s, u"Rasa - chovateľ"_s, u"Chovateľ - rasa"_s, u"Chovateľ"_s});

    const std::array<QString, 5> captions{u"Číslo"_s, u"Meno"_s, u"Rasa"_s, u"Farba"_s, u"Popis"_s};
    auto* colours = new QGridLayout;
    colours->setHorizontalSpacing(10);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const QString n = QString::number(i + 1);
        ColorBoxes[i] = new ColorBox(group);
        ColorBoxes[i]->setObjectName(u"ColorBox"_s + n);
        ColorBoxes[i]->setMinimumContentsLength(16);
        labels_[i] = ui::label(group, u"Label"_s + n, captions[i]);
        ui::labelFor(labels_[i], ColorBoxes[i]);
        colours->addWidget(labels_[i], int(i), 0);
        colours->addWidget(ColorBoxes[i], int(i), 1);
    }
    showSettings(reportsettings::Shown{}); // black, blue, purple, blue, black; no item
    colours->setRowStretch(int(captions.size()), 1);

    auto* choices = new QHBoxLayout;
    choices->addWidget(RadioGroup1, 1);
    choices->addSpacing(12);
    choices->addLayout(colours);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addWidget(pchovatel);
    inGroup->addWidget(pjedincov);
    inGroup->addSpacing(6);
    inGroup->addLayout(choices);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(pedigreePicture());
    BitBtn1 = ui::button(this, u"BitBtn1"_s, u"Použiť"_s, 0);
    BitBtn2 = ui::button(this, u"BitBtn2"_s, u"Zrušiť"_s, 1);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumWidth(90);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Image1, 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(BitBtn1, 0, Qt::AlignBottom);
    bottom->addWidget(BitBtn2, 0, Qt::AlignBottom);

    auto* top = new QVBoxLayout(this);
    top->addWidget(group);
    top->addLayout(bottom);
    top->setSizeConstraint(QLayout::SetFixedSize);

    ui::buttonKeys(this);
    ui::on(BitBtn1, &QPushButton::clicked, this, &TZostavy::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

reportsettings::Shown TZostavy::shown() const
{
    reportsettings::Shown s;
    s.rasa = RadioGroup1->index();
    s.pchovatel = pchovatel->isChecked();
    s.pjedincov = pjedincov->isChecked();
    for (std::size_t i = 0; i < ColorBoxes.size(); ++i)
        s.colours[i] = ColorBoxes[i]->color();
    return s;
}

void TZostavy::showSettings(const reportsettings::Shown& s)
{
    RadioGroup1->setIndex(s.rasa);
    pchovatel->setChecked(s.pchovatel);
    pjedincov->setChecked(s.pjedincov);
    for (std::size_t i = 0; i < ColorBoxes.size(); ++i)
        ColorBoxes[i]->setColor(s.colours[i]);
}

void TZostavy::zostavy()
{
    FormShow();
    ui::exec(this);
}

void TZostavy::FormShow()
{
    showSettings(reportsettings::open(session_.connection(), session_.CurrentUser.userId));
}

void TZostavy::BitBtn1Click()
{
    reportsettings::store(session_.connection(), shown(), session_.CurrentUser.userId);
    accept();
}

void TZostavy::kalvenor(int id, bool preview)
{
    runChart(u"kalvenor.rav"_s, id, preview, chart::Photo::Without, parentWidget());
}

void TZostavy::kalvenor1(int id, bool preview)
{
    runChart(u"kalvenor1.rav"_s, id, preview, chart::Photo::With, parentWidget());
}

void TZostavy::skusobnyKalvenor(int otec, int matka, bool preview, QWidget* over)
{
    runChart(u"kalvenor.rav"_s, chart::Subject::planned(otec, matka), preview,
             chart::Photo::Without, over);
}

bool TZostavy::annotate(const chart::Subject& subject, const chart::Ancestors& read,
                        QWidget* parent)
{
    const pedigree::Pedigree* pedigree = nullptr;
    if (pedigree_) {
        const QString title = u"Stav zostavy"_s;
        if (!ui::awaitPedigree(*pedigree_, parent, title, &pedigree))
            return false;
        if (pedigree && !chart::agrees(*pedigree, subject, read) &&
            !ui::reloadPedigree(*pedigree_, session_.connection(), parent, title, &pedigree))
            return false;
    }
    chart::annotate(pedigree, subject, RvProject1);
    return true;
}

void TZostavy::runChart(const QString& file, const chart::Subject& subject, bool preview,
                        chart::Photo photo, QWidget* over)
{
    RvProject1.setFile(reports::definitionFile(file));
    if (preview)
        output_.destination = OutputSystem::Destination::Preview;
    else if (!tlac_.choose())
        return;
    // Every run ends with the project closed, so the next one reads the file anew.
    struct Close {
        engine::Project& project;
        ~Close() { project.close(); }
    } close{RvProject1};
    const chart::Ancestors read =
        chart::fill(session_.connection(), session_.CurrentUser.userId, subject, RvProject1, photo);
    if (!annotate(subject, read, over))
        return;
    output_.execute(RvProject1.runReport(), over);
}

} // namespace kalvenor
