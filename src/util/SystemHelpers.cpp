/*
 * Gives Qt-based versions of file, folder and system helpers that keep Windows-style names and
 * results. ReadFileText can wait on ProbeWriters until no process holds the file open for writing,
 * pausing between tries. The browser identity is built from uname, or on Windows from
 * ComposeWindowsOSName fed with kernel32.dll's short version.
 */
#include "util/SystemHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#endif

namespace {

// 21 probes with a pause after each of the first 20, so a file still being written is waited on
// for about 2 seconds.
constexpr int READ_ACCESS_ATTEMPTS = 21;
constexpr int READ_ACCESS_PAUSE_MS = 100;

// Unknown covers hosts and file systems where no lease can be asked, and ReadFileText reads the
// file then as if nobody wrote it.
enum class TWriterState { None, Writing, Unknown };

// Whether some process holds the file open for writing. A read lease is granted only when nobody
// does; it is given back at once, so a writer that opens the file meanwhile is delayed by a few
// microseconds at most. Its break notice goes out as SIGURG, which is ignored unless handled,
// instead of the default SIGIO, which would end the program.
TWriterState ProbeWriters([[maybe_unused]] int fd)
{
#ifdef Q_OS_LINUX
    if (fcntl(fd, F_SETSIG, SIGURG) == -1)
        return TWriterState::Unknown;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return TWriterState::None;
    }
    // EAGAIN means another process has the file open for writing; any other error cannot tell.
    return errno == EAGAIN ? TWriterState::Writing : TWriterState::Unknown;
#else
    return TWriterState::Unknown;
#endif
}

// Windows versions read as numbers: "10.0" -> 10, anything else -> 0.
double WindowsVersionNumber(const QString& text)
{
    bool ok = false;
    // The C locale reads '.' as the decimal point under any user locale; a word such as "Server"
    // is not a number and gives 0.
    const double number = QLocale::c().toDouble(text, &ok);
    return ok ? number : 0;
}

}

QString GetSpecialFolder(int folderId)
{
    QString folder;
    switch (folderId) {
    case CSIDL_APPDATA:
#ifdef Q_OS_WIN
        folder = qEnvironmentVariable("APPDATA");
#else
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
        break;
    case CSIDL_PROFILE:
        folder = QDir::homePath();
        break;
    default:
        return {};
    }
    // mkpath creates a missing folder, and cleanPath removes the trailing separator.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return QDir::cleanPath(folder);
}

qint64 GetFileSize64(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return -1;
    return info.size();
}

bool ReadFileText(const QString& fileName, QByteArray& text, bool waitForAccess)
{
    // A folder or missing path gives false before opening, with text untouched.
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (waitForAccess) {
        int attempt = 1;
        // The probe uses this open handle, so the file stays open across the pauses.
        while (ProbeWriters(file.handle()) == TWriterState::Writing) {
            if (attempt == READ_ACCESS_ATTEMPTS)
                return false;
            ++attempt;
            QThread::msleep(READ_ACCESS_PAUSE_MS);
        }
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return false;
    text = bytes;
    return true;
}

QByteArray ToOEMText(const QString& text) { return text.toUtf8(); }

bool DeleteFilesByMask(const QString& mask)
{
    const QFileInfo maskInfo(mask);
    // Files, Hidden and System together match hidden files as well but never subfolders; a
    // relative mask is taken from the current folder.
    QDir folder(maskInfo.absolutePath(), maskInfo.fileName(), QDir::NoSort, QDir::Files | QDir::Hidden | QDir::System);
#ifndef Q_OS_WIN
    // Elsewhere the pattern matches case-sensitively, as the file system does.
    folder.setFilter(folder.filter() | QDir::CaseSensitive);
#endif
    const QStringList names = folder.entryList();
    if (names.isEmpty())
        return false;
    for (const QString& name : names) {
        if (!folder.remove(name))
            return false;
    }
    return true;
}

void DeleteFolder(const QString& folder, bool onlyIfEmpty, bool recursive)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    // Hidden and system entries count, so a folder holding only hidden files is kept.
    if (onlyIfEmpty && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return;
    // Without recursive, rmdir leaves a folder that still has contents.
    if (recursive)
        dir.removeRecursively();
    else
        QDir().rmdir(dir.absolutePath());
}

bool MoveToRecycleBin(const QString& fileName) { return !fileName.isEmpty() && QFile::moveToTrash(fileName); }

QString GetOSNameForBrowser()
{
#if defined(Q_OS_WIN)
    const QString kernel = GetFileVersionStr(qEnvironmentVariable("SystemRoot") + "/System32/kernel32.dll", true);
    return ComposeWindowsOSName(
        "Windows " + QSysInfo::productVersion(), kernel, QSysInfo::currentCpuArchitecture().contains("64"));
#elif defined(Q_OS_UNIX)
    utsname system {};
    if (uname(&system) == 0)
        return QStringLiteral("X11; %1 %2")
            .arg(QString::fromLocal8Bit(system.sysname), QString::fromLocal8Bit(system.machine));
    // Reached only when uname fails.
    return "X11; " + QSysInfo::kernelType();
#else
    return QSysInfo::prettyProductName();
#endif
}

QString ComposeWindowsOSName(const QString& productName, const QString& kernelVersion, bool is64Bit)
{
    QString name = productName;
    const QString lastWord = productName.section(' ', -1, -1, QString::SectionSkipEmpty);
    // "Windows 10" with kernel "10.0" stays as it is. "Windows Server" reads as 0, below 10, and
    // becomes "Windows NT 10.0".
    if (WindowsVersionNumber(lastWord) < WindowsVersionNumber(kernelVersion))
        name = productName.left(productName.indexOf(lastWord)) + "NT " + kernelVersion;
    if (is64Bit)
        name += "; Win64; x64";
    return name;
}
