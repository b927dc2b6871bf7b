#pragma once

#include "reports/engine/document.h"
#include "reports/preview.h"

#include <QDialog>

class QLabel;
class QSpinBox;
class QToolButton;

namespace kalvenor {

class PageView;

// The report preview: the pages, moving between them, zoom, printing and
// saving as PDF.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const engine::Document& document, const PreviewOptions& options, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void layOut();
    void connectSignals();
    QToolButton* tool(const QString& name, const QString& text, const QString& tip);
    void pageShown(int index);
    void zoomShown();
    void pageNumberEntered();
    void print();
    void savePdf();

    const engine::Document& document_;
    PreviewOptions options_;
    QString pdfName_; // the save picker's last name
    PageView* pages_;
    QToolButton *print_, *savePdf_, *firstPage_, *previousPage_, *nextPage_, *lastPage_;
    QToolButton *fitPage_, *fitWidth_, *actualSize_, *zoomOut_, *zoomIn_, *close_;
    QLabel *pageLabel_, *pageCount_, *zoom_;
    QSpinBox* pageNumber_;
};

} // namespace kalvenor
