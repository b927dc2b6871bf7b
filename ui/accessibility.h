#pragma once

class QComboBox;

namespace kalvenor::ui {

// Assistive technology names the drop-down list by its accessible name (its
// label's caption), reads its entries as a list child whose selected row is the
// current entry and, when editable, its text. On some platforms a combo box is
// otherwise named by its current text, so an editable list lost its label's
// name as soon as it held text.
void nameByLabel(QComboBox* combo);

} // namespace kalvenor::ui
