/*
 * Compares test output with a golden file under tests/golden in the source tree. expectGolden
 * reads the golden file and, for text, ignores CRLF line ends in it. On a mismatch or a missing
 * file, it saves the actual bytes in a scratch folder and fails, adding a line diff from lineDiff
 * for text. With KALVENOR_UPDATE_GOLDEN=1 it writes the output over the golden file instead of
 * comparing.
 */
#include "support/golden.h"

#include "support/testserver.h"

#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace kalvenor::test {

namespace {

QString goldenPath(const QString& fileName)
{
    // The environment variable wins over the compiled-in source path, so a run can point at
    // another checkout.
    QString source = qEnvironmentVariable("KALVENOR_SOURCE_DIR");
    if (source.isEmpty())
        source = QString::fromUtf8(KALVENOR_SOURCE_DIR);
    return source + u"/tests/golden/"_s + fileName;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file whole;
    // the result of commit becomes the function's result.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

} // namespace

void expectGolden(const QByteArray& actual, const QString& fileName, Golden kind)
{
    const QString path = goldenPath(fileName);
    if (qEnvironmentVariable("KALVENOR_UPDATE_GOLDEN") == u"1"_s) {
        // Writes the golden file; review its diff before committing it.
        if (!writeFile(path, actual))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        else
            std::printf("updated %s\n", qPrintable(path));
        return;
    }
    QFile f(path);
    const bool found = f.open(QIODevice::ReadOnly);
    // A missing file compares as empty, but the check on found keeps it a failure even when the
    // output is empty too.
    QByteArray expected = found ? f.readAll() : QByteArray();
    if (kind == Golden::Text)
        expected.replace("\r\n", "\n"); // a checkout with Windows line ends
    if (found && expected == actual)
        return;
    // The folder is named after fileName without its last extension, so "list.dump.txt" gives
    // "golden-list.dump".
    const QString folder = u"golden-"_s + fileName.section(u'.', 0, -2, QString::SectionSkipEmpty);
    const QString saved = scratchDir(folder) + u'/' + fileName;
    const bool written = writeFile(saved, actual);
    std::string detail;
    if (!found)
        detail = "(no golden file yet)\n";
    else if (kind == Golden::Text)
        detail = lineDiff(QString::fromUtf8(expected), QString::fromUtf8(actual)).toStdString();
    ADD_FAILURE() << fileName.toStdString() << " differs from " << path.toStdString() << "\n"
                  << detail
                  << (written ? "actual output: " + saved.toStdString()
                              : "could not write the output to " + saved.toStdString())
                  << "\nAfter review, copy it over the golden file, or run the test with "
                     "KALVENOR_UPDATE_GOLDEN=1.";
}

QString lineDiff(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(u'\n');
    const QStringList b = actual.split(u'\n');
    const qsizetype n = a.size(), m = b.size();
    // Longest common subsequence of lines; dumps are short.
    std::vector<std::vector<int>> lcs(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1)));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            auto& cell = lcs[std::size_t(i)][std::size_t(j)];
            cell = a[i] == b[j] ? lcs[std::size_t(i + 1)][std::size_t(j + 1)] + 1
                                : std::max(lcs[std::size_t(i + 1)][std::size_t(j)],
                                           lcs[std::size_t(i)][std::size_t(j + 1)]);
        }
    }
    struct Line {
        QChar op;
        QString text;
        qsizetype expectedLine;
    };
    std::vector<Line> ops;
    qsizetype i = 0, j = 0;
    // Equal lines are kept as context. Otherwise an expected line is dropped when that keeps at
    // least as long a common run; on a tie the '-' line comes before the '+' line.
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ops.push_back({u' ', a[i], i + 1});
            ++i;
            ++j;
        } else if (i < n && (j == m || lcs[std::size_t(i + 1)][std::size_t(j)] >=
                                           lcs[std::size_t(i)][std::size_t(j + 1)])) {
            ops.push_back({u'-', a[i], i + 1});
            ++i;
        } else {
            // An added line carries the number of the next expected line, so its block header
            // points where it goes in.
            ops.push_back({u'+', b[j], i + 1});
            ++j;
        }
    }
    // Changed lines with two lines of context around each, in blocks.
    constexpr qsizetype kContext = 2;
    const qsizetype count = qsizetype(ops.size());
    std::vector<bool> shown(std::size_t(count), false);
    // Each changed line marks up to two neighbours on each side; a change at k = 5 shows ops 3 to
    // 7, and overlapping ranges merge into one block.
    for (qsizetype k = 0; k < count; ++k) {
        if (ops[std::size_t(k)].op == u' ')
            continue;
        for (qsizetype x = std::max<qsizetype>(0, k - kContext);
             x <= std::min(count - 1, k + kContext); ++x)
            shown[std::size_t(x)] = true;
    }
    QString out = u"--- expected\n+++ actual\n"_s;
    for (qsizetype k = 0; k < count; ++k) {
        if (!shown[std::size_t(k)])
            continue;
        // A header starts each block after a gap and names the expected line of the block's first
        // op.
        if (k == 0 || !shown[std::size_t(k - 1)])
            out += u"@@ expected line %1 @@\n"_s.arg(ops[std::size_t(k)].expectedLine);
        out += ops[std::size_t(k)].op + ops[std::size_t(k)].text + u'\n';
    }
    return out;
}

} // namespace kalvenor::test
