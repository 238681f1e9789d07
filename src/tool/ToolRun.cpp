#include "tool/ToolRun.h"

#include "platform/ProcessGroup.h"
#include "platform/ProcessIdentity.h"
#include "platform/ToolWatchdog.h"
#include "util/AtomicFile.h"

#include <QFile>
#include <QSet>

#include <mutex>

namespace {

// The groups of the runs started and not yet ended, of every thread.
std::mutex liveRunsGuard;
QSet<qint64> liveRuns;

struct TRunRecord {
    qint64 Pgid = 0;
    quint64 LeaderStartTime = 0;
    QByteArray BootID;
};

// "<pgid> <leader start time> <boot id>\n"
QByteArray RecordText(const TRunRecord& record)
{
    return QByteArray::number(record.Pgid) + ' ' + QByteArray::number(record.LeaderStartTime) + ' ' + record.BootID
        + '\n';
}

bool ReadRunRecord(const QString& fileName, TRunRecord& record)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = file.read(256).simplified().split(' ');
    if (fields.size() != 3)
        return false;
    bool pgidOk = false;
    bool startOk = false;
    record.Pgid = fields[0].toLongLong(&pgidOk);
    record.LeaderStartTime = fields[1].toULongLong(&startOk);
    record.BootID = fields[2];
    // Group 1 is init's; no tool of ours ever had it.
    return pgidOk && startOk && record.Pgid > 1 && !record.BootID.isEmpty();
}

}

QString ToolRunRecordFileName(const QString& commandFileName)
{
    const QString suffix = QStringLiteral(".cmd");
    const QString base = commandFileName.endsWith(suffix) ? commandFileName.left(commandFileName.size() - suffix.size())
                                                          : commandFileName;
    return base + QStringLiteral(".pid");
}

bool StopEarlierToolRun(const QString& commandFileName)
{
    const QString recordFileName = ToolRunRecordFileName(commandFileName);
    TRunRecord record;
    if (ReadRunRecord(recordFileName, record) && record.BootID == CurrentBootID()
        && !StopProcessGroupAndWait(record.Pgid, record.LeaderStartTime))
        return false;
    QFile::remove(recordFileName);
    return true;
}

qint64 StartToolRun(const QString& commandFileName)
{
    // Two tools on one .part file corrupt it: never start while the earlier one is still there.
    if (!StopEarlierToolRun(commandFileName))
        return 0;
    const qint64 pid = StartCommandFile(commandFileName);
    if (pid <= 0)
        return 0;
    {
        const std::lock_guard lock(liveRunsGuard);
        liveRuns.insert(pid);
    }
    TRunRecord record;
    record.Pgid = pid;
    record.BootID = CurrentBootID();
    // The leader is our child and not yet collected, so its start time can be read.
    if (ReadProcessStartTime(pid, record.LeaderStartTime)) {
        WatchProcessGroup(pid, record.LeaderStartTime);
        if (!record.BootID.isEmpty())
            WriteFileAtomically(ToolRunRecordFileName(commandFileName), RecordText(record));
    }
    return pid;
}

void EndToolRun(const QString& commandFileName, qint64 pid)
{
    if (pid <= 0)
        return;
    {
        const std::lock_guard lock(liveRunsGuard);
        liveRuns.remove(pid);
    }
    UnwatchProcessGroup(pid);
    const QString recordFileName = ToolRunRecordFileName(commandFileName);
    TRunRecord record;
    // A later run of the same command file keeps its own record.
    if (ReadRunRecord(recordFileName, record) && record.Pgid == pid)
        QFile::remove(recordFileName);
}

bool AnyToolRunActive()
{
    const std::lock_guard lock(liveRunsGuard);
    return !liveRuns.isEmpty();
}
