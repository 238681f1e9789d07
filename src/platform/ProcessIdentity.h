#pragma once

#include <QByteArray>
#include <QtGlobal>

// A process id names a process only while it lives: once it has ended, the kernel may hand the id
// to another. The start time (clock ticks after boot, field 22 of /proc/PID/stat) together with the
// boot it belongs to tells the two apart, so that a process we did not start is never signalled.

// The start time of a process (a zombie too); false when there is none or it cannot be read.
// Uses only open, read and close, so that a process forked from a threaded one may call it.
bool ReadProcessStartTime(qint64 pid, quint64& startTime);

// True when the id now belongs to a process that started at another time than the group's leader
// did: the id was handed on, so the group has ended. While any member of a group lives the kernel
// keeps its id from being reused, so a group whose leader alone has gone is still the same group.
// Async-signal-safe, as ReadProcessStartTime.
bool IsGroupIdReused(qint64 pgid, quint64 leaderStartTime);

// The id of this boot of the system; empty when it cannot be read. Start times count from the
// boot, so a start time of another boot says nothing about the processes of this one.
QByteArray CurrentBootID();
