/*
 * The constructor makes a non-blocking pipe, publishes its write end to the signal handler through
 * a global atomic and watches the read end with a socket notifier. The handler writes each
 * signal's number as one byte, and OnSignalPipeReadable drains the pipe and passes only the last
 * number on. The destructor first puts the saved handlers back and withdraws the write end, and
 * only then closes the pipe.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

// The index of each signal here is also the index of its saved action in previousActions.
constexpr std::array<int, 3> TERMINATION_SIGNALS { SIGTERM, SIGINT, SIGHUP };

// The handler can reach nothing but this; a lock-free atomic is safe to read in a signal handler.
std::atomic<int> signalPipeWriteEnd { -1 };
std::array<struct sigaction, TERMINATION_SIGNALS.size()> previousActions {};

void OnTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = signalPipeWriteEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // a full pipe already holds a pending request, so a lost byte loses nothing
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}
#endif

TTerminationSignals::TTerminationSignals(TOnTerminationRequest _OnTerminationRequest, QObject* parent)
    : QObject(parent)
    , OnTerminationRequest(std::move(_OnTerminationRequest))
{
#ifdef Q_OS_UNIX
    static_assert(std::atomic<int>::is_always_lock_free);
    // A published write end means another instance holds the handlers, so this one stays
    // uninstalled. Installed() is then false, and its destructor restores nothing.
    if (signalPipeWriteEnd.load() >= 0)
        return;
    int fds[2];
    // O_NONBLOCK keeps the handler's write from blocking on a full pipe. It also lets the drain
    // loop stop at EAGAIN instead of waiting for more bytes.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    pipeRead = fds[0];
    pipeWrite = fds[1];
    notifier = std::make_unique<QSocketNotifier>(pipeRead, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TTerminationSignals::OnSignalPipeReadable);
    // The write end is published before the handlers are set, so a signal arriving in between
    // already finds the pipe.
    signalPipeWriteEnd.store(pipeWrite);

    struct sigaction action { };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls that one of these signals interrupts are resumed instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < TERMINATION_SIGNALS.size(); ++i)
        sigaction(TERMINATION_SIGNALS[i], &action, &previousActions[i]);
    installed = true;
#endif
}

TTerminationSignals::~TTerminationSignals()
{
#ifdef Q_OS_UNIX
    if (installed) {
        for (size_t i = 0; i < TERMINATION_SIGNALS.size(); ++i)
            sigaction(TERMINATION_SIGNALS[i], &previousActions[i], nullptr);
        signalPipeWriteEnd.store(-1);
    }
    notifier.reset();
    if (pipeRead >= 0)
        close(pipeRead);
    if (pipeWrite >= 0)
        close(pipeWrite);
#endif
}

void TTerminationSignals::OnSignalPipeReadable()
{
#ifdef Q_OS_UNIX
    // several signals in a row make one request
    unsigned char bytes[64];
    int lastSignal = 0;
    ssize_t count;
    // If SIGINT and then SIGTERM are both waiting, the loop reads both bytes and keeps SIGTERM's
    // number. The loop ends when read returns 0 or fails with EAGAIN.
    while ((count = read(pipeRead, bytes, sizeof(bytes))) > 0)
        lastSignal = bytes[count - 1];
    if (lastSignal != 0 && OnTerminationRequest)
        OnTerminationRequest(lastSignal);
#endif
}
