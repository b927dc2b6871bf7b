/*
 * Shared widget helpers: dialog set-up, factories that create named controls, and keyboard
 * behaviour through event filters. One filter per window makes Enter click focused buttons, and
 * another swallows a bare Escape. Accessible names come from label texts or object names. The
 * breeder combo box is filled and widened so its list shows whole captions.
 */
#include "ui/widgets.h"

#include "resources/icons.h"
#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace kalvenor::ui {

namespace {

// Both the main Return key and the keypad Enter count.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Enter on a focused push button clicks it, as Space does.
class EnterClicks : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isEnter(event)) {
            // The cast relies on buttonKeys installing this filter only on push and tool buttons.
            auto* b = static_cast<QAbstractButton*>(watched);
            // A disabled or hidden button lets the key go on as usual.
            if (b->isEnabled() && b->isVisible()) {
                b->click();
                // Consuming the key keeps the window from treating Enter as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

class NoEscape : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a bare Escape is swallowed, so Shift+Escape still passes.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QString withoutMnemonic(QString caption)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // After a removal the next character moves to index i and the loop then steps past it, so
        // "&Meno" becomes "Meno" and an escaped ampersand stays.
        if (caption[i] == u'&')
            caption.remove(i, 1); // "&&" keeps one
    }
    return caption;
}

} // namespace

void initDialog(QDialog* dialog, const QString& objectName, const QString& caption, bool white)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    // With only the title and close-button hints, the window has no minimize or maximize buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    if (white)
        whiteBackground(dialog);
}

void whiteBackground(QWidget* window)
{
    // Without auto-fill, a child widget does not paint its Window colour.
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window->setPalette(pal);
}

void buttonKeys(QWidget* window)
{
    // One filter per window, found again by its name when buttons were added.
    const QString name = u"kalvenorEnterClicks"_s;
    // The filter is a direct child of the window, so it is looked up only among direct children.
    QObject* filter = window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new EnterClicks(window);
        filter->setObjectName(name);
    }
    // The search is recursive, so buttons inside nested widgets get the filter too.
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        // Neither flag is left on, so Enter in a field presses no button by itself.
        b->setAutoDefault(false);
        b->setDefault(false);
        // Removing first keeps a single installation per button when buttonKeys runs again after
        // buttons are added.
        b->removeEventFilter(filter);
        b->installEventFilter(filter);
    }
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        b->removeEventFilter(filter);
        b->installEventFilter(filter);
    }
}

void escapeDoesNothing(QDialog* dialog)
{
    dialog->installEventFilter(new NoEscape(dialog));
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Zero or a negative length keeps QLineEdit's own limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int icon)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (icon >= 0)
        b->setIcon(icons::imageList1(icon));
    return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

void labelFor(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    // Before the name: setting it creates and caches the field's accessible interface.
    if (auto* combo = qobject_cast<QComboBox*>(field))
        nameByLabel(combo);
    // The accessible name is the label text without its mnemonic ampersands.
    field->setAccessibleName(withoutMnemonic(label->text()));
}

void nameForAccessibility(QWidget* control)
{
    // The objectName becomes the accessible name as it stands.
    control->setAccessibleName(control->objectName());
}

void fillBreeders(QComboBox* combo, const QList<chosenbreeder::Choice>& choices,
                  const QList<Entry>& first)
{
    combo->clear();
    // Each item's data is the entry's tag or the breeder's id, both in the same role.
    for (const Entry& e : first)
        combo->addItem(e.caption, e.tag);
    for (const chosenbreeder::Choice& b : choices)
        combo->addItem(b.caption, b.id);
    // An index of -1 leaves the field with no entry chosen.
    combo->setCurrentIndex(-1);
    // The list may show whole captions even when the field is narrower.
    QAbstractItemView* view = combo->view();
    // The widest caption plus a scrollbar's width keeps the scrollbar from covering text when the
    // list scrolls.
    view->setMinimumWidth(view->sizeHintForColumn(0) +
                          view->verticalScrollBar()->sizeHint().width());
}

} // namespace kalvenor::ui
