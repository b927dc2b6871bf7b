/*
 * These helpers keep text fields within code page 1250 and colour a field while it has the focus.
 * A validator rejects any input in which cp1250::firstForeign finds a character. Memo filters
 * typed keys, input-method text and pasted data with the same test. A focus filter sets the
 * field's Base colour on entry and takes it back on exit. memoText and setMemoText convert between
 * the memo's line breaks and the program's text.
 */
#include "ui/textfield.h"

#include "data/cp1250.h"
#include "data/sql.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace kalvenor::textfield {

namespace {

class Cp1250Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Returning Invalid, not Intermediate, makes the edit refuse the change outright, so one
        // foreign character in a paste rejects the whole paste.
        return cp1250::firstForeign(input).isNull() ? Acceptable : Invalid;
    }
};

bool foreign(const QString& text)
{
    return !cp1250::firstForeign(text).isNull();
}

// Colours its field on focus-enter and restores it on focus-exit.
class FocusHighlight : public QObject {
public:
    // The field is the filter's parent, so the filter is deleted with the field.
    explicit FocusHighlight(QWidget* field) : QObject(field), field_(field) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == field_) {
            switch (event->type()) {
            case QEvent::FocusIn:
                EditEnter();
                break;
            case QEvent::FocusOut: {
                // A dropped-down list or another window takes the focus only for a
                // while; the field stays the window's current control.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                    EditExit();
                break;
            }
            case QEvent::Hide: // a window reopened later starts uncoloured
                EditExit();
                break;
            default:
                break;
            }
        }
        // The filter never consumes an event, so the field still handles its own focus and hide
        // events.
        return QObject::eventFilter(watched, event);
    }

private:
    void EditEnter()
    {
        QPalette p = field_->palette();
        p.setColor(QPalette::Base, kHighlight);
        field_->setPalette(p);
    }
    void EditExit()
    {
        QPalette p = field_->palette();
        const QWidget* parent = field_->parentWidget();
        // The colour taken back is the parent's Base colour, not the field's earlier one. Without
        // a parent, the application palette for the field's class is used.
        p.setColor(QPalette::Base, parent ? parent->palette().color(QPalette::Base)
                                          : QApplication::palette(field_).color(QPalette::Base));
        field_->setPalette(p);
    }

    QWidget* field_;
};

} // namespace

void refuseForeignCharacters(QLineEdit* edit)
{
    edit->setValidator(new Cp1250Validator(edit));
}

void refuseForeignCharacters(QComboBox* combo)
{
    combo->setValidator(new Cp1250Validator(combo));
}

void starsForPassword(QLineEdit* edit)
{
    // 42 is the character code of '*'.
    edit->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
}

void highlightOnFocus(QWidget* field)
{
    field->installEventFilter(new FocusHighlight(field));
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {}

void Memo::keyPressEvent(QKeyEvent* event)
{
    if (foreign(event->text())) {
        // Accepting the event also stops the key from reaching the parent widgets.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent* event)
{
    if (foreign(event->commitString()) || foreign(event->preeditString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void Memo::insertFromMimeData(const QMimeData* source)
{
    // A drop or paste with any foreign character is ignored as a whole. A null source goes on to
    // the base class.
    if (source && foreign(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

QString memoText(const QPlainTextEdit* memo)
{
    // The raw text keeps non-breaking spaces that toPlainText() would turn into blanks.
    QString text = memo->document()->toRawText();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // frame markers
        case 0xFDD1:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return joinLines(text.split(u'\n'));
}

void setMemoText(QPlainTextEdit* memo, const QString& text)
{
    // The memo breaks lines at a CR as well, so CR LF would give two breaks.
    QString lines = text;
    // For example, "a\r\nb" becomes "a\nb", which shows one break, not two.
    lines.replace(u"\r\n"_s, u"\n"_s);
    memo->setPlainText(lines);
}

} // namespace kalvenor::textfield
