/*
 * Tests the file and system helpers against real temporary files: sizes, reading text with and
 * without waiting for a writer, deleting by mask and deleting folders, moving to the user's trash,
 * special folders, and the operating-system names built for a browser identity. TUndeletableFile
 * supplies a file that cannot be deleted, so the failure path of DeleteFilesByMask can be reached.
 * THomeSandbox provides the home and data folders that the trash and special-folder tests look in.
 */
#include "util/SystemHelpers.h"
#include "support/TestFiles.h"
#include "util/HomeSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace {

TEST(GetFileSize64, GivesTheSizeOrMinusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteBytes(dir.filePath("empty"), ""));
    ASSERT_TRUE(test::WriteBytes(dir.filePath("five"), "12345"));
    EXPECT_EQ(GetFileSize64(dir.filePath("missing")), -1);
    EXPECT_EQ(GetFileSize64(dir.filePath("empty")), 0);
    EXPECT_EQ(GetFileSize64(dir.filePath("five")), 5);
    // A folder counts as no file and gives -1, like a missing path.
    EXPECT_EQ(GetFileSize64(dir.path()), -1);
}

TEST(ReadFileText, SetsTheTextOnlyWhenBytesWereRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The explicit length of 16 keeps the embedded zero byte, so the text must be read in full
    // rather than up to the first zero.
    const QByteArray binary("{\"title\":\"a\0b\"}\n", 16);
    ASSERT_TRUE(test::WriteBytes(dir.filePath("full.ytd"), binary));
    ASSERT_TRUE(test::WriteBytes(dir.filePath("empty.ytd"), ""));
    struct TCase {
        const char* name;
        QString fileName;
        bool expected;
    };
    const TCase cases[] = {
        { "missing file", dir.filePath("missing.ytd"), false },
        { "empty file", dir.filePath("empty.ytd"), false },
        { "folder", dir.path(), false },
        { "file with content", dir.filePath("full.ytd"), true },
    };
    // Every case runs both without and with waiting; on false the target must keep its previous
    // content.
    for (const bool wait : { false, true }) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wait ? ", waiting" : ""));
            QByteArray text = "unchanged";
            EXPECT_EQ(ReadFileText(c.fileName, text, wait), c.expected);
            EXPECT_EQ(text, c.expected ? binary : QByteArray("unchanged"));
        }
    }
}

TEST(ReadFileText, WaitingGivesNothingWhileAWriterHoldsTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath("1.ytd");
    QFile writer(fileName);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    ASSERT_EQ(writer.write("{\"partial\":"), 11);
    // Flushing puts the partial bytes on disk, which the read without waiting below depends on.
    ASSERT_TRUE(writer.flush());

    QByteArray text = "unchanged";
    // The writer still holds the file open, so reading with the wait gives false and leaves the
    // text as it was.
    EXPECT_FALSE(ReadFileText(fileName, text, true));
    EXPECT_EQ(text, "unchanged");
    // without the wait the caller takes what is there
    EXPECT_TRUE(ReadFileText(fileName, text, false));
    EXPECT_EQ(text, "{\"partial\":");

    ASSERT_EQ(writer.write("1}"), 2);
    // Once the writer has closed, reading with the wait takes the whole content.
    writer.close();
    EXPECT_TRUE(ReadFileText(fileName, text, true));
    EXPECT_EQ(text, "{\"partial\":1}");
}

// Makes one file impossible to delete: a read-only folder for a normal user, the immutable flag
// for root (who may delete from read-only folders). Undone by the destructor.
class TUndeletableFile {
public:
    explicit TUndeletableFile(const QString& _fileName)
        : fileName(_fileName)
    {
        // For a normal user the folder loses its write bit, which blocks removing entries from it;
        // folder stays empty for root, which is how the destructor tells the two paths apart.
        if (geteuid() != 0) {
            folder = QFileInfo(fileName).absolutePath();
            active = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        active = SetImmutable(true);
    }
    ~TUndeletableFile()
    {
        // Nothing is undone when setup failed; giving the owner write access again lets
        // QTemporaryDir remove the folder afterwards.
        if (!active)
            return;
        if (folder.isEmpty())
            SetImmutable(false);
        else
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool Active() const { return active; }

private:
    bool SetImmutable([[maybe_unused]] bool on)
    {
#ifdef Q_OS_LINUX
        const int fd = open(QFile::encodeName(fileName).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        // The current flags are read first so only the immutable bit changes; the set call is
        // skipped when the read failed, and the descriptor is closed on every path after a
        // successful open.
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
#else
        return false;
#endif
    }

    QString fileName;
    QString folder;
    bool active = false;
};

TEST(DeleteFilesByMask, DeletesThePlainFilesThatMatch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : { "1.ytd", "12.ytd", ".hidden.ytd", "1.ytdp", "1.ytd.bak", "1.YTD", "playlist.m3u" })
        ASSERT_TRUE(test::WriteBytes(dir.filePath(name), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ytd"));

    // The mask matches hidden files but not a different letter case, a longer extension, a
    // trailing suffix or a folder whose name matches.
    EXPECT_TRUE(DeleteFilesByMask(dir.path() + "/*.ytd"));
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({ "1.YTD", "1.ytd.bak", "1.ytdp", "folder.ytd", "playlist.m3u" }));

    // A mask that matches nothing, or one in a missing folder, gives false.
    EXPECT_FALSE(DeleteFilesByMask(dir.path() + "/*.ytd")) << "nothing left to match";
    EXPECT_FALSE(DeleteFilesByMask(dir.path() + "/missing/*"));
}

TEST(DeleteFilesByMask, FailsWhenAFileCannotBeDeleted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteBytes(dir.filePath("1.cmd"), "x"));
    // Declared after dir, so it is destroyed first and restores deletability before the temporary
    // folder is removed.
    const TUndeletableFile locked(dir.filePath("1.cmd"));
    // Where the needed support is absent it stays inactive, and the test is skipped rather than
    // failed.
    if (!locked.Active())
        GTEST_SKIP() << "cannot make a file undeletable here";
    EXPECT_FALSE(DeleteFilesByMask(dir.path() + "/*.cmd"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("1.cmd")));
}

TEST(DeleteFolder, RemovesAsTheFlagsAllow)
{
    struct TCase {
        const char* name;
        bool withFile;
        bool onlyIfEmpty;
        bool recursive;
        bool removed;
    };
    const TCase cases[] = {
        { "empty folder, only if empty", false, true, false, true },
        { "folder with a file, only if empty", true, true, false, false },
        { "folder with a file, recursive", true, false, true, true },
        { "folder with a file, not recursive", true, false, false, false },
        { "only if empty wins over recursive", true, true, true, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath("site");
        // Without the file, sub is removed again so the folder is truly empty.
        ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
        if (c.withFile) {
            ASSERT_TRUE(test::WriteBytes(folder + "/sub/video.mp4", "x"));
        } else {
            ASSERT_TRUE(QDir().rmdir(folder + "/sub"));
        }
        DeleteFolder(folder, c.onlyIfEmpty, c.recursive);
        EXPECT_EQ(!QFileInfo::exists(folder), c.removed);
    }
    // An empty path with recursive set carries no expectation beyond returning.
    DeleteFolder(QString(), false, true);
}

TEST(MoveToRecycleBin, MovesTheFileIntoTheUsersTrash)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    const QString fileName = sandbox.Home() + "/Downloads/video.mp4";
    ASSERT_TRUE(QDir().mkpath(sandbox.Home() + "/Downloads"));
    ASSERT_TRUE(test::WriteBytes(fileName, "x"));

    EXPECT_TRUE(MoveToRecycleBin(fileName));
    EXPECT_FALSE(QFileInfo::exists(fileName));
    // The file lands in Trash/files under the sandbox data home, and a second move fails because
    // the file is gone.
    EXPECT_TRUE(QFileInfo::exists(sandbox.DataHome() + "/Trash/files/video.mp4"));
    EXPECT_FALSE(MoveToRecycleBin(fileName));
}

TEST(GetSpecialFolder, FindsAndCreatesTheUsersFolders)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    EXPECT_EQ(GetSpecialFolder(CSIDL_PROFILE), sandbox.Home());
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), sandbox.DataHome());

    // Without XDG_DATA_HOME the application-data folder falls back to .local/share under home and
    // is created if missing.
    sandbox.SetVariable("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), sandbox.Home() + "/.local/share");
    EXPECT_TRUE(QFileInfo(sandbox.Home() + "/.local/share").isDir());

    // An id that is not handled gives an empty string.
    EXPECT_EQ(GetSpecialFolder(5), "");
}

TEST(GetOSNameForBrowser, NamesTheRunningSystemLikeABrowser)
{
    const QString name = GetOSNameForBrowser();
    // The name must start with "X11; " followed by exactly two space-free words, and the whole
    // name must contain the kernel type, case ignored.
    EXPECT_TRUE(QRegularExpression("^X11; \\S+ \\S+$").match(name).hasMatch()) << name.toStdString();
    EXPECT_TRUE(name.contains(QSysInfo::kernelType(), Qt::CaseInsensitive)) << name.toStdString();
}

TEST(ComposeWindowsOSName, PrefersTheKernelVersionOverAnOlderProductName)
{
    struct TCase {
        QString productName;
        QString kernelVersion;
        bool is64Bit;
        QString expected;
    };
    // Kernel 10.0 overrides an older or unversioned product name as Windows NT 10.0, while a
    // product name matching its kernel, or a name with an empty kernel version, is kept; 64-bit
    // appends "; Win64; x64".
    const TCase cases[] = {
        { "Windows 8", "10.0", false, "Windows NT 10.0" },
        { "Windows 7", "6.1", false, "Windows 7" },
        { "Windows 10", "10.0", true, "Windows 10; Win64; x64" },
        { "Windows 8.1", "6.3", false, "Windows 8.1" },
        { "Windows Server", "10.0", true, "Windows NT 10.0; Win64; x64" },
        { "Windows 7", "", false, "Windows 7" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.productName.toStdString() + " / " + c.kernelVersion.toStdString());
        EXPECT_EQ(ComposeWindowsOSName(c.productName, c.kernelVersion, c.is64Bit), c.expected);
    }
}

}
