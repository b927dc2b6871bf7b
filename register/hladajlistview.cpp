#include "register/hladajlistview.h"

#include "register/listmodel.h"
#include "ui/textfield.h"
#include "ui/ui.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvenor {

THladaj_listview::THladaj_listview(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"Hladaj_listview"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(pal);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setAccessibleName(u"Edit1"_s);
    Edit1->setMaxLength(20);
    Edit1->setFrame(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(19);
    Edit1->setFont(mono);
    Edit1->setStyleSheet(u"QLineEdit { background: rgb(211, 228, 248); border: none; }"_s);
    textfield::refuseForeignCharacters(Edit1);
    Edit1->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Edit1);
    resize(237, 41);
    setFixedSize(237, 41);
    setFocusProxy(Edit1);

    ui::on(Edit1, &QLineEdit::textChanged, this, &THladaj_listview::Edit1Change);
}

void THladaj_listview::hladaj(QTableView* list, int column)
{
    Edit1->clear();
    list_ = list;
    column_ = column;
    if (!list)
        return;
    setWindowTitle(list->model() ? list->model()->headerData(column, Qt::Horizontal).toString()
                                 : QString());
    // Shown before it is placed: only a shown window knows its outer height.
    // Nothing is drawn in between.
    if (!isVisible())
        show();
    // From the outer edges of the list's window, by the list's own offset in
    // its container (not in the window: title bar and menu do not count).
    const QRect outer = list->window()->frameGeometry();
    const QPoint offset = list->pos();
    move(outer.left() + offset.x() + 10,
         outer.top() + offset.y() + list->height() + frameGeometry().height() - 10);
    raise();
    activateWindow();
    Edit1->setFocus();
}

int THladaj_listview::search(QTableView* list, int column, const QString& text)
{
    QAbstractItemModel* model = list->model();
    if (!model)
        return -1;
    if (const auto* m = qobject_cast<const IndividualListModel*>(model))
        return m->findPrefix(column, text);
    const QString wanted = foldAsciiCase(text);
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString cell = model->index(r, column).data(Qt::DisplayRole).toString();
        if (foldAsciiCase(QStringView(cell).left(wanted.size())) == wanted)
            return r;
    }
    return -1;
}

void THladaj_listview::Edit1Change()
{
    if (!list_)
        return;
    const int r = search(list_, column_, Edit1->text());
    if (r < 0)
        return; // the selection stays as it was
    const QModelIndex index = list_->model()->index(r, std::max(column_, 0));
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

bool THladaj_listview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            hide();
            // The searched list's own double-click action.
            if (list_)
                Q_EMIT list_->doubleClicked(list_->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool THladaj_listview::event(QEvent* e)
{
    if (e->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QWidget::event(e);
}

void THladaj_listview::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A lowered frame around the client area.
    QPainter p(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.rect = rect();
    opt.lineWidth = 1;
    opt.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &opt, &p, this);
}

} // namespace kalvenor
