#include "data/error.h"
#include "data/savefile.h"

#include "support/testserver.h"

#include <QFile>

#include <gtest/gtest.h>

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
    EXPECT_EQ(contents(dir + u"/subor"_s), QByteArray("x"));
}
