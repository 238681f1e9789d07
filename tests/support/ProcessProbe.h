#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Looks at processes through /proc, independently of the code under test. A zombie counts as
// ended: it runs nothing, and an orphan's reaper may never collect it.
namespace test {

bool IsLiveProcess(qint64 pid);
// The process group of a live process, or 0.
qint64 ProcessGroupOf(qint64 pid);
// Every live process of the group; with a command name, only those that run it (a forked shell
// becomes that command only once it has exec'd, and catches signals until then).
QList<qint64> LiveGroupMembers(qint64 pgid, const QString& command = QString());
// Reads a decimal pid that a fixture wrote into the file; 0 while it is not there yet.
qint64 ReadPidFile(const QString& fileName);

}
