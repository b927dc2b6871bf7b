#pragma once

class QLineEdit;

namespace kalvenor::textfield {

// The field takes only characters code page 1250 holds, as typed or pasted.
void refuseForeignCharacters(QLineEdit* edit);
// A password field shows every character as "*".
void starsForPassword(QLineEdit* edit);

} // namespace kalvenor::textfield
