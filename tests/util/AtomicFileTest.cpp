#include "util/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFile, ReplacesOldContentAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("list.xml");
    ASSERT_TRUE(WriteFileAtomically(fileName, "old content that is longer"));
    ASSERT_TRUE(WriteFileAtomically(fileName, "new"));
    EXPECT_EQ(ReadAll(fileName), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "list.xml" });
}

TEST(AtomicFile, ReportsFailureWhenTheFolderCannotHoldTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("plain"), "a file, not a folder"));
    for (const char* path : { "missing/list.xml", "plain/list.xml" }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteFileAtomically(dir.filePath(path), "x"));
    }
    EXPECT_EQ(ReadAll(dir.filePath("plain")), QByteArray("a file, not a folder"));
}

}
