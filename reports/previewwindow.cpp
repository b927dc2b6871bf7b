#include "reports/previewwindow.h"

#include "reports/pageview.h"
#include "reports/progress.h"
#include "resources/icons.h"
#include "ui/outputfile.h"
#include "ui/ui.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kalvenor {

namespace {

// A run of pages of a document, for printing part of it.
class PageRange final : public engine::Document {
public:
    PageRange(const engine::Document& document, int first, int count)
        : document_(document), first_(first), count_(count)
    {}
    int pageCount() const override { return count_; }
    engine::Page page(int index) const override { return document_.page(first_ + index); }

private:
    const engine::Document& document_;
    int first_, count_;
};

} // namespace

PreviewWindow::PreviewWindow(const engine::Document& document, const PreviewOptions& options,
                             QWidget* parent)
    : QDialog(parent), document_(document), options_(options)
{
    setObjectName(u"preview"_s);
    setWindowTitle(options.title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    build();
    layOut();
    // An empty report has nothing to print, save or go to.
    const bool empty = pages_->pageCount() == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{print_, savePdf_, pageNumber_})
        w->setEnabled(!empty);

    connectSignals();

    if (options.fitPage)
        pages_->setZoom(PageView::Zoom::FitPage);
    else
        pages_->setZoom(PageView::Zoom::Custom, 1.0);
    pageShown(pages_->currentPage());
    zoomShown();

    if (options.maximised) {
        setWindowState(Qt::WindowMaximized);
    } else {
        const QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        resize(area.size() * 0.8);
        move(area.center() - rect().center());
    }
}

// The page view and every tool, each with its name, text, tip and icon.
void PreviewWindow::build()
{
    pages_ = new PageView(document_, this);
    QStyle* s = style();

    print_ = tool(u"print"_s, u"&Tlačiť..."_s, u"Vytlačiť zostavu (Ctrl+P)"_s);
    print_->setIcon(icons::imageList1(7));
    savePdf_ =
        tool(u"savePdf"_s, u"&Uložiť do PDF..."_s, u"Uložiť zostavu do súboru PDF (Ctrl+S)"_s);
    savePdf_->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));

    firstPage_ = tool(u"firstPage"_s, u"Prvá strana"_s, u"Prvá strana (Ctrl+Home)"_s);
    firstPage_->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    previousPage_ =
        tool(u"previousPage"_s, u"Predchádzajúca strana"_s, u"Predchádzajúca strana (Page Up)"_s);
    previousPage_->setIcon(s->standardIcon(QStyle::SP_MediaSeekBackward));
    pageLabel_ = ui::label(this, u"pageLabel"_s, u"&Strana"_s);
    pageNumber_ = new QSpinBox(this);
    pageNumber_->setObjectName(u"pageNumber"_s);
    pageNumber_->setRange(pages_->pageCount() > 0 ? 1 : 0, std::max(0, pages_->pageCount()));
    pageNumber_->setKeyboardTracking(false);
    pageNumber_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageNumber_->setAlignment(Qt::AlignRight);
    pageNumber_->setMinimumWidth(48);
    pageNumber_->setToolTip(u"Číslo strany; Enter na ňu prejde"_s);
    ui::labelFor(pageLabel_, pageNumber_);
    pageCount_ = ui::label(this, u"pageCount"_s, u"z %1"_s.arg(pages_->pageCount()));
    nextPage_ = tool(u"nextPage"_s, u"Nasledujúca strana"_s, u"Nasledujúca strana (Page Down)"_s);
    nextPage_->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    lastPage_ = tool(u"lastPage"_s, u"Posledná strana"_s, u"Posledná strana (Ctrl+End)"_s);
    lastPage_->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    for (QToolButton* b : {firstPage_, previousPage_, nextPage_, lastPage_})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);

    fitPage_ = tool(u"fitPage"_s, u"&Celá strana"_s, u"Celá strana v okne"_s);
    fitWidth_ = tool(u"fitWidth"_s, u"&Na šírku"_s, u"Strana na celú šírku okna"_s);
    actualSize_ = tool(u"actualSize"_s, u"100 %"_s, u"Skutočná veľkosť"_s);
    for (QToolButton* b : {fitPage_, fitWidth_, actualSize_}) {
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    zoomOut_ = tool(u"zoomOut"_s, u"−"_s, u"Zmenšiť (Ctrl+-)"_s);
    zoomOut_->setAccessibleName(u"Zmenšiť"_s);
    zoom_ = ui::label(this, u"zoom"_s, QString());
    zoom_->setAlignment(Qt::AlignCenter);
    zoom_->setMinimumWidth(48);
    zoom_->setAccessibleName(u"Mierka"_s);
    zoomIn_ = tool(u"zoomIn"_s, u"+"_s, u"Zväčšiť (Ctrl++)"_s);
    zoomIn_->setAccessibleName(u"Zväčšiť"_s);
    for (QToolButton* b : {zoomOut_, zoomIn_}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(24);
    }
    close_ = tool(u"close"_s, u"&Zavrieť"_s, u"Zavrieť náhľad (Esc)"_s);
    close_->setIcon(icons::imageList1(1));
}

// The tool bar above the pages, and the tab order along it.
void PreviewWindow::layOut()
{
    // A tool bar: in a narrow window what does not fit goes behind its "»".
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"toolbar"_s);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setIconSize(QSize(16, 16)); // the program's own icons are drawn for 16 pixels
    for (QWidget* w : std::initializer_list<QWidget*>{print_, savePdf_})
        bar->addWidget(w);
    bar->addSeparator();
    for (QWidget* w : std::initializer_list<QWidget*>{
             firstPage_, previousPage_, pageLabel_, pageNumber_, pageCount_, nextPage_, lastPage_})
        bar->addWidget(w);
    bar->addSeparator();
    for (QWidget* w : std::initializer_list<QWidget*>{fitPage_, fitWidth_, actualSize_, zoomOut_,
                                                      zoom_, zoomIn_})
        bar->addWidget(w);
    auto* space = new QWidget(bar);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(space);
    bar->addWidget(close_);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(bar);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    top->addWidget(rule);
    top->addWidget(pages_, 1);

    QWidget* order[] = {pages_,      print_,    savePdf_,  firstPage_, previousPage_,
                        pageNumber_, nextPage_, lastPage_, fitPage_,   fitWidth_,
                        actualSize_, zoomOut_,  zoomIn_,   close_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The tools' clicks and keys, and what the page view reports back.
void PreviewWindow::connectSignals()
{
    ui::on(print_, &QToolButton::clicked, this, &PreviewWindow::print);
    ui::on(savePdf_, &QToolButton::clicked, this, &PreviewWindow::savePdf);
    ui::on(firstPage_, &QToolButton::clicked, this, [this] { pages_->goToPage(0); });
    ui::on(previousPage_, &QToolButton::clicked, this,
           [this] { pages_->goToPage(pages_->currentPage() - 1); });
    ui::on(nextPage_, &QToolButton::clicked, this,
           [this] { pages_->goToPage(pages_->currentPage() + 1); });
    ui::on(lastPage_, &QToolButton::clicked, this,
           [this] { pages_->goToPage(pages_->pageCount() - 1); });
    ui::on(pageNumber_, &QSpinBox::valueChanged, this, &PreviewWindow::pageNumberEntered);
    ui::on(fitPage_, &QToolButton::clicked, this,
           [this] { pages_->setZoom(PageView::Zoom::FitPage); });
    ui::on(fitWidth_, &QToolButton::clicked, this,
           [this] { pages_->setZoom(PageView::Zoom::FitWidth); });
    ui::on(actualSize_, &QToolButton::clicked, this,
           [this] { pages_->setZoom(PageView::Zoom::Custom, 1.0); });
    ui::on(zoomOut_, &QToolButton::clicked, this, [this] { pages_->zoomOut(); });
    ui::on(zoomIn_, &QToolButton::clicked, this, [this] { pages_->zoomIn(); });
    connect(close_, &QToolButton::clicked, this, &QDialog::reject);
    ui::on(pages_, &PageView::currentPageChanged, this, &PreviewWindow::pageShown);
    ui::on(pages_, &PageView::zoomChanged, this, &PreviewWindow::zoomShown);

    // The page keys work wherever the focus is.
    const std::pair<QKeySequence, QToolButton*> keys[] = {
        {QKeySequence(Qt::Key_PageUp), previousPage_},
        {QKeySequence(Qt::Key_PageDown), nextPage_},
        {QKeySequence(Qt::CTRL | Qt::Key_Home), firstPage_},
        {QKeySequence(Qt::CTRL | Qt::Key_End), lastPage_},
        {QKeySequence::Print, print_},
        {QKeySequence::Save, savePdf_},
        {QKeySequence::ZoomIn, zoomIn_},
        {QKeySequence::ZoomOut, zoomOut_},
    };
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(key, this);
        QToolButton* b = button;
        ui::on(shortcut, &QShortcut::activated, this, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    ui::buttonKeys(this);
}

QToolButton* PreviewWindow::tool(const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    pages_->setFocus();
}

void PreviewWindow::pageShown(int index)
{
    const int count = pages_->pageCount();
    {
        const QSignalBlocker quiet(pageNumber_);
        pageNumber_->setValue(count > 0 ? index + 1 : 0);
    }
    firstPage_->setEnabled(index > 0);
    previousPage_->setEnabled(index > 0);
    nextPage_->setEnabled(index + 1 < count);
    lastPage_->setEnabled(index + 1 < count);
}

void PreviewWindow::zoomShown()
{
    const PageView::Zoom mode = pages_->zoomMode();
    const double factor = pages_->zoomFactor();
    fitPage_->setChecked(mode == PageView::Zoom::FitPage);
    fitWidth_->setChecked(mode == PageView::Zoom::FitWidth);
    actualSize_->setChecked(mode == PageView::Zoom::Custom && std::abs(factor - 1.0) < 0.005);
    zoom_->setText(u"%1 %"_s.arg(std::lround(factor * 100)));
}

void PreviewWindow::pageNumberEntered()
{
    pages_->goToPage(pageNumber_->value() - 1);
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, options_.printerName, options_.jobTitle);
    const int count = document_.pageCount();
    if (!ui::printDialog(this, printer, count))
        return;
    int first = 0, last = count - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        first = std::clamp(printer.fromPage(), 1, count) - 1;
        last = std::clamp(printer.toPage(), first + 1, count) - 1;
        break;
    case QPrinter::CurrentPage:
        first = last = pages_->currentPage();
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    kalvenor::print(PageRange(document_, first, last - first + 1), printer, this);
}

void PreviewWindow::savePdf()
{
    const QString name = chooseOutputFile(this, u"Súbor PDF (*.pdf)"_s, u".pdf"_s, pdfName_);
    if (name.isEmpty())
        return;
    writePdf(document_, name, options_.jobTitle, this);
}

} // namespace kalvenor
