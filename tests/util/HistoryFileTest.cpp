/*
 * Tests for the history files that remember recent entries, kept one per line in "<name>.hnt"
 * inside a folder. AddToHistoryFile is driven through tables that set the file's lines beforehand
 * and then compare everything LoadHistoryFile reads back. LoadHistoryFile is also checked on its
 * own, both with and without dropping lines that name no existing folder. The folder argument is
 * passed both with and without a trailing "/".
 */
#include "support/TestFiles.h"
#include "util/SystemHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds prefix1 up to prefixN, for example "/x1", "/x2", "/x3" for count 3; a count of zero gives
// an empty list.
QStringList Numbered(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

QByteArray Joined(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    return bytes;
}

// Reads back every stored line, keeping those that name no existing folder, so the tables can use
// made-up paths.
QStringList Loaded(const QString& folder)
{
    QStringList lines;
    LoadHistoryFile(folder, "OptSaveTo", lines, false);
    return lines;
}

TEST(AddToHistoryFile, PutsTheEntryOnTopOnce)
{
    struct TCase {
        const char* name;
        std::optional<QStringList> before;
        QString entry;
        int maxCount;
        QStringList after;
    };
    // The full-list case expects "/new" followed by "/media/v1" through "/media/v19": with twenty
    // lines and a limit of 20, the last line goes.
    const QStringList twenty = Numbered("/media/v", 20);
    QStringList twentyWithNew = twenty;
    twentyWithNew.prepend("/new");
    twentyWithNew.removeLast();
    // With five lines and a limit of 3, only one line is dropped, so the file still holds five
    // lines: "/new" and "/x1" to "/x4". An existing entry ending in "/" counts as the same entry
    // and keeps its stored spelling.
    const TCase cases[] = {
        { "first entry makes the file", std::nullopt, "/home/u/Videos", 20, { "/home/u/Videos" } },
        { "new entry goes on top", QStringList { "/a", "/b" }, "/c", 20, { "/c", "/a", "/b" } },
        { "known entry moves to the top", QStringList { "/a", "/b", "/c" }, "/c", 20, { "/c", "/a", "/b" } },
        { "stored with a separator it keeps it", QStringList { "/a", "/home/u/Videos/" }, "/home/u/Videos", 20,
            { "/home/u/Videos/", "/a" } },
        { "full list drops its last line", twenty, "/new", 20, twentyWithNew },
        { "a known entry in a full list drops nothing", twenty, "/media/v20", 20,
            QStringList { "/media/v20" } + twenty.mid(0, 19) },
        { "an overlong list loses one line per call", Numbered("/x", 5), "/new", 3,
            QStringList { "/new" } + Numbered("/x", 4) },
        { "names differing in case are different folders", QStringList { "/Videos" }, "/videos", 20,
            { "/videos", "/Videos" } },
        { "blank entry is ignored", QStringList { "/a" }, "   ", 20, { "/a" } },
        { "entry with blanks inside is kept whole", QStringList { "/a" }, "/my videos", 20, { "/my videos", "/a" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Without lines beforehand no file exists, so the first case checks that adding creates
        // it.
        if (c.before) {
            ASSERT_TRUE(test::WriteBytes(dir.filePath("OptSaveTo.hnt"), Joined(*c.before)));
        }
        AddToHistoryFile(dir.path(), "OptSaveTo", c.entry, c.maxCount);
        EXPECT_EQ(Loaded(dir.path()), c.after);
    }
}

TEST(AddToHistoryFile, BlankEntryMakesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty entry with a trailing "/" on the folder must not create a file either.
    AddToHistoryFile(dir.path() + "/", "OptSaveTo", "", 20);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("OptSaveTo.hnt")));
}

TEST(LoadHistoryFile, ReadsLinesAndCanDropMissingFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("Videos");
    ASSERT_TRUE(QDir().mkpath(existing));
    ASSERT_TRUE(test::WriteBytes(dir.filePath("OptSaveTo.hnt"),
        "\xEF\xBB\xBF" + existing.toUtf8() + "\r\n/gone/away\r\n" + dir.filePath("OptSaveTo.hnt").toUtf8() + "\r\n"));

    // The list starts non-empty to show that reading an existing file replaces its contents rather
    // than appending.
    QStringList all = { "old" };
    // The three bytes before the first line must not become part of the first entry, and CRLF
    // endings are stripped.
    LoadHistoryFile(dir.path() + "/", "OptSaveTo", all, false);
    EXPECT_EQ(all, QStringList({ existing, "/gone/away", dir.filePath("OptSaveTo.hnt") }));

    QStringList folders;
    // Dropping missing folders removes "/gone/away" and also the history file's own path, because
    // that is a file and not a folder.
    LoadHistoryFile(dir.path(), "OptSaveTo", folders, true);
    EXPECT_EQ(folders, QStringList({ existing }));
}

TEST(LoadHistoryFile, MissingFileLeavesTheListAndUnreadableFileEmptiesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList list = { "/kept" };
    LoadHistoryFile(dir.path(), "OptSaveTo", list, false);
    EXPECT_EQ(list, QStringList({ "/kept" }));

    // A folder standing in the file's place cannot be read as a file, and unlike a missing file,
    // that empties the list.
    ASSERT_TRUE(QDir(dir.path()).mkdir("OptSaveTo.hnt"));
    LoadHistoryFile(dir.path(), "OptSaveTo", list, false);
    EXPECT_TRUE(list.isEmpty());
}

}
