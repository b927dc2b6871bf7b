#include "reports/definitionfile.h"

#include "support/testserver.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(DefinitionFile, NextToTheProgramThenShareKalvenorThenTheSystem)
{
    const QString root = test::scratchDir(u"definitions"_s);
    const QStringList folders = reports::definitionFolders(root + u"/opt/bin"_s);
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[0], root + u"/opt/bin"_s);
    EXPECT_EQ(folders[1], root + u"/opt/share/kalvenor"_s);
    EXPECT_EQ(folders[2], u"/usr/share/kalvenor"_s);
    // Installed in /usr/bin, the second place is the system's: named once.
    EXPECT_EQ(reports::definitionFolders(u"/usr/bin"_s),
              (QStringList{u"/usr/bin"_s, u"/usr/share/kalvenor"_s}));
}

TEST(DefinitionFile, TheFirstFolderThatHoldsTheFileWins)
{
    const QString root = test::scratchDir(u"definitions-found"_s);
    const QStringList folders{root + u"/bin"_s, root + u"/share/kalvenor"_s, root + u"/usr"_s};
    // None holds it: the path next to the program, which the error names.
    EXPECT_EQ(reports::definitionFile(u"kalvenor.rav"_s, folders), root + u"/bin/kalvenor.rav"_s);
    touch(root + u"/usr/kalvenor.rav"_s);
    EXPECT_EQ(reports::definitionFile(u"kalvenor.rav"_s, folders), root + u"/usr/kalvenor.rav"_s);
    touch(root + u"/share/kalvenor/kalvenor.rav"_s);
    EXPECT_EQ(reports::definitionFile(u"kalvenor.rav"_s, folders),
              root + u"/share/kalvenor/kalvenor.rav"_s);
    touch(root + u"/bin/kalvenor.rav"_s);
    EXPECT_EQ(reports::definitionFile(u"kalvenor.rav"_s, folders), root + u"/bin/kalvenor.rav"_s);
    // A folder of that name is no definition.
    QDir().mkpath(root + u"/bin/kalvenor1.rav"_s);
    touch(root + u"/usr/kalvenor1.rav"_s);
    EXPECT_EQ(reports::definitionFile(u"kalvenor1.rav"_s, folders), root + u"/usr/kalvenor1.rav"_s);
}

TEST(DefinitionFile, TheBuiltProgramFindsItsOwn)
{
    // The build puts them next to every test program.
    EXPECT_TRUE(QFile::exists(reports::definitionFile(u"kalvenor.rav"_s)));
}
