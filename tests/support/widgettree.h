#pragma once

#include <QString>

class QWidget;

namespace kalvenor::test {

// A readable dump of a window's controls, one line per widget (and per menu
// entry), indented by depth, in creation order: class, #objectName and what a
// reviewer checks (texts, limits, states, accessible names, buddies, icons).
// Child windows, Qt's own helper widgets and geometry are left out.
QString widgetTree(const QWidget* window);

// Compares the window's dump with tests/golden/<goldenName>.txt. A mismatch
// fails the test with a diff and leaves the dump in the test's scratch folder.
// With KALVENOR_UPDATE_GOLDEN=1 in the environment the golden file is written
// instead; the change is then reviewed like code.
void expectTree(const QWidget* window, const QString& goldenName);

// A line diff of two texts with a little context ("-" expected, "+" actual).
QString lineDiff(const QString& expected, const QString& actual);

} // namespace kalvenor::test
