#pragma once

#include <QString>
#include <QtGlobal>

// The tool runs as "/bin/sh FILE" in a process group of its own, so that a stop reaches the tool
// and every process it started (ffmpeg), and nothing of it is tied to our terminal.

// Starts "/bin/sh FILE" in a new session (new process group, no terminal) with stdin, stdout and
// stderr on /dev/null (the command line redirects what it needs). Returns the pid, which is also
// the group's id, or 0 when it could not be started.
qint64 StartCommandFile(const QString& commandFileName);

// True while the process lives. Reaps it once it has ended when it is our child.
bool IsProcessRunning(qint64 pid);

// True while any process of the group lives. Zombies do not count: an orphan whose reaper never
// reaps it has ended all the same.
bool IsProcessGroupRunning(qint64 pgid);

// Waits up to timeoutMs for the group's leader to end (reaping it) and for the rest of the group to
// go. Returns true once nothing of the group lives.
bool WaitForProcessGroup(qint64 pgid, int timeoutMs);

enum TStopSignal { ssInterrupt, ssTerminate, ssKill };

// A group still alive this long after its stop began has outlived SIGKILL too (a process stuck in
// the kernel): waiting longer would not help.
inline constexpr double GiveUpStopAfterSec = 8.0;

// A stop first interrupts (yt-dlp then keeps its .part file for a resume), and escalates when the
// group is still alive after a few seconds, so that no tool process is ever left behind.
TStopSignal StopSignalAfter(double secondsSinceStop);

// Sends the signal that fits how long the stop has lasted to every process of the group.
// Returns false when the group is gone.
bool StopProcessGroup(qint64 pgid, double secondsSinceStop);

// Stops a group that an earlier run of the program started, as StopProcessGroup does, escalating,
// until nothing of it lives. Before each signal the id is checked against the leader's start time
// (see platform/ProcessIdentity.h), so that a group that has ended is never taken for another that
// got its id. False when the group is still there after GiveUpStopAfterSec.
bool StopProcessGroupAndWait(qint64 pgid, quint64 leaderStartTime);

// Kills the whole group at once and reaps the leader, for an owner that cannot wait (program exit).
void KillProcessGroup(qint64 pgid);
