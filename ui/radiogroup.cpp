#include "ui/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor::ui {

RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& caption,
                       const QStringList& items)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(name + u'_' + QString::number(i));
        group_->addButton(b, i);
        layout->addWidget(b);
        items_.append(b);
        // Arrow keys check an item without a click; either way it was chosen.
        connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Q_EMIT itemChosen(i);
        });
    }
}

int RadioGroup::index() const
{
    return group_->checkedId();
}

void RadioGroup::setIndex(int index)
{
    const QSignalBlocker block(this);
    if (index >= 0 && index < items_.size()) {
        items_[index]->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its checked item.
    group_->setExclusive(false);
    for (QRadioButton* b : items_)
        b->setChecked(false);
    group_->setExclusive(true);
}

} // namespace kalvenor::ui
