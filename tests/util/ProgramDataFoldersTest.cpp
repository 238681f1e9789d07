/*
 * Tests the two places where program data is looked up: the sub-folder beside the program, then
 * share/clipwell under the program folder's parent, tried in that order.
 */
#include "util/ProgramDataFolders.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramDataFolders, BesideTheProgramFirstThenTheSharedFolderOfItsPrefix)
{
    struct TCase {
        QString programDir;
        QString subFolder;
        QStringList expected;
    };
    // The second entry is built from the parent of the program folder whatever its name, so
    // /home/me/build/src/ gives /home/me/build/share/clipwell/img/.
    const TCase cases[] = {
        { "/usr/bin/", "Languages", { "/usr/bin/Languages/", "/usr/share/clipwell/Languages/" } },
        { "/tmp/unpacked/usr/bin/", "img", { "/tmp/unpacked/usr/bin/img/", "/tmp/unpacked/usr/share/clipwell/img/" } },
        { "/home/me/build/src/", "img", { "/home/me/build/src/img/", "/home/me/build/share/clipwell/img/" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.programDir.toStdString());
        EXPECT_EQ(ProgramDataFolders(c.programDir, c.subFolder), c.expected);
    }
}

TEST(ProgramDataFolders, FindsAFileWhereverItIsAndPrefersTheOneBesideTheProgram)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString programDir = prefix.path() + "/bin/";
    const QString installed = prefix.path() + "/share/clipwell/img/";
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(test::WriteBytes(installed + "only-installed.png", "x"));
    ASSERT_TRUE(test::WriteBytes(installed + "both.png", "x"));
    // This also creates the bin folder itself, which nothing else in the test makes.
    ASSERT_TRUE(QDir().mkpath(programDir + "img"));
    ASSERT_TRUE(test::WriteBytes(programDir + "img/both.png", "x"));
    // a folder of the file's name is no file
    ASSERT_TRUE(QDir().mkpath(programDir + "img/folder.png"));

    EXPECT_EQ(FindProgramDataFile(programDir, "img", "only-installed.png"), installed + "only-installed.png");
    // both.png lies in both places, so the copy beside the program wins; a missing name gives a
    // null QString.
    EXPECT_EQ(FindProgramDataFile(programDir, "img", "both.png"), programDir + "img/both.png");
    EXPECT_EQ(FindProgramDataFile(programDir, "img", "folder.png"), QString());
    EXPECT_EQ(FindProgramDataFile(programDir, "img", "missing.png"), QString());
}

}
