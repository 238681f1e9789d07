/*
 * Reads /proc/<pid>/stat to tell whether a process is live, which group it belongs to and which
 * live processes share a group, with zombie (Z) and dead (X) states counting as ended. ReadPidFile
 * takes a pid that a fixture wrote, but only once the line is complete.
 */
#include "ProcessProbe.h"

#include <QDir>
#include <QFile>

namespace test {

namespace {

struct TProcStat {
    QString Command;
    char State = 0;
    qint64 Group = 0;
};

bool ReadStat(const QString& pidText, TProcStat& stat)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pidText));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // The command name sits in parentheses and may itself hold spaces or ')', so fields are split
    // after the last ')': "42 (a b) S 1 42 ..." gives S, 1 and 42, with the state first and the
    // group third.
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return false;
    const int open = text.indexOf('(');
    // When no '(' is found, open is -1 and the name is taken from the start of the text.
    stat.Command = QString::fromUtf8(text.mid(open + 1, close - open - 1));
    stat.State = fields[0][0];
    stat.Group = fields[2].toLongLong();
    return true;
}

bool IsLive(const TProcStat& stat) { return stat.State != 'Z' && stat.State != 'X'; }

}

bool IsLiveProcess(qint64 pid)
{
    TProcStat stat;
    return pid > 0 && ReadStat(QString::number(pid), stat) && IsLive(stat);
}

qint64 ProcessGroupOf(qint64 pid)
{
    TProcStat stat;
    return ReadStat(QString::number(pid), stat) && IsLive(stat) ? stat.Group : 0;
}

QList<qint64> LiveGroupMembers(qint64 pgid, const QString& command)
{
    QList<qint64> members;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        TProcStat stat;
        if (numeric && ReadStat(entry, stat) && stat.Group == pgid && IsLive(stat)
            && (command.isEmpty() || stat.Command == command))
            members << pid;
    }
    return members;
}

qint64 ReadPidFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    // Without the closing newline the fixture may still be writing, so a partial number is not
    // taken.
    if (!text.endsWith('\n'))
        return 0;
    return text.trimmed().toLongLong();
}

}
