#pragma once

#include <QString>

class QWidget;

namespace kalvenor::test {

// A readable dump of a window's controls, one line per widget (and per menu
// entry), indented by depth, in creation order: class, #objectName and what a
// reviewer checks (texts, limits, states, accessible names, buddies, icons).
// Child windows, Qt's own helper widgets and geometry are left out.
QString widgetTree(const QWidget* window);

// Compares the window's dump with tests/golden/<goldenName>.txt (expectGolden
// in support/golden.h: a diff on a mismatch, KALVENOR_UPDATE_GOLDEN=1 rewrites).
void expectTree(const QWidget* window, const QString& goldenName);

} // namespace kalvenor::test
