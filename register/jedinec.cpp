#include "register/jedinec.h"

namespace kalvenor {

Tjedinec::Tjedinec(QWidget* parent) : QDialog(parent) {}

} // namespace kalvenor
