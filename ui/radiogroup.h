#pragma once

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

namespace kalvenor::ui {

// A captioned group of radio items chosen by index, as one control: the
// items are named after the group with their index ("RadioGroup1_0").
// Index -1 selects no item.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(QWidget* parent, const QString& name, const QString& caption,
               const QStringList& items);

    int index() const;
    void setIndex(int index);
    QRadioButton* item(int index) const { return items_.at(index); }
    int count() const { return int(items_.size()); }

Q_SIGNALS:
    // The user chose an item (a click, or the arrow keys).
    void itemChosen(int index);

private:
    QButtonGroup* group_;
    QList<QRadioButton*> items_;
};

} // namespace kalvenor::ui
