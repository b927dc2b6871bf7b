#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kalvenor {

// The About box: product, version of the running program, developer and a
// link that starts an e-mail to the developer.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent);

    static QString developerName();
    static QString developerAddress();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Label7Click();

    QLabel* Label5;
    QLabel* Label7;
    QPushButton* BitBtn1;
};

} // namespace kalvenor
