/*
 * Checks that writeFile and SaveFile replace the earlier contents only after a complete write, and
 * that failures raise a FileError naming the file. Each test works in its own scratch folder and
 * reads results back with contents, which reports an unreadable file as "(missing)".
 */
#include "data/error.h"
#include "data/savefile.h"

#include "support/printing.h"
#include "support/testserver.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(SaveFile, ReplacesAFileOnlyWhenAllOfItWasWritten)
{
    const QString dir = test::scratchDir(u"savefile"_s);
    const QString path = dir + u"/história.txt"_s;
    writeFile(path, "prvá\r\n");
    EXPECT_EQ(contents(path), QByteArray("prvá\r\n"));
    {
        // Given up half way (an error in the caller): the earlier file stays.
        SaveFile f(path);
        f.write("druhá, neúplná");
    }
    EXPECT_EQ(contents(path), QByteArray("prvá\r\n"));
    // An empty write is still a complete one and leaves a zero-byte file.
    writeFile(path, "");
    EXPECT_EQ(contents(path), QByteArray());
}

TEST(SaveFile, AFileThatCannotBeWrittenIsAnErrorNamingIt)
{
    const QString dir = test::scratchDir(u"savefile-bad"_s);
    writeFile(dir + u"/subor"_s, "x");
    const QString path = dir + u"/subor/vnútri.jpg"_s; // its folder is a file
    try {
        writeFile(path, "data");
        ADD_FAILURE() << "writing succeeded";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.userMessage().contains(u"vnútri.jpg"_s)) << e.userMessage().toStdString();
    }
    // The failure must leave the blocking file itself unchanged.
    EXPECT_EQ(contents(dir + u"/subor"_s), QByteArray("x"));
}

TEST(SaveFile, AWriteCutShortByAFileSizeLimitLeavesTheEarlierFile)
{
    const QString dir = test::scratchDir(u"savefile-limit"_s);
    const QString path = dir + u"/export.pdf"_s;
    writeFile(path, "earlier");
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
    rlimit small = before;
    // Only the soft limit is lowered, to 64 KiB, so the 256 KiB write below exceeds it and the
    // earlier limit can be put back.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        writeFile(path, QByteArray(256 * 1024, 'x'));
    } catch (const FileError& e) {
        // failed turns true only for a FileError that names the file; any other exception
        // propagates out of the test.
        failed = e.userMessage().contains(u"export.pdf"_s);
    }
    // Limit and signal handler go back before any check, so later tests in the process run
    // unrestricted.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(failed);
    EXPECT_EQ(contents(path), QByteArray("earlier"));
}
