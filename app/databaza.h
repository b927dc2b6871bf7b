#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvenor {

class Session;

// The database settings dialog: reads the stored settings, connects the
// session's shared connection at start-up and stores new settings for the
// next start.
class Tdatabaza : public QDialog {
    Q_OBJECT
public:
    Tdatabaza(Session& session, QWidget* parent);
    ~Tdatabaza() override;

    // Reads the settings and connects.
    void FormCreate();
    // (Re)connects with the fields; the session remembers a failure and why.
    void spoj();

    static QByteArray Encrypt(const QString& text, quint16 key);
    static QString Decrypt(const QByteArray& scrambled, quint16 key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readSettings();
    void BitBtn1Click();
    void BitBtn3Click();
    void tlsChanged();

    Session& session_;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QCheckBox *CheckBox2, *CheckBox3;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    // Why the connection at start-up failed; hidden when it did not.
    QLabel* Chyba;
};

} // namespace kalvenor
