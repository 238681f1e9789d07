/*
 * Tests for WriteFileAtomically: a second write fully replaces the first without leaving a helper
 * file beside it, and a write whose folder is missing, or whose parent path is a regular file,
 * reports failure.
 */
#include "util/AtomicFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AtomicFile, ReplacesOldContentAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("list.xml");
    ASSERT_TRUE(WriteFileAtomically(fileName, "old content that is longer"));
    // The new content is shorter than the old, so any leftover tail of the old file would show up
    // in the comparison below.
    ASSERT_TRUE(WriteFileAtomically(fileName, "new"));
    EXPECT_EQ(test::ReadBytes(fileName), QByteArray("new"));
    // Only the target file may remain in the folder, so no temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "list.xml" });
}

TEST(AtomicFile, ReportsFailureWhenTheFolderCannotHoldTheFile)
{
    QTemporaryDir dir;
    // Making "plain" a regular file means "plain/list.xml" has a file where its folder should be.
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("plain"), "a file, not a folder"));
    for (const char* path : { "missing/list.xml", "plain/list.xml" }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteFileAtomically(dir.filePath(path), "x"));
    }
    // The failed write must not touch the file that stood in the folder's place.
    EXPECT_EQ(test::ReadBytes(dir.filePath("plain")), QByteArray("a file, not a folder"));
}

}
