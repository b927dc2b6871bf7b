#include "reports/tlac.h"

#include "reports/output.h"
#include "ui/outputfile.h"
#include "ui/radiogroup.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

constexpr int kPreview = 0;
constexpr int kPrinter = 1;

struct FileKind {
    int item;
    const char16_t* pattern;
    const char16_t* extension;
    OutputSystem::Renderer renderer;
};
constexpr std::array<FileKind, 3> kFiles{{
    {2, u"*.pdf", u".pdf", OutputSystem::Renderer::Pdf},
    {3, u"*.htm", u".htm", OutputSystem::Renderer::Html},
    {4, u"*.rtf", u".rtf", OutputSystem::Renderer::Rtf},
}};

} // namespace

Ttlac::Ttlac(OutputSystem& output, QWidget* parent) : QDialog(parent), output_(output)
{
    ui::initDialog(this, u"tlac"_s, u"Tlač"_s, false);

    RadioGroup1 =
        new ui::RadioGroup(this, u"RadioGroup1"_s, u" Zvoľte "_s,
                           {u"Náhľad"_s, u"Tlačiareň"_s, u"Súbor PDF (Acrobat reader dokument)"_s,
                            u"Súbor HTML (webová stránka)"_s, u"Súbor RTF"_s});
    RadioGroup1->setIndex(kPreview);

    Label1 = ui::label(this, u"Label1"_s, u"Tlačiareň"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(28);
    ui::labelFor(Label1, ComboBox1);
    Label2 = ui::label(this, u"Label2"_s, u"Počet kopií"_s);
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->setRange(1, 100);
    UpDown1->setValue(1);
    Edit1 = UpDown1->findChild<QLineEdit*>();
    Edit1->setObjectName(u"Edit1"_s);
    ui::labelFor(Label2, UpDown1);
    // Its text field is a control of its own on the bus, and would be unnamed.
    Edit1->setAccessibleName(UpDown1->accessibleName());
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, ComboBox1, Label2, UpDown1})
        w->setEnabled(false);

    Button1 = ui::button(this, u"Button1"_s, u"OK"_s);
    Button2 = ui::button(this, u"Button2"_s, u"Zrušiť"_s);
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumWidth(90);

    auto* printer = new QGridLayout;
    printer->addWidget(Label1, 0, 0);
    printer->addWidget(ComboBox1, 0, 1);
    printer->addWidget(Label2, 1, 0);
    printer->addWidget(UpDown1, 1, 1, Qt::AlignLeft);
    printer->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(RadioGroup1);
    top->addLayout(printer);
    top->addSpacing(6);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    ui::buttonKeys(this);
    ui::on(RadioGroup1, &ui::RadioGroup::itemChosen, this, &Ttlac::RadioGroup1Click);
    ui::on(Button1, &QPushButton::clicked, this, &Ttlac::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool Ttlac::choose()
{
    FormShow();
    ui::exec(this);
    return outputConfirmed;
}

void Ttlac::FormShow()
{
    outputConfirmed = false;
    ComboBox1->clear();
    const QStringList printers = output_.printers();
    ComboBox1->addItems(printers);
    ComboBox1->setCurrentIndex(int(printers.indexOf(output_.currentPrinter())));
}

void Ttlac::RadioGroup1Click()
{
    const bool printer = RadioGroup1->index() == kPrinter;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, ComboBox1, Label2, UpDown1})
        w->setEnabled(printer);
}

void Ttlac::Button1Click()
{
    const int item = RadioGroup1->index();
    if (item == kPreview) {
        output_.destination = OutputSystem::Destination::Preview;
        outputConfirmed = true;
    } else if (item == kPrinter) {
        output_.printerName = ComboBox1->currentText();
        output_.copies = UpDown1->value();
        output_.setCurrentPrinter(ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText()
                                                                 : output_.defaultPrinter());
        output_.destination = OutputSystem::Destination::Printer;
        outputConfirmed = true;
    } else {
        chooseFile(item);
    }
    if (outputConfirmed)
        accept();
    else
        reject();
}

void Ttlac::chooseFile(int item)
{
    const FileKind* kind = &kFiles.front();
    for (const FileKind& k : kFiles) {
        if (k.item == item)
            kind = &k;
    }
    const QString caption = RadioGroup1->item(item)->text();
    const QString pattern = QString::fromUtf16(kind->pattern);
    const QString name = chooseOutputFile(this, caption + u" ("_s + pattern + u')',
                                          QString::fromUtf16(kind->extension), fileName_);
    if (name.isEmpty()) {
        outputConfirmed = false;
        return;
    }
    output_.destination = OutputSystem::Destination::File;
    output_.renderer = kind->renderer;
    output_.outputFileName = name;
    outputConfirmed = true;
}

} // namespace kalvenor
