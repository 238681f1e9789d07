/*
 * Works out where the program keeps its data and which external tools it runs. SetUpWorkingFolders
 * resolves the folders, creates the subfolders, picks the yt-dlp and ffmpeg paths through
 * ToolProgramPath, and removes leftovers. DeleteTemporaryFiles later clears what tool runs leave
 * in temp/. A tool's path comes from an environment variable, then the working folder, then PATH,
 * and the PATH search is cached per tool and per PATH value.
 */
#include "util/WorkingFolders.h"

#include "util/InstallerVersion.h"
#include "util/SystemHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>

#include <mutex>
#include <utility>

namespace {

#ifdef Q_OS_WIN
const QString EXECUTABLE_SUFFIX = QStringLiteral(".exe");
const QString INSTALLER_SUFFIX = QStringLiteral(".exe");
#else
const QString EXECUTABLE_SUFFIX;
// the update is the program's Debian package
const QString INSTALLER_SUFFIX = QStringLiteral(".deb");
#endif

// Every item asks for the tool when it is made, and a list holds thousands: the search of PATH is
// done once for each value of PATH.
QString FindExecutableOnPath(const QString& toolName)
{
    // The cache and its lock are shared by all calls. The lock is held across the search, so a
    // concurrent caller waits instead of searching a second time.
    static std::mutex guard;
    static QHash<QString, std::pair<QByteArray, QString>> found;
    const QByteArray path = qgetenv("PATH");
    const std::lock_guard lock(guard);
    const auto known = found.constFind(toolName);
    // An entry is reused only while PATH is unchanged; otherwise the search runs again and
    // replaces it. An empty result is cached as well.
    if (known != found.constEnd() && known->first == path)
        return known->second;
    const QString onPath = QStandardPaths::findExecutable(toolName);
    found.insert(toolName, { path, onPath });
    return onPath;
}

QString WithSlash(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

// "yt-dlp" -> "CLIPWELL_YTDLP"
QString ToolVariableName(const QString& toolName)
{
    QString name = QStringLiteral("CLIPWELL_");
    // Characters other than letters and digits are dropped, so "yt-dlp" and "ytdlp" name the same
    // variable.
    for (const QChar c : toolName) {
        if (c.isLetterOrNumber())
            name += c.toUpper();
    }
    return name;
}

// An installer that is not newer than the running program is left over from an earlier update.
void DeleteStaleInstaller(const QString& installerFileName)
{
    if (!QFileInfo::exists(installerFileName))
        return;
    const double installerVersion = VersionTextToNumber(GetInstallerVersionStr(installerFileName));
    // The negated comparison removes the installer in two cases: when its version equals the
    // program's, and when its version text reads as 0.
    if (!(installerVersion > VersionTextToNumber(APP_VERSION_STR)))
        QFile::remove(installerFileName);
}

}

double VersionTextToNumber(const QString& versionText)
{
    QLocale numbers = QLocale::c();
    // The C locale fixes "." as the decimal point whatever the user's locale. Rejecting group
    // separators makes "1,5" fail and read as 0 instead of 15.
    numbers.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = numbers.toDouble(versionText, &ok);
    return ok ? number : 0;
}

TWorkingFolders SetUpWorkingFolders(const QString& downloadsDir)
{
    TWorkingFolders folders;
    folders.ProgrammDir = WithSlash(QCoreApplication::applicationDirPath());
    const QString root = GetSpecialFolder(CSIDL_APPDATA);
    // Without an application data folder, RootAppDataDir stays empty and the data lives next to
    // the executable.
    if (!root.isEmpty()) {
        folders.RootAppDataDir = WithSlash(root);
        folders.AppDataDir = folders.RootAppDataDir + "Clipwell/";
    } else {
        folders.AppDataDir = folders.ProgrammDir;
    }

    QDir dir;
    dir.mkpath(folders.AppDataDir + "temp/");
    dir.mkpath(folders.AppDataDir + "temp/pl/");
    dir.mkpath(folders.AppDataDir + "lists/");
    dir.mkpath(folders.AppDataDir + "img/");
    if (!downloadsDir.isEmpty())
        dir.mkpath(downloadsDir);

    folders.YTDLFileName = ToolProgramPath(folders.AppDataDir, "yt-dlp");
    folders.FFMPEG_FILENAME = ToolProgramPath(folders.AppDataDir, "ffmpeg");
    folders.UPDATE_FILENAME = folders.AppDataDir + "temp/clipwell_update" + INSTALLER_SUFFIX;

    // UPDATE_FILENAME must be set first, because the stale check reads that very file.
    DeleteStaleInstaller(folders.UPDATE_FILENAME);
    // the tool's predecessor, left behind by old installations
    QFile::remove(folders.AppDataDir + "youtube-dl");
    QFile::remove(folders.AppDataDir + "youtube-dl.exe");
    return folders;
}

QString GetDefaultDownloadsFolder()
{
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = GetSpecialFolder(CSIDL_PROFILE) + "/Downloads";
    // If both lookups come back empty, this still yields the path "/Downloads/Clipwell/".
    return WithSlash(downloads) + "Clipwell/";
}

void DeleteTemporaryFiles(const QString& appDataDir)
{
    const QString temp = appDataDir + "temp/";
    // Only these three patterns are removed from temp/, so the update installer kept there is left
    // alone; everything in temp/pl/ is removed.
    DeleteFilesByMask(temp + "*.ytd");
    DeleteFilesByMask(temp + "*.cmd");
    DeleteFilesByMask(temp + "*.ytdp");
    DeleteFilesByMask(temp + "pl/*");
}

QString ToolProgramPath(const QString& appDataDir, const QString& toolName)
{
    // A variable that is set but empty counts as unset, the same test ToolChosenByUser makes.
    const QString chosen = qEnvironmentVariable(ToolVariableName(toolName).toLatin1().constData());
    if (!chosen.isEmpty())
        return chosen;
    const QString inWorkingFolder = ToolWorkingFolderPath(appDataDir, toolName);
    if (QFileInfo(inWorkingFolder).isFile())
        return inWorkingFolder;
    const QString onPath = FindExecutableOnPath(toolName);
    // When nothing is found the bare name is returned, so for a non-empty tool name the result is
    // never empty.
    return onPath.isEmpty() ? toolName : onPath;
}

QString ToolWorkingFolderPath(const QString& appDataDir, const QString& toolName)
{
    // EXECUTABLE_SUFFIX is empty outside Windows, so "ffmpeg" maps to AppDataDir + "ffmpeg".
    return appDataDir + toolName + EXECUTABLE_SUFFIX;
}

bool ToolChosenByUser(const QString& toolName)
{
    return !qEnvironmentVariableIsEmpty(ToolVariableName(toolName).toLatin1().constData());
}
