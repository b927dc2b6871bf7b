#pragma once

class QComboBox;

namespace kalvenor::ui {

// Assistive technology names the drop-down list by its accessible name (its
// label's caption) and reads what it holds as its value. On some platforms a
// combo box is otherwise named by its current text, so an editable list lost
// its label's name as soon as it held text.
void nameByLabel(QComboBox* combo);

} // namespace kalvenor::ui
