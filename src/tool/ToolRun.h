#pragma once

#include <QString>
#include <QtGlobal>

// One run of a command file, from its start to the end of its process group. While it runs it is
// known where an end of the program without closing still reaches it: the tool watchdog
// (platform/ToolWatchdog.h) stops it within seconds of the program's end, and a record beside the
// command file (the group's id, its leader's start time and the boot) lets the next start stop a
// tool that outlived the program all the same, before it runs another tool on the same files.
// Records are not among the temporary files deleted at exit and start: they stay until their run
// has ended or a later start has used them.

// "temp/12.cmd" -> "temp/12.pid"
QString ToolRunRecordFileName(const QString& commandFileName);

// Stops, the way a user's stop does, a tool that an earlier run of the program left working for
// this command file, and removes its record. A missing or unreadable record, or one whose process
// has gone, is now another process or belongs to another boot, stops nothing. False when that tool
// is still there after SIGKILL; its record then stays for the next try.
bool StopEarlierToolRun(const QString& commandFileName);

// StopEarlierToolRun, then starts the command file (platform/ProcessGroup.h) and records the run.
// Returns the pid, which is the group's id, or 0 when nothing was started.
qint64 StartToolRun(const QString& commandFileName);

// The run's process group has gone (ended or killed): forgets the run.
void EndToolRun(const QString& commandFileName, qint64 pid);

// Whether a tool started here is still running: a download, an information request or a listing.
// A tool file is replaced only while none is, so that no run sees it change under it.
bool AnyToolRunActive();
