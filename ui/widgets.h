#pragma once

#include "data/chosenbreeder.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kalvenor::ui {

// A fixed-size dialog with a title and a close box; white when asked.
void initDialog(QDialog* dialog, const QString& objectName, const QString& caption, bool white);
void whiteBackground(QWidget* window);

// Keys of a window as on the program's own platform: Enter and Space press a
// focused push button (or tool button); Enter presses no default button by itself (each
// window says what Enter does in its fields). Call it once the buttons exist.
void buttonKeys(QWidget* window);
// Escape does nothing in a dialog that names no cancel button.
void escapeDoesNothing(QDialog* dialog);

// Field factories: each control gets its name as objectName.
QLabel* label(QWidget* parent, const QString& name, const QString& caption);
QLineEdit* edit(QWidget* parent, const QString& name, int maxLength = 0);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int icon = -1);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption);
// The label names its field, also for assistive technology (a combo box's
// own name would otherwise become its current text).
void labelFor(QLabel* label, QWidget* field);
// A control without a label is named for assistive technology by its name.
void nameForAccessibility(QWidget* control);

// The breeder choice list: `first` entries (caption, tag) and then one entry
// per breeder in the given order, tagged with its id; none chosen.
struct Entry {
    QString caption;
    int tag;
};
void fillBreeders(QComboBox* combo, const QList<chosenbreeder::Choice>& choices,
                  const QList<Entry>& first = {});

} // namespace kalvenor::ui
