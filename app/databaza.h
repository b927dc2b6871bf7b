#pragma once

#include "data/connection.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvenor {

// The database settings dialog; owns the one shared connection.
class Tdatabaza : public QDialog {
    Q_OBJECT
public:
    explicit Tdatabaza(QWidget* parent);
    ~Tdatabaza() override;

    // Reads the settings and connects.
    void FormCreate();
    // (Re)connects with the four fields; sets connectFailed.
    void spoj();

    static QByteArray Encrypt(const QString& text, quint16 key);
    static QString Decrypt(const QByteArray& scrambled, quint16 key);

    // One audit record of the logged-in user.
    void zapis(const QString& akcia);

    Connection ZConnection1;

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QCheckBox* CheckBox2;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readSettings();
    void BitBtn1Click();
};

} // namespace kalvenor
