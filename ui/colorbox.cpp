#include "ui/colorbox.h"

#include "ui/accessibility.h"
#include "ui/ui.h"

#include <QPainter>
#include <QPixmap>

#include <array>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

struct Entry {
    colortext::WinColor value;
    const char16_t* caption;
};

constexpr std::array<Entry, 50> kEntries{{
    {0x00000000, u"Čierna"},
    {0x00000080, u"Gaštanová"},
    {0x00008000, u"Zelená"},
    {0x00008080, u"Olivová"},
    {0x00800000, u"Tmavomodrá"},
    {0x00800080, u"Purpurová"},
    {0x00808000, u"Modrozelená"},
    {0x00808080, u"Sivá"},
    {0x00C0C0C0, u"Strieborná"},
    {0x000000FF, u"Červená"},
    {0x0000FF00, u"Limetková"},
    {0x0000FFFF, u"Žltá"},
    {0x00FF0000, u"Modrá"},
    {0x00FF00FF, u"Fuchsiová"},
    {0x00FFFF00, u"Azúrová"},
    {0x00FFFFFF, u"Biela"},
    {0x00C0DCC0, u"Mätová"},
    {0x00F0CAA6, u"Nebeská modrá"},
    {0x00F0FBFF, u"Krémová"},
    {0x00A4A0A0, u"Stredne sivá"},
    {0xFF000000, u"Posuvník"},
    {0xFF000001, u"Pracovná plocha"},
    {0xFF000002, u"Aktívny titulok"},
    {0xFF000003, u"Neaktívny titulok"},
    {0xFF000004, u"Ponuka"},
    {0xFF000005, u"Okno"},
    {0xFF000006, u"Rám okna"},
    {0xFF000007, u"Text ponuky"},
    {0xFF000008, u"Text okna"},
    {0xFF000009, u"Text titulku"},
    {0xFF00000A, u"Aktívny okraj"},
    {0xFF00000B, u"Neaktívny okraj"},
    {0xFF00000C, u"Plocha aplikácie"},
    {0xFF00000D, u"Zvýraznenie"},
    {0xFF00000E, u"Zvýraznený text"},
    {0xFF00000F, u"Tlačidlo"},
    {0xFF000010, u"Tieň tlačidla"},
    {0xFF000011, u"Sivý text"},
    {0xFF000012, u"Text tlačidla"},
    {0xFF000013, u"Text neaktívneho titulku"},
    {0xFF000014, u"Svetlá hrana tlačidla"},
    {0xFF000015, u"Tmavý tieň 3D"},
    {0xFF000016, u"Svetlá 3D"},
    {0xFF000017, u"Text tipu"},
    {0xFF000018, u"Pozadie tipu"},
    {0xFF00001A, u"Odkaz"},
    {0xFF00001B, u"Prechod aktívneho titulku"},
    {0xFF00001C, u"Prechod neaktívneho titulku"},
    {0xFF00001D, u"Zvýraznenie ponuky"},
    {0xFF00001E, u"Lišta ponuky"},
}};

constexpr int kCustom = 0;

QIcon swatch(colortext::WinColor value)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.setBrush(colortext::toQColor(value));
    painter.drawRect(1, 2, 13, 11);
    return QIcon(p);
}

} // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent)
{
    // Before the first entry: the entries create the accessible interface, which
    // would then name the box by its current colour instead of its label.
    ui::nameByLabel(this);
    setMaxVisibleItems(16);
    // A scrolling list of that many entries, not one as high as the screen.
    setStyleSheet(u"QComboBox { combobox-popup: 0; }"_s);
    addItem(swatch(colortext::kBlack), u"Vlastná..."_s, QVariant::fromValue(colortext::kBlack));
    for (const Entry& e : kEntries) {
        addItem(swatch(e.value), QString::fromUtf16(e.caption), QVariant::fromValue(e.value));
        setItemData(count() - 1, colortext::write(e.value), Qt::ToolTipRole);
    }
    setCurrentIndex(1);
    ui::on(this, &QComboBox::activated, this, &ColorBox::chosen);
}

colortext::WinColor ColorBox::color() const
{
    return currentData().value<colortext::WinColor>();
}

void ColorBox::setColor(colortext::WinColor value)
{
    int found = -1;
    for (int i = kCustom + 1; i < count() && found < 0; ++i) {
        if (itemData(i).value<colortext::WinColor>() == value)
            found = i;
    }
    if (found < 0) {
        setCustom(value);
        found = kCustom;
    }
    setCurrentIndex(found);
    previous_ = found;
}

void ColorBox::setCustom(colortext::WinColor value)
{
    setItemData(kCustom, QVariant::fromValue(value));
    setItemIcon(kCustom, swatch(value));
    setItemData(kCustom, colortext::write(value), Qt::ToolTipRole);
}

void ColorBox::chosen(int index)
{
    if (index != kCustom) {
        previous_ = index;
        Q_EMIT picked();
        return;
    }
    const std::optional<QColor> c =
        ui::chooseColor(this, colortext::toQColor(itemData(kCustom).value<colortext::WinColor>()));
    if (!c) {
        setCurrentIndex(previous_);
        return;
    }
    setCustom(colortext::fromQColor(*c));
    previous_ = kCustom;
    Q_EMIT picked();
}

} // namespace kalvenor
