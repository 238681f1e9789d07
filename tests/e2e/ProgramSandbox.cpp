/*
 * Runs the real program as a child process in a home of its own, prepares the settings and list
 * file it reads at start with the program's own option and list classes, and reads back what it
 * leaves. The expected order is WriteSettings, then WriteList, which needs the options that
 * WriteSettings keeps, then Start and WaitUntilUp. Signal and WaitForExit drive the end, and
 * ReadList or SavedState read the list file afterwards. The running program is found through the
 * owner pid in its single-instance lock file. Processes of the run are told apart by this home's
 * HOME in /proc/<pid>/environ.
 */
#include "ProgramSandbox.h"

#include "support/Wait.h"

#include "model/DownloadFileList.h"
#include "model/ListFileFormat.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "util/TextFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <csignal>
#include <sys/types.h>

namespace test {

namespace {

// How long the clean-up gives what is left of a run to end by itself.
constexpr int LeftoverTimeoutMs = 10000;

// Returns the whole of /proc/<pid>/<name>, or an empty array when it cannot be opened.
QByteArray ReadProcFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // a process may end between the listing and the read
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// environ holds NUL-terminated "NAME=value" entries, so the entry must be followed by a NUL and
// must start the data or follow a NUL. For example, "HOME=/tmp/a" matches neither "HOME=/tmp/ab\0"
// nor "XHOME=/tmp/a\0".
bool HasVariable(const QByteArray& environment, const QByteArray& entry)
{
    const QByteArray wanted = entry + '\0';
    return environment.startsWith(wanted) || environment.contains('\0' + wanted);
}

}

TProgramSandbox::TProgramSandbox()
{
    // the program's own platform, whatever the test was started with
    Home.SetVariable("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // Removed so that no value from the test's own environment reaches the program.
    Home.SetVariable("CLIPWELL_YTDLP", std::nullopt);
}

TProgramSandbox::~TProgramSandbox()
{
    // the program's own close stops its tools; what is left after that is ended outright
    Program.Stop();
    // The result is not checked: KillLeftovers runs either way and does nothing once the list is
    // empty.
    WaitUntil([this] { return LiveProcesses().isEmpty(); }, LeftoverTimeoutMs);
    KillLeftovers();
}

// Writes the options twice with the same values. One copy goes to the stored settings the program
// reads. The other is kept in memory in Options for WriteList. Returns false when the downloads
// folder, the save or the written file is missing.
bool TProgramSandbox::WriteSettings(int maxSimultaneous)
{
    if (!QDir().mkpath(DownloadsDir()))
        return false;
    const auto apply = [&](TMyProgramOptions& options) {
        options.DownloadsDir = DownloadsDir();
        options.UseHostNameAsSubfolder = false;
        options.MaxNumberSimultaneouslyDownloads = maxSimultaneous;
        options.LaunchOnStartup = false;
        options.LastUserRes.clear();
    };
    {
        // the store is written out when it closes, not before
        TWorkRegistry registry(QStringLiteral("Clipwell"));
        TMyProgramOptions stored(&registry);
        apply(stored);
        if (!stored.SaveOptions())
            return false;
    }
    // A copy with no store behind it, installed only while WriteList adds items.
    Options = std::make_unique<TMyProgramOptions>(nullptr);
    apply(*Options);
    // Checked after the store's block has closed, so the file on disk is what the program will
    // find under this home's XDG_CONFIG_HOME.
    return QFileInfo(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Clipwell/Clipwell.conf").isFile();
}

bool TProgramSandbox::WriteList(const std::vector<TListEntry>& entries)
{
    // Options is null until WriteSettings has run.
    if (!Options || !QDir().mkpath(Home.AppDataDir() + "lists"))
        return false;
    // adding an item takes a snapshot of the options
    InstallProgramOptions(Options.get());
    TDownloadFileList list(Home.AppDataDir());
    bool added = true;
    // Walked from the last entry to the first. The loop stops at the first add that fails, and
    // nothing is saved then.
    for (auto entry = entries.rbegin(); added && entry != entries.rend(); ++entry) {
        TDownloadFileData* item = nullptr;
        // 0 means the item was added; only then does item point to it.
        added = list.AddDownloadFile(
                    entry->URL, item, 0, 0, QStringLiteral("mp4"), QString(), false, entry->Title, QString())
            == 0;
        if (added)
            item->State = entry->State;
    }
    const bool saved = added && list.SaveToXMLFile(ListFileName());
    // Uninstalled whether or not the save worked.
    InstallProgramOptions(nullptr);
    return saved;
}

std::vector<TSavedItem> TProgramSandbox::ReadList() const
{
    QFile file(ListFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<TSavedItem> items;
    // Each item body in the file is parsed by its tags. A state that is not a number becomes -1.
    ReadListFileText(DecodeListFileBytes(file.readAll()), [&items](QStringView body) {
        const TListFileItemTags tags(body);
        bool isNumber = false;
        const int state = tags.Value(ltState).toInt(&isNumber);
        items.push_back({ XMLUnescape(tags.Value(ltURL)), isNumber ? state : -1, XMLUnescape(tags.Value(ltFileName)) });
    });
    return items;
}

int TProgramSandbox::SavedState(const QString& url) const
{
    // The first item with that address decides. Both a missing item and an unreadable file give
    // -1.
    for (const TSavedItem& item : ReadList()) {
        if (item.URL == url)
            return item.State;
    }
    return -1;
}

bool TProgramSandbox::Start()
{
    return Program.Start(QStringLiteral(CLIPWELL_PROGRAM_FILE), {}, Home.Home() + "/program.log");
}

// Up needs all three at once: the child still running, a lock whose owner pid is known, and the
// temp/pl folder made.
bool TProgramSandbox::WaitUntilUp()
{
    return WaitUntil([this] {
        qint64 owner = 0;
        QString hostName, appName;
        QLockFile lock(Home.RuntimeDir() + "/Clipwell");
        return Program.IsRunning() && lock.getLockInfo(&owner, &hostName, &appName) && owner > 0
            && QFileInfo(Home.AppDataDir() + "temp/pl").isDir();
    });
}

// The signal goes to the pid written in the lock file. The result is false when the child has
// ended, the lock gives no owner, or kill fails.
bool TProgramSandbox::Signal(int signalNumber)
{
    qint64 owner = 0;
    QString hostName, appName;
    QLockFile lock(Home.RuntimeDir() + "/Clipwell");
    return Program.IsRunning() && lock.getLockInfo(&owner, &hostName, &appName) && owner > 0
        && ::kill(pid_t(owner), signalNumber) == 0;
}

QString TProgramSandbox::Output() const
{
    QFile log(Home.Home() + "/program.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QList<TProcessInfo> TProgramSandbox::LiveProcesses() const
{
    const QByteArray home = "HOME=" + QFile::encodeName(Home.Home());
    const qint64 self = QCoreApplication::applicationPid();
    QList<TProcessInfo> found;
    // Every numeric folder in /proc is a process; the other entries are skipped by the toLongLong
    // check.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // a zombie has neither environment nor arguments left
        if (!isPid || pid == self || !HasVariable(ReadProcFile(pid, "environ"), home))
            continue;
        QByteArray commandLine = ReadProcFile(pid, "cmdline");
        // trimmed() drops the blank left by the final NUL, so "a\0b\0" becomes "a b".
        commandLine.replace('\0', ' ');
        found.append({ pid, commandLine.trimmed() });
    }
    return found;
}

void TProgramSandbox::KillLeftovers()
{
    // kill's result is ignored; a process that ended meanwhile is simply gone.
    for (const TProcessInfo& process : LiveProcesses())
        ::kill(pid_t(process.Pid), SIGKILL);
}

}
