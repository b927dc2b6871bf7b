#include "support/widgettree.h"

#include "register/pictureview.h"
#include "support/golden.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace kalvenor::test {

namespace {

constexpr int kNoLimit = QWIDGETSIZE_MAX;
constexpr int kDefaultMaxLength = 32767;

QString quoted(const QString& text)
{
    QString out = u"\""_s;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\x%1"_s.arg(int(c.unicode()), 2, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString quotedList(const QStringList& items)
{
    QStringList q;
    for (const QString& s : items)
        q << quoted(s);
    return u'[' + q.join(u", "_s) + u']';
}

template <class Enum> QString enumKey(Enum value)
{
    const QMetaEnum e = QMetaEnum::fromType<Enum>();
    const char* key = e.valueToKey(int(value));
    return key ? QString::fromLatin1(key) : QString::number(int(value));
}

QString nameOf(const QWidget* w)
{
    if (!w)
        return u"(none)"_s;
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString flagsText(Qt::WindowFlags flags)
{
    static const std::pair<Qt::WindowType, const char16_t*> types[] = {
        {Qt::Window, u"Window"},   {Qt::Dialog, u"Dialog"},
        {Qt::Sheet, u"Sheet"},     {Qt::Drawer, u"Drawer"},
        {Qt::Popup, u"Popup"},     {Qt::Tool, u"Tool"},
        {Qt::ToolTip, u"ToolTip"}, {Qt::SplashScreen, u"SplashScreen"},
    };
    static const std::pair<Qt::WindowType, const char16_t*> hints[] = {
        {Qt::MSWindowsFixedSizeDialogHint, u"FixedSizeDialog"},
        {Qt::CustomizeWindowHint, u"Customize"},
        {Qt::WindowTitleHint, u"Title"},
        {Qt::WindowSystemMenuHint, u"SystemMenu"},
        {Qt::WindowMinimizeButtonHint, u"Min"},
        {Qt::WindowMaximizeButtonHint, u"Max"},
        {Qt::WindowCloseButtonHint, u"Close"},
        {Qt::WindowContextHelpButtonHint, u"Help"},
        {Qt::WindowStaysOnTopHint, u"StaysOnTop"},
        {Qt::FramelessWindowHint, u"Frameless"},
    };
    QStringList parts;
    const Qt::WindowType type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    for (const auto& [t, name] : types) {
        if (t == type)
            parts << QString::fromUtf16(name);
    }
    for (const auto& [h, name] : hints) {
        if (flags.testFlag(h))
            parts << QString::fromUtf16(name);
    }
    return parts.join(u'|');
}

// One size limit as "min=WxH", "minWidth=W" or "minHeight=H"; nothing when unset.
void addSize(QStringList& parts, const QString& what, QSize size, QSize unset)
{
    const bool w = size.width() != unset.width();
    const bool h = size.height() != unset.height();
    if (w && h)
        parts << u"%1=%2x%3"_s.arg(what).arg(size.width()).arg(size.height());
    else if (w)
        parts << u"%1Width=%2"_s.arg(what).arg(size.width());
    else if (h)
        parts << u"%1Height=%2"_s.arg(what).arg(size.height());
}

// Limits the code set; a window's limits that its layout derives from the
// fonts are left out, so the dump does not depend on them.
void addLimits(QStringList& parts, const QWidget* w)
{
    QSize min = w->minimumSize();
    QSize max = w->maximumSize();
    if (w->isWindow() && w->layout()) {
        const QLayout* l = w->layout();
        switch (l->sizeConstraint()) {
        case QLayout::SetFixedSize:
            parts << u"size=fixedByLayout"_s;
            return;
        case QLayout::SetMaximumSize:
            max = QSize(kNoLimit, kNoLimit);
            break;
        case QLayout::SetMinAndMaxSize:
            max = QSize(kNoLimit, kNoLimit);
            [[fallthrough]];
        case QLayout::SetDefaultConstraint:
        case QLayout::SetMinimumSize: {
            const QSize derived = l->totalMinimumSize();
            if (min.width() == derived.width())
                min.setWidth(0);
            if (min.height() == derived.height())
                min.setHeight(0);
            break;
        }
        case QLayout::SetNoConstraint:
            break;
        }
    }
    if (min.width() == max.width() && min.width() > 0) {
        if (min.height() == max.height() && min.height() > 0) {
            parts << u"fixed=%1x%2"_s.arg(min.width()).arg(min.height());
            return;
        }
        parts << u"fixedWidth=%1"_s.arg(min.width());
        min.setWidth(0);
        max.setWidth(kNoLimit);
    } else if (min.height() == max.height() && min.height() > 0) {
        parts << u"fixedHeight=%1"_s.arg(min.height());
        min.setHeight(0);
        max.setHeight(kNoLimit);
    }
    addSize(parts, u"min"_s, min, QSize(0, 0));
    addSize(parts, u"max"_s, max, QSize(kNoLimit, kNoLimit));
}

// Colours the code gave the widget itself (the focus highlight of a field's
// base colour changes with the focus and is not part of the layout).
void addLooks(QStringList& parts, const QWidget* w)
{
    const QWidget* parent = w->isWindow() ? nullptr : w->parentWidget();
    if (w->font().bold() && !(parent && parent->font().bold()))
        parts << u"bold"_s;
    if (w->testAttribute(Qt::WA_SetFont) && w->font().pixelSize() > 0)
        parts << u"pixelSize=%1"_s.arg(w->font().pixelSize());
    // A style sheet's colours show in the sheet itself.
    if (w->testAttribute(Qt::WA_SetPalette) && w->styleSheet().isEmpty()) {
        const QPalette ref = parent ? parent->palette() : QApplication::palette(w);
        static const std::pair<QPalette::ColorRole, const char16_t*> roles[] = {
            {QPalette::Window, u"window"},   {QPalette::WindowText, u"windowText"},
            {QPalette::Button, u"button"},   {QPalette::ButtonText, u"buttonText"},
            {QPalette::Text, u"textColour"},
        };
        for (const auto& [role, name] : roles) {
            const QColor c = w->palette().color(QPalette::Active, role);
            if (c != ref.color(QPalette::Active, role))
                parts << QString::fromUtf16(name) + u'=' + c.name();
        }
    }
    if (!w->styleSheet().isEmpty())
        parts << u"style="_s + quoted(w->styleSheet());
}

void addLineEdit(QStringList& parts, const QLineEdit* e)
{
    const bool secret = e->echoMode() != QLineEdit::Normal;
    parts << u"text="_s + quoted(secret ? QString(e->text().size(), u'*') : e->text());
    if (e->maxLength() != kDefaultMaxLength)
        parts << u"maxLength=%1"_s.arg(e->maxLength());
    if (secret)
        parts << u"echo="_s + enumKey(e->echoMode());
    if (e->isReadOnly())
        parts << u"readOnly"_s;
    if (!e->placeholderText().isEmpty())
        parts << u"placeholder="_s + quoted(e->placeholderText());
    if (!e->hasFrame())
        parts << u"frameless"_s;
    if (e->validator())
        parts << u"validator"_s;
}

void addComboBox(QStringList& parts, const QComboBox* c)
{
    if (c->isEditable()) {
        parts << u"editable"_s << u"text="_s + quoted(c->currentText());
        if (const QLineEdit* e = c->lineEdit(); e && e->maxLength() != kDefaultMaxLength)
            parts << u"maxLength=%1"_s.arg(e->maxLength());
        if (c->insertPolicy() != QComboBox::InsertAtBottom)
            parts << u"insert="_s + enumKey(c->insertPolicy());
        if (c->validator())
            parts << u"validator"_s;
    }
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    parts << u"items="_s + quotedList(items) << u"current=%1"_s.arg(c->currentIndex());
    if (c->maxVisibleItems() != 10)
        parts << u"visibleItems=%1"_s.arg(c->maxVisibleItems());
}

void addItemView(QStringList& parts, const QAbstractItemView* v)
{
    const QAbstractItemModel* m = v->model();
    if (!m)
        return;
    QStringList columns;
    for (int i = 0; i < m->columnCount(); ++i)
        columns << m->headerData(i, Qt::Horizontal).toString();
    parts << u"columns="_s + quotedList(columns) << u"rows=%1"_s.arg(m->rowCount());
    parts << u"selection="_s + enumKey(v->selectionBehavior()) + u'/' + enumKey(v->selectionMode());
    if (v->editTriggers() == QAbstractItemView::NoEditTriggers)
        parts << u"noEdit"_s;
}

QString describe(const QWidget* w, bool tabPage)
{
    QStringList parts;
    parts << QString::fromLatin1(w->metaObject()->className()) +
                 (w->objectName().isEmpty() ? QString() : u'#' + w->objectName());
    if (w->isWindow()) {
        parts << u"title="_s + quoted(w->windowTitle());
        parts << u"flags="_s + flagsText(w->windowFlags());
    } else if (const auto* mw = qobject_cast<const QMainWindow*>(w->parentWidget());
               mw && mw->centralWidget() == w) {
        parts << u"central"_s;
    }
    if (!tabPage && !w->isWindow() && w->isHidden() &&
        w->testAttribute(Qt::WA_WState_ExplicitShowHide))
        parts << u"hidden"_s;
    if (w->isWindow() ? !w->isEnabled() : !w->isEnabledTo(w->parentWidget()))
        parts << u"disabled"_s;

    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        parts << u"text="_s + quoted(l->text());
        if (!l->pixmap().isNull())
            parts << u"pixmap"_s;
        if (l->buddy())
            parts << u"buddy="_s + nameOf(l->buddy());
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        parts << u"text="_s + quoted(b->text());
        if (!b->icon().isNull())
            parts << u"icon"_s;
        if (b->isCheckable())
            parts << (b->isChecked() ? u"checked"_s : u"unchecked"_s);
        if (const auto* p = qobject_cast<const QPushButton*>(w); p && p->isDefault())
            parts << u"default"_s;
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        addLineEdit(parts, e);
    } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        addComboBox(parts, c);
    } else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
        parts << u"text="_s + quoted(p->toPlainText());
        if (p->isReadOnly())
            parts << u"readOnly"_s;
    } else if (const auto* t = qobject_cast<const QTextEdit*>(w)) {
        parts << u"text="_s + quoted(t->toPlainText());
        if (t->isReadOnly())
            parts << u"readOnly"_s;
    } else if (const auto* tw = qobject_cast<const QTabWidget*>(w)) {
        QStringList tabs;
        for (int i = 0; i < tw->count(); ++i)
            tabs << tw->tabText(i);
        parts << u"tabs="_s + quotedList(tabs) << u"current=%1"_s.arg(tw->currentIndex());
    } else if (const auto* v = qobject_cast<const QAbstractItemView*>(w)) {
        addItemView(parts, v);
    } else if (const auto* sb = qobject_cast<const QSpinBox*>(w)) {
        parts << u"value=%1 range=%2..%3"_s.arg(sb->value()).arg(sb->minimum()).arg(sb->maximum());
        if (const auto* inner = sb->findChild<const QLineEdit*>();
            inner && !inner->objectName().isEmpty())
            parts << u"edit="_s + inner->objectName();
    } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        parts << u"title="_s + quoted(g->title());
        if (g->isCheckable())
            parts << (g->isChecked() ? u"checked"_s : u"unchecked"_s);
    } else if (const auto* pv = qobject_cast<const PictureView*>(w)) {
        const QImage& pic = pv->image();
        parts << (pic.isNull() ? u"picture=none"_s
                               : u"picture=%1x%2"_s.arg(pic.width()).arg(pic.height()));
    }

    addLimits(parts, w);
    if (!w->accessibleName().isEmpty())
        parts << u"accessible="_s + quoted(w->accessibleName());
    if (!w->accessibleDescription().isEmpty())
        parts << u"description="_s + quoted(w->accessibleDescription());
    if (!w->toolTip().isEmpty())
        parts << u"tip="_s + quoted(w->toolTip());
    addLooks(parts, w);
    return parts.join(u' ');
}

QString describe(const QAction* a)
{
    QStringList parts;
    if (const QMenu* m = QMenu::menuInAction(a)) {
        parts << u"QMenu"_s + (m->objectName().isEmpty() ? QString() : u'#' + m->objectName());
        parts << u"title="_s + quoted(m->title());
        if (!a->objectName().isEmpty())
            parts << u"action="_s + a->objectName();
    } else {
        parts << u"QAction"_s + (a->objectName().isEmpty() ? QString() : u'#' + a->objectName());
        parts << u"text="_s + quoted(a->text());
    }
    if (!a->isVisible())
        parts << u"hidden"_s;
    if (!a->isEnabled())
        parts << u"disabled"_s;
    if (a->isCheckable())
        parts << (a->isChecked() ? u"checked"_s : u"unchecked"_s);
    if (!a->shortcut().isEmpty())
        parts << u"shortcut="_s + a->shortcut().toString(QKeySequence::PortableText);
    if (!a->icon().isNull())
        parts << u"icon"_s;
    return parts.join(u' ');
}

// Children that Qt makes for its own controls: the parent's line already
// says what they show (a scroll area's own widget is dumped on its own).
bool isQtHelper(const QWidget* parent, const QWidget* child)
{
    if (child->objectName().startsWith(u"qt_"_s))
        return true;
    return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QLineEdit*>(parent) ||
           qobject_cast<const QAbstractSpinBox*>(parent) ||
           qobject_cast<const QAbstractScrollArea*>(parent) ||
           qobject_cast<const QTabWidget*>(parent);
}

void dumpActions(QStringList& out, const QWidget* w, int depth)
{
    for (const QAction* a : w->actions()) {
        if (a->isSeparator()) {
            out << QString(depth * 2, u' ') + u"---"_s;
            continue;
        }
        out << QString(depth * 2, u' ') + describe(a);
        if (const QMenu* m = QMenu::menuInAction(a))
            dumpActions(out, m, depth + 1);
    }
}

void dump(QStringList& out, const QWidget* w, int depth, bool tabPage = false)
{
    out << QString(depth * 2, u' ') + describe(w, tabPage);
    if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w))
        dumpActions(out, w, depth + 1);
    if (const auto* tw = qobject_cast<const QTabWidget*>(w)) {
        // The pages in tab order, without the tab bar and the page stack.
        for (int i = 0; i < tw->count(); ++i)
            dump(out, tw->widget(i), depth + 1, true);
    }
    if (const auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget())
        dump(out, area->widget(), depth + 1);
    for (const QObject* o : w->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        // Windows a window owns (menus, popups, other screens) are dumped on their own.
        if (!child || child->isWindow() || isQtHelper(w, child))
            continue;
        dump(out, child, depth + 1);
    }
}

} // namespace

QString widgetTree(const QWidget* window)
{
    QStringList out;
    if (window)
        dump(out, window, 0);
    return out.join(u'\n') + u'\n';
}

void expectTree(const QWidget* window, const QString& goldenName)
{
    expectGolden(widgetTree(window).toUtf8(), goldenName + u".txt"_s, Golden::Text);
}

} // namespace kalvenor::test
