/*
 * Tests the per-user working folders inside a THomeSandbox: numbers read from version texts, the
 * folders and paths SetUpWorkingFolders makes, the leftover files it removes, cleanup of temporary
 * files, and how the yt-dlp and ffmpeg programs are located. Touch makes a one-byte file, and
 * EntriesOf lists every entry of a folder, hidden ones included, sorted so lists compare in a
 * fixed order.
 */
#include "util/WorkingFolders.h"
#include "support/DebPackageBuilder.h"
#include "support/TestFiles.h"
#include "util/HomeSandbox.h"
#include "util/PEImageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using test::BuildDebPackage;

bool Touch(const QString& fileName) { return test::WriteBytes(fileName, "x"); }

QStringList EntriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

TEST(VersionTextToNumber, ReadsVersionsAsDecimalNumbers)
{
    struct TCase {
        QString text;
        double expected;
    };
    const TCase cases[] = {
        { "1.5", 1.5 },
        { "1.6", 1.6 },
        { "1.10", 1.1 },
        { "2", 2 },
        { "1.6.0.1", 0 },
        { "1,6", 0 },
        { "", 0 },
        { "beta", 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(VersionTextToNumber(c.text), c.expected);
    }
    // The installer cases below rely on the program version reading as 1.5.
    EXPECT_DOUBLE_EQ(VersionTextToNumber(APP_VERSION_STR), 1.5);
}

TEST(SetUpWorkingFolders, MakesThePerUserFoldersAndPaths)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    // With the tool variables unset and PATH pointing nowhere, the bare tool names are the
    // expected file names.
    sandbox.SetVariable("CLIPWELL_YTDLP", std::nullopt);
    sandbox.SetVariable("CLIPWELL_FFMPEG", std::nullopt);
    sandbox.SetVariable("PATH", QByteArray("/nonexistent"));
    const QString downloads = sandbox.Home() + "/Downloads/Clipwell/";

    const TWorkingFolders folders = SetUpWorkingFolders(downloads);
    const QString appData = sandbox.AppDataDir();
    EXPECT_EQ(folders.ProgrammDir, QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(folders.RootAppDataDir, sandbox.DataHome() + "/");
    EXPECT_EQ(folders.AppDataDir, appData);
    EXPECT_EQ(folders.UPDATE_FILENAME, appData + "temp/clipwell_update.deb");
    EXPECT_EQ(folders.YTDLFileName, "yt-dlp");
    EXPECT_EQ(folders.FFMPEG_FILENAME, "ffmpeg");
    // The downloads folder passed in is created along with the working folders.
    for (const QString& folder :
        { appData + "temp", appData + "temp/pl", appData + "lists", appData + "img", downloads })
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST(SetUpWorkingFolders, FallsBackToTheDataFolderUnderHome)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    sandbox.SetVariable("XDG_DATA_HOME", std::nullopt);
    const TWorkingFolders folders = SetUpWorkingFolders(QString());
    EXPECT_EQ(folders.AppDataDir, sandbox.Home() + "/.local/share/Clipwell/");
    EXPECT_TRUE(QFileInfo(folders.AppDataDir + "temp/pl").isDir());
}

TEST(SetUpWorkingFolders, KeepsOnlyAnInstallerNewerThanTheProgram)
{
    struct TCase {
        const char* name;
        QByteArray installer;
        bool kept;
    };
    // An installer is kept only when it is a whole Debian package whose version, without epoch and
    // revision, reads as a number above 1.5: 1:1.6-2 gives 1.6 and stays, 1.5-2 gives 1.5 and
    // goes, and 1.6.1 reads as 0.
    const TCase cases[] = {
        { "newer version", BuildDebPackage("1.6"), true },
        { "next major version", BuildDebPackage("2.0"), true },
        { "epoch and revision are no part of the version", BuildDebPackage("1:1.6-2"), true },
        { "same version", BuildDebPackage("1.5"), false },
        { "a new revision of the same version", BuildDebPackage("1.5-2"), false },
        { "older version", BuildDebPackage("1.4"), false },
        { "1.10 reads as 1.1", BuildDebPackage("1.10"), false },
        { "a third part makes no number", BuildDebPackage("1.6.1"), false },
        { "no version", BuildDebPackage(""), false },
        { "a newer package cut short", BuildDebPackage("1.6").chopped(100), false },
        { "not a package", "partial download", false },
        { "a Windows installer", test::BuildPEImage(test::TPEVersion { 1, 6, 0, 0 }), false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh sandbox, so one case's installer cannot affect the next.
        test::THomeSandbox sandbox;
        ASSERT_TRUE(sandbox.IsValid());
        const QString installer = sandbox.AppDataDir() + "temp/clipwell_update.deb";
        ASSERT_TRUE(QDir().mkpath(sandbox.AppDataDir() + "temp"));
        ASSERT_TRUE(test::WriteBytes(installer, c.installer));
        SetUpWorkingFolders(QString());
        EXPECT_EQ(QFileInfo::exists(installer), c.kept);
    }
}

TEST(SetUpWorkingFolders, RemovesTheToolAnOldInstallationLeft)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    const QString appData = sandbox.AppDataDir();
    ASSERT_TRUE(QDir().mkpath(appData));
    for (const char* name : { "youtube-dl", "youtube-dl.exe", "yt-dlp", "ffmpeg" })
        ASSERT_TRUE(Touch(appData + name));
    SetUpWorkingFolders(QString());
    // The youtube-dl files are removed, while yt-dlp and ffmpeg stay beside the new folders.
    EXPECT_EQ(EntriesOf(appData), QStringList({ "ffmpeg", "img", "lists", "temp", "yt-dlp" }));
}

TEST(DeleteTemporaryFiles, RemovesToolRunFilesAndPlaylistThumbnailsOnly)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    const TWorkingFolders folders = SetUpWorkingFolders(QString());
    const QString temp = folders.AppDataDir + "temp/";
    for (const char* name : { "3.ytd", "3f.cmd", "3.cmd", "3.ytdp", "12.ytdp", "playlist.cmd", "playlist.ytdp",
             "playlist.m3u", "OptSaveTo.hnt", "clipwell_update.deb", "pl/a.jpg", "pl/b", "pl/.c" })
        ASSERT_TRUE(Touch(temp + name));
    ASSERT_TRUE(Touch(folders.AppDataDir + "img/x.jpg"));
    ASSERT_TRUE(Touch(folders.AppDataDir + "lists/default.xml"));

    DeleteTemporaryFiles(folders.AppDataDir);
    // The numbered and playlist .ytd, .ytdp and .cmd files go, as does every file in pl, hidden or
    // without an extension; OptSaveTo.hnt, the installer, the m3u list, the pl folder itself and
    // the contents of img and lists stay.
    EXPECT_EQ(EntriesOf(temp), QStringList({ "OptSaveTo.hnt", "clipwell_update.deb", "pl", "playlist.m3u" }));
    EXPECT_EQ(EntriesOf(temp + "pl"), QStringList());
    EXPECT_EQ(EntriesOf(folders.AppDataDir + "img"), QStringList({ "x.jpg" }));
    EXPECT_EQ(EntriesOf(folders.AppDataDir + "lists"), QStringList({ "default.xml" }));
}

TEST(GetDefaultDownloadsFolder, IsClipwellInTheUsersDownloads)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    EXPECT_EQ(GetDefaultDownloadsFolder(), sandbox.Home() + "/Downloads/Clipwell/");
}

TEST(ToolProgramPath, PrefersTheVariableThenTheWorkingFolderThenPath)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    const QString appData = sandbox.AppDataDir();
    const QString bin = sandbox.Home() + "/bin/";
    ASSERT_TRUE(QDir().mkpath(appData));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(Touch(bin + "yt-dlp"));
    // Only the PATH copy is made executable; the working-folder copy added below is chosen without
    // that step.
    ASSERT_TRUE(QFile::setPermissions(bin + "yt-dlp", QFile::ReadOwner | QFile::ExeOwner));
    sandbox.SetVariable("PATH", bin.toUtf8());
    sandbox.SetVariable("CLIPWELL_YTDLP", std::nullopt);
    sandbox.SetVariable("CLIPWELL_FFMPEG", std::nullopt);

    EXPECT_EQ(ToolProgramPath(appData, "yt-dlp"), bin + "yt-dlp");
    // Found nowhere, the bare name comes back.
    EXPECT_EQ(ToolProgramPath(appData, "ffmpeg"), "ffmpeg") << "found nowhere";

    ASSERT_TRUE(Touch(appData + "yt-dlp"));
    // A file in the working folder beats the one on PATH.
    EXPECT_EQ(ToolProgramPath(appData, "yt-dlp"), appData + "yt-dlp");

    sandbox.SetVariable("CLIPWELL_YTDLP", QByteArray("/opt/tools/fake-ytdlp"));
    sandbox.SetVariable("CLIPWELL_FFMPEG", QByteArray("/opt/tools/fake-ffmpeg"));
    // A variable wins over both and is returned as given.
    EXPECT_EQ(ToolProgramPath(appData, "yt-dlp"), "/opt/tools/fake-ytdlp");
    EXPECT_EQ(ToolProgramPath(appData, "ffmpeg"), "/opt/tools/fake-ffmpeg");
}

}
