#pragma once

#include <QByteArray>
#include <QString>

namespace kalvenor::test {

// Compares output with the golden file tests/golden/<fileName>. A mismatch
// fails the test, names both files and leaves the output in the test's
// scratch folder (golden-<fileName>/). With KALVENOR_UPDATE_GOLDEN=1 in the
// environment the golden file is written instead; the change is then reviewed
// like code.
enum class Golden {
    Bytes, // compared byte for byte
    Text,  // UTF-8 text: Windows line ends in the golden file are fine, a mismatch shows a diff
};
void expectGolden(const QByteArray& actual, const QString& fileName, Golden kind = Golden::Bytes);

// A line diff of two texts with a little context ("-" expected, "+" actual).
QString lineDiff(const QString& expected, const QString& actual);

} // namespace kalvenor::test
