#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace test {

// A helper program of the tests (loopback server, proxy), started with fork and exec. QProcess
// spawns through clone in a way ThreadSanitizer cannot follow, after which it reports races in
// the test program that are not there; a plain fork keeps the threaded tests checkable.
class TChildProcess {
public:
    TChildProcess() = default;
    ~TChildProcess() { Stop(); }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Standard output goes to outputFile, or to a pipe read by ReadLine when outputFile is empty;
    // standard error goes to outputFile too, or stays the test's own.
    bool Start(const QString& program, const QStringList& arguments, const QString& outputFile = {});

    // The next line of standard output without its line end; empty after timeoutMs or at the end.
    QByteArray ReadLine(int timeoutMs);

    bool IsRunning();

    // The exit code once the program has ended by itself within timeoutMs; -1 otherwise.
    int WaitForExit(int timeoutMs);

    // SIGTERM, then SIGKILL when the program has not ended within a few seconds.
    void Stop();

private:
    pid_t Pid = 0;
    int OutputFd = -1;
    QByteArray Pending;
};

}
