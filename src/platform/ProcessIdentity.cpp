#include "platform/ProcessIdentity.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Fields are counted from the last ')': the command name before it may hold blanks and parentheses.
// The start time is field 22; field 3, the state, is the first after the name.
constexpr int StartTimeFieldAfterName = 22 - 3;

// "/proc/<pid>/stat" without the formatting functions of the C library, which are not
// async-signal-safe.
void StatPath(qint64 pid, char (&path)[40])
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + pid % 10);
        pid /= 10;
    } while (pid > 0);
    int at = 0;
    for (const char* c = "/proc/"; *c != '\0'; ++c)
        path[at++] = *c;
    while (count > 0)
        path[at++] = digits[--count];
    for (const char* c = "/stat"; *c != '\0'; ++c)
        path[at++] = *c;
    path[at] = '\0';
}

// Reads the whole small file into the buffer, NUL-terminated; the length, or -1.
ssize_t ReadSmallFile(const char* path, char* buffer, size_t size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t length = 0;
    while (length < size - 1) {
        const ssize_t got = read(fd, buffer + length, size - 1 - length);
        if (got <= 0)
            break;
        length += size_t(got);
    }
    close(fd);
    buffer[length] = '\0';
    return ssize_t(length);
}

}

bool ReadProcessStartTime(qint64 pid, quint64& startTime)
{
    if (pid <= 0)
        return false;
    char path[40];
    StatPath(pid, path);
    char text[1024];
    const ssize_t length = ReadSmallFile(path, text, sizeof text);
    if (length <= 0)
        return false;
    ssize_t at = length - 1;
    while (at >= 0 && text[at] != ')')
        --at;
    if (at < 0)
        return false;
    ++at;
    for (int field = 0; field < StartTimeFieldAfterName; ++field) {
        while (at < length && text[at] == ' ')
            ++at;
        while (at < length && text[at] != ' ')
            ++at;
    }
    while (at < length && text[at] == ' ')
        ++at;
    quint64 value = 0;
    bool any = false;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + quint64(text[at] - '0');
        any = true;
    }
    if (!any)
        return false;
    startTime = value;
    return true;
}

bool IsGroupIdReused(qint64 pgid, quint64 leaderStartTime)
{
    quint64 startTime = 0;
    return ReadProcessStartTime(pgid, startTime) && startTime != leaderStartTime;
}

QByteArray CurrentBootID()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}
