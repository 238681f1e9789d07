#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test {

bool TChildProcess::Start(const QString& program, const QStringList& arguments, const QString& outputFile)
{
    Stop();
    std::vector<std::string> words { program.toStdString() };
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const bool toFile = !outputFile.isEmpty();
    int output = -1;
    int pipeEnds[2] = { -1, -1 };
    if (toFile) {
        output = ::open(outputFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0)
            return false;
    } else {
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        output = pipeEnds[1];
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        // only async-signal-safe calls between fork and exec; a test that dies takes its helpers along
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(output, STDOUT_FILENO);
        if (toFile)
            ::dup2(output, STDERR_FILENO);
        const int input = ::open("/dev/null", O_RDONLY);
        if (input >= 0)
            ::dup2(input, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output);
    if (pid < 0) {
        if (pipeEnds[0] >= 0)
            ::close(pipeEnds[0]);
        return false;
    }
    Pid = pid;
    OutputFd = pipeEnds[0];
    return true;
}

QByteArray TChildProcess::ReadLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype end = Pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = Pending.left(end);
            Pending.remove(0, end + 1);
            return line;
        }
        if (OutputFd < 0 || deadline.hasExpired())
            return {};
        pollfd wanted { OutputFd, POLLIN, 0 };
        const int ready = ::poll(&wanted, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
        if (ready < 0 && errno != EINTR)
            return {};
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = ::read(OutputFd, buffer, sizeof buffer);
        if (count <= 0) {
            ::close(OutputFd);
            OutputFd = -1;
            continue;
        }
        Pending.append(buffer, count);
    }
}

bool TChildProcess::IsRunning()
{
    if (Pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = 0;
        return false;
    }
    return true;
}

int TChildProcess::WaitForExit(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (Pid > 0) {
        int status = 0;
        if (::waitpid(Pid, &status, WNOHANG) == Pid) {
            Pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (deadline.hasExpired())
            return -1;
        QThread::msleep(10);
    }
    return -1;
}

void TChildProcess::Stop()
{
    if (Pid > 0) {
        ::kill(Pid, SIGTERM);
        QDeadlineTimer deadline(5000);
        int status = 0;
        while (::waitpid(Pid, &status, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                ::kill(Pid, SIGKILL);
                ::waitpid(Pid, &status, 0);
                break;
            }
            QThread::msleep(10);
        }
        Pid = 0;
    }
    if (OutputFd >= 0) {
        ::close(OutputFd);
        OutputFd = -1;
    }
    Pending.clear();
}

}
