#include "platform/ToolWatchdog.h"

#include "platform/ProcessGroup.h"
#include "platform/ProcessIdentity.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum TWatchKind : qint32 { wkWatch = 1, wkUnwatch = 2 };

// One message a send: a sequenced-packet socket keeps messages whole even when several threads
// send at once.
struct TWatchMessage {
    qint32 Kind;
    qint32 Pgid;
    quint64 LeaderStartTime;
};

struct TWatchedGroup {
    qint32 Pgid; // 0: a free slot
    quint64 LeaderStartTime;
};

// Far more than the program ever runs at once (ten downloads, five information requests, a
// playlist listing); a group beyond this is left to the next start's check.
constexpr int MaxWatchedGroups = 1024;
// How often the watchdog looks whether the groups have gone, and how often it repeats the signal.
constexpr int LookEveryMs = 50;
constexpr double SignalEverySec = 0.3;

// The program's end of the socket; -1 while no watchdog runs.
std::atomic<int> watchdogSocket { -1 };

void Send(const TWatchMessage& message)
{
    const int fd = watchdogSocket.load();
    if (fd < 0)
        return;
    // A watchdog that has gone must not take the program with it through SIGPIPE.
    while (send(fd, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) { }
}

// Everything from here on runs in the forked watchdog: async-signal-safe calls only, no allocation.

double MonotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool GroupHasGone(const TWatchedGroup& group)
{
    return IsGroupIdReused(group.Pgid, group.LeaderStartTime) || (kill(-group.Pgid, 0) != 0 && errno == ESRCH);
}

void StopWatchedGroups(TWatchedGroup* groups, int count)
{
    const double start = MonotonicSeconds();
    double nextSignalAt = 0;
    for (;;) {
        const double seconds = MonotonicSeconds() - start;
        const bool signalNow = seconds >= nextSignalAt;
        bool anyLeft = false;
        for (int i = 0; i < count; ++i) {
            if (groups[i].Pgid <= 0)
                continue;
            if (GroupHasGone(groups[i])) {
                groups[i].Pgid = 0;
                continue;
            }
            anyLeft = true;
            if (signalNow)
                StopProcessGroup(groups[i].Pgid, seconds);
        }
        if (!anyLeft || seconds > GiveUpStopAfterSec)
            return;
        if (signalNow)
            nextSignalAt = seconds + SignalEverySec;
        poll(nullptr, 0, LookEveryMs);
    }
}

void CloseAllBut(int keptFd)
{
#ifdef SYS_close_range
    const bool belowClosed = keptFd == 0 || syscall(SYS_close_range, 0U, unsigned(keptFd) - 1U, 0U) == 0;
    if (belowClosed && syscall(SYS_close_range, unsigned(keptFd) + 1U, ~0U, 0U) == 0)
        return;
#endif
    for (int fd = 0; fd < 65536; ++fd)
        if (fd != keptFd)
            close(fd);
}

// The program's files, sockets and lock stay the program's alone; the watchdog does not hold the
// working folder's file system busy, and signals meant for the program (Ctrl+C, a terminal's
// hang-up, a polite SIGTERM that the program answers by closing) leave it running until the
// program has gone.
void BecomeWatchdog(int socketFd)
{
    CloseAllBut(socketFd);
    [[maybe_unused]] const int changed = chdir("/");
    prctl(PR_SET_NAME, "clipwell-guard", 0, 0, 0);
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU })
        sigaction(signalNumber, &ignore, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void Register(TWatchedGroup* groups, int& count, const TWatchMessage& message)
{
    if (message.Pgid <= 0)
        return;
    if (message.Kind == wkUnwatch) {
        for (int i = 0; i < count; ++i)
            if (groups[i].Pgid == message.Pgid)
                groups[i].Pgid = 0;
        return;
    }
    if (message.Kind != wkWatch)
        return;
    for (int i = 0; i < count; ++i) {
        if (groups[i].Pgid == 0) {
            groups[i] = { message.Pgid, message.LeaderStartTime };
            return;
        }
    }
    if (count < MaxWatchedGroups)
        groups[count++] = { message.Pgid, message.LeaderStartTime };
}

[[noreturn]] void RunWatchdog(int socketFd)
{
    BecomeWatchdog(socketFd);
    TWatchedGroup groups[MaxWatchedGroups];
    int count = 0;
    for (;;) {
        TWatchMessage message {};
        const ssize_t got = recv(socketFd, &message, sizeof message, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file: the program has ended, and the kernel closed its end.
        if (got <= 0)
            break;
        if (size_t(got) == sizeof message)
            Register(groups, count, message);
    }
    StopWatchedGroups(groups, count);
    _exit(0);
}

}

bool StartToolWatchdog()
{
    if (watchdogSocket.load() >= 0)
        return true;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // Forked twice, so that the watchdog is adopted by init: nobody has to collect it when it ends,
    // and it is in a session of its own, away from the program's terminal.
    const pid_t middle = fork();
    if (middle == 0) {
        close(ends[0]);
        setsid();
        const pid_t watchdog = fork();
        if (watchdog == 0)
            RunWatchdog(ends[1]);
        _exit(watchdog > 0 ? 0 : 1);
    }
    close(ends[1]);
    int status = 0;
    pid_t waited = -1;
    if (middle > 0) {
        do
            waited = waitpid(middle, &status, 0);
        while (waited < 0 && errno == EINTR);
    }
    if (waited != middle || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(ends[0]);
        return false;
    }
    watchdogSocket.store(ends[0]);
    return true;
}

void WatchProcessGroup(qint64 pgid, quint64 leaderStartTime)
{
    if (pgid > 0)
        Send({ wkWatch, qint32(pgid), leaderStartTime });
}

void UnwatchProcessGroup(qint64 pgid)
{
    if (pgid > 0)
        Send({ wkUnwatch, qint32(pgid), 0 });
}
