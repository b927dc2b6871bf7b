#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace kalvenor::ui {

namespace {

const char* const kNamedByLabel = "kalvenorNamedByLabel";

// Stock Qt names a combo box on Linux by its current text; this one keeps the
// label's name and otherwise shows what the stock one shows: the list of entries
// as its first child and, when editable, the text field as its second.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return combo()->accessibleName();
        case QAccessible::Value:
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // An editable list reads and takes text as its text field does.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if ((type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface) &&
            combo()->isEditable()) {
            if (QAccessibleInterface* field =
                    QAccessible::queryAccessibleInterface(combo()->lineEdit()))
                return field->interface_cast(type);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return combo()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = combo()->isEditable();
        s.expandable = true;
        return s;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo && combo->property(kNamedByLabel).toBool())
        return new NamedComboBox(combo);
    return nullptr;
}

// The entries' list child tells the current entry as its selected row, which the
// combo box itself only sets while its popup is open.
void selectCurrent(QComboBox* combo)
{
    QItemSelectionModel* selection = combo->view()->selectionModel();
    if (!selection)
        return;
    const QModelIndex current =
        combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
}

} // namespace

void nameByLabel(QComboBox* combo)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    combo->setProperty(kNamedByLabel, true);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo] { selectCurrent(combo); });
    selectCurrent(combo);
}

} // namespace kalvenor::ui
