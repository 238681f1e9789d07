#pragma once

#include <QtGlobal>

// No tool may outlive the program by more than a few seconds, however the program ends: closed,
// killed, crashed, or its session gone without asking. A tool left running would keep writing its
// .part file while the next start runs another tool on the same file.
//
// Linux: a small process forked at start holds one end of a socket whose other end only the program
// holds (the tools never get it). When the program ends in any way the kernel closes its end; the
// watchdog then stops every process group still registered with it the way a user's stop does:
// SIGINT, so that the tool keeps its .part file for a resume, then SIGTERM and SIGKILL while the
// group is still there after a few seconds. Signalling the whole group reaches the tool's own
// children (ffmpeg) too. (A Windows side would put the tools in a job object that kills them when
// the program's last handle to it closes.)

// Once per program, before any thread is started: fork copies only the calling thread. Returns
// whether the watchdog runs. Without it tools are still stopped by a normal close, and a tool that
// outlived the program is stopped by the next start (tool/ToolRun.h).
bool StartToolWatchdog();

// A group the program has started (leaderStartTime: see platform/ProcessIdentity.h). It is stopped
// if the program ends while it is registered. Nothing happens when no watchdog runs.
void WatchProcessGroup(qint64 pgid, quint64 leaderStartTime);
// The group has ended.
void UnwatchProcessGroup(qint64 pgid);
