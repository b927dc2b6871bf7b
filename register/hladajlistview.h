#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTableView;

namespace kalvenor {

// The quick-search popup: selects the first row whose cell in the search
// column begins with the typed text. Not modal; hidden between uses.
class THladaj_listview : public QWidget {
    Q_OBJECT
public:
    explicit THladaj_listview(QWidget* parent);

    // Shows the popup over the list, ready for typing.
    void hladaj(QTableView* list, int column);

    // The first row matching the text in the column of any list; -1 if none.
    static int search(QTableView* list, int column, const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Edit1Change();

    QLineEdit* Edit1;

    QPointer<QTableView> list_;
    int column_ = 1;
};

} // namespace kalvenor
