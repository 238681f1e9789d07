#include "platform/ProcessGroup.h"

#include "platform/ProcessIdentity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double TerminateAfterSec = 3.0;
constexpr double KillAfterSec = 6.0;
constexpr int GroupPollMs = 20;
// As the runner's stop cycle: the signal is sent again at this pace while the group lives.
constexpr int StopCycleMs = 300;

// Fields of /proc/<pid>/stat: the state letter and the process group. The command name may
// hold blanks and parentheses, so the fields are counted from the last ')'.
bool ReadProcStat(const QString& pidText, char& state, qint64& pgrp)
{
    QFile file(QStringLiteral("/proc/") + pidText + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(1024);
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return false;
    state = fields[0][0];
    bool ok = false;
    pgrp = fields[2].toLongLong(&ok);
    return ok;
}

bool IsEnded(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

bool HasProcFileSystem() { return QFile::exists(QStringLiteral("/proc/self/stat")); }

bool AnyLiveMemberInProc(qint64 pgid)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.isEmpty() || !entry[0].isDigit())
            continue;
        char state = 0;
        qint64 pgrp = 0;
        if (ReadProcStat(entry, state, pgrp) && pgrp == pgid && !IsEnded(state))
            return true;
    }
    return false;
}

void ReapLeader(qint64 pgid) { waitpid(static_cast<pid_t>(pgid), nullptr, WNOHANG); }

// Waits for the leader with a pidfd when the kernel has them, so that a quick process ends
// the wait at once instead of at the end of the poll slice.
void WaitForLeader(qint64 pid, int timeoutMs)
{
#ifdef SYS_pidfd_open
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd >= 0) {
        pollfd entry { fd, POLLIN, 0 };
        poll(&entry, 1, timeoutMs);
        close(fd);
        return;
    }
#endif
    QElapsedTimer timer;
    timer.start();
    while (IsProcessRunning(pid) && timer.elapsed() < timeoutMs)
        QThread::msleep(GroupPollMs);
}

}

qint64 StartCommandFile(const QString& commandFileName)
{
    if (commandFileName.isEmpty() || !QFile::exists(commandFileName))
        return 0;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return 0;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }

    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Sockets and files of ours must not stay open in a tool that may outlive a request.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif

    // A parent started in the background ignores SIGINT, and the child would inherit that: the
    // stop must reach the tool, so the signals it relies on are set back to their defaults.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signalNumber : { SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE, SIGCHLD })
        sigaddset(&defaults, signalNumber);
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &emptyMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const QByteArray fileArgument = QFile::encodeName(commandFileName);
    char shell[] = "/bin/sh";
    QByteArray fileCopy = fileArgument;
    char* argv[] = { shell, fileCopy.data(), nullptr };

    pid_t pid = 0;
    const int result = posix_spawn(&pid, shell, &actions, &attributes, argv, environ);

    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : 0;
}

bool IsProcessRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    int status = 0;
    const pid_t waited = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    if (waited == 0)
        return true;
    if (waited == pid)
        return false;
    // Not our child: it lives while it exists and is not a zombie.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    char state = 0;
    qint64 pgrp = 0;
    if (!ReadProcStat(QString::number(pid), state, pgrp))
        return !HasProcFileSystem();
    return !IsEnded(state);
}

bool IsProcessGroupRunning(qint64 pgid)
{
    if (pgid <= 0)
        return false;
    ReapLeader(pgid);
    if (kill(-static_cast<pid_t>(pgid), 0) != 0 && errno == ESRCH)
        return false;
    if (!HasProcFileSystem())
        return true;
    return AnyLiveMemberInProc(pgid);
}

bool WaitForProcessGroup(qint64 pgid, int timeoutMs)
{
    if (pgid <= 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    if (IsProcessRunning(pgid)) {
        WaitForLeader(pgid, timeoutMs);
        if (IsProcessRunning(pgid))
            return false;
    }
    for (;;) {
        if (!IsProcessGroupRunning(pgid))
            return true;
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, GroupPollMs)));
    }
}

TStopSignal StopSignalAfter(double secondsSinceStop)
{
    if (secondsSinceStop >= KillAfterSec)
        return ssKill;
    if (secondsSinceStop >= TerminateAfterSec)
        return ssTerminate;
    return ssInterrupt;
}

bool StopProcessGroup(qint64 pgid, double secondsSinceStop)
{
    if (pgid <= 0)
        return false;
    int signalNumber = SIGINT;
    switch (StopSignalAfter(secondsSinceStop)) {
    case ssInterrupt:
        signalNumber = SIGINT;
        break;
    case ssTerminate:
        signalNumber = SIGTERM;
        break;
    case ssKill:
        signalNumber = SIGKILL;
        break;
    }
    return kill(-static_cast<pid_t>(pgid), signalNumber) == 0;
}

bool StopProcessGroupAndWait(qint64 pgid, quint64 leaderStartTime)
{
    if (pgid <= 0)
        return true;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (IsGroupIdReused(pgid, leaderStartTime) || !IsProcessGroupRunning(pgid))
            return true;
        const double seconds = double(clock.elapsed()) / 1000.0;
        if (seconds > GiveUpStopAfterSec)
            return false;
        StopProcessGroup(pgid, seconds);
        WaitForProcessGroup(pgid, StopCycleMs);
    }
}

void KillProcessGroup(qint64 pgid)
{
    if (pgid <= 0)
        return;
    kill(-static_cast<pid_t>(pgid), SIGKILL);
    waitpid(static_cast<pid_t>(pgid), nullptr, 0);
}
