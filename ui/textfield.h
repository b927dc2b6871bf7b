#pragma once

#include <QPlainTextEdit>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kalvenor::textfield {

// The field takes only characters code page 1250 holds, as typed or pasted.
void refuseForeignCharacters(QLineEdit* edit);
// The same for the text of an editable drop-down list.
void refuseForeignCharacters(QComboBox* combo);
// A password field shows every character as "*".
void starsForPassword(QLineEdit* edit);

// An edit, editable drop-down list or memo turns light yellow while it has the
// focus and takes the window colour back when the focus moves to another
// control of its window (EditEnter, EditExit).
void highlightOnFocus(QWidget* field);
inline const QColor kHighlight{255, 255, 128};

// A multi-line memo that takes only characters code page 1250 holds, as
// typed, pasted or dropped.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The memo's lines joined with CR LF, every character as typed.
QString memoText(const QPlainTextEdit* memo);
// Shows a text whose lines are joined with CR LF (or LF) in the memo.
void setMemoText(QPlainTextEdit* memo, const QString& text);

} // namespace kalvenor::textfield
