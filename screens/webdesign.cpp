#include "screens/webdesign.h"

#include "ui/accessibility.h"
#include "ui/colorbox.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace kalvenor {

Twebdesign::Twebdesign(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"webdesign"_s);
    setWindowTitle(u"webdesign"_s);
    // Resizable, closed only by its close box: it has no buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ui::escapeDoesNothing(this);

    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto row = [&](const QString& labelName, const QString& caption, QWidget* field) {
        QLabel* l = ui::label(this, labelName, caption);
        ui::labelFor(l, field);
        form->addRow(l, field);
    };

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems(encodings());
    ComboBox1->setCurrentIndex(-1); // no encoding chosen at start
    row(u"Label1"_s, u"Kódovanie"_s, ComboBox1);

    Edit1 = ui::edit(this, u"Edit1"_s, 255);
    Edit1->setMinimumWidth(260);
    textfield::refuseForeignCharacters(Edit1);
    row(u"Label2"_s, u"Nadpis"_s, Edit1);

    const QString captions[] = {u"Farba pozadia"_s, u"Farba písma"_s, u"Farba odkazu"_s,
                                u"Farba aktívneho odkazu"_s, u"Farba navštíveného odkazu"_s};
    for (std::size_t i = 0; i < colorBoxes.size(); ++i) {
        colorBoxes[i] = new ColorBox(this);
        colorBoxes[i]->setObjectName(u"ColorBox%1"_s.arg(i + 1));
        connect(colorBoxes[i], &ColorBox::picked, this, [this, i] { colorSet_[i] = true; });
        row(u"Label%1"_s.arg(i + 3), captions[i], colorBoxes[i]);
    }

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    // Before the entries create its accessible interface: the editable list then
    // reads as its text on the bus, like the other editable lists.
    ui::nameByLabel(ComboBox2);
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->addItems(fonts());
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    ui::nameForAccessibility(ComboBox2);
    form->addRow(ComboBox2);

    // Every change of the name, typed or picked, shows the whole window in that font.
    ui::on(ComboBox2, &QComboBox::editTextChanged, this, &Twebdesign::ComboBox2Change);

    // The window is made once at start: what was stored last time comes back.
    ui::guard([this] { setDesign(webdesign::read()); });
}

WebDesign Twebdesign::design() const
{
    WebDesign d;
    d.encoding = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    d.title = Edit1->text();
    d.font = ComboBox2->currentText();
    for (std::size_t i = 0; i < colorBoxes.size(); ++i) {
        if (colorSet_[i])
            d.colors[i] = colorBoxes[i]->color();
    }
    return d;
}

void Twebdesign::setDesign(const WebDesign& design)
{
    ComboBox1->setCurrentIndex(ComboBox1->findText(design.encoding));
    Edit1->setText(design.title);
    if (!design.font.isEmpty())
        ComboBox2->setEditText(design.font);
    for (std::size_t i = 0; i < colorBoxes.size(); ++i) {
        colorSet_[i] = design.colors[i].has_value();
        if (design.colors[i])
            colorBoxes[i]->setColor(*design.colors[i]);
    }
}

void Twebdesign::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Closed: the entries are kept for the next publish and the next run.
    ui::guard([this] { webdesign::write(design()); });
}

QStringList Twebdesign::encodings()
{
    return {u"ISO-8859-1"_s, u"ISO-8859-2"_s, u"UTF-8"_s, u"WINDWOS-1250"_s};
}

QStringList Twebdesign::fonts()
{
    return {u"Arial"_s,     u"Century"_s,   u"Courier New"_s,     u"Geneva"_s,
            u"Helvetica"_s, u"monospace"_s, u"MS Sans Serif"_s,   u"Roman"_s,
            u"San serif"_s, u"Tahoma"_s,    u"Times New Roman"_s, u"Verdana"_s};
}

void Twebdesign::ComboBox2Change(const QString& name)
{
    // A name that is no installed font falls back to a similar one: no message.
    try {
        QFont f = font();
        f.setFamilies({name});
        setFont(f);
    } catch (...) {
    }
}

} // namespace kalvenor
