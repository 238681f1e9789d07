#pragma once

#include <functional>

// Runs the body on a thread of its own that nobody joins (workers free themselves at its end).
// False when no thread can be had.
bool StartDetachedThread(std::function<void()> body);

// Whether the program is ending: transfers still under way give up at their next progress report.
bool DetachedThreadsStopping();

// For the end of the program, while the application object still exists: asks the workers to
// stop and handles events, so that their reports can run, until every one has ended or timeoutMs
// has passed. Left running, a worker would still be freeing its data while the program's own is
// torn down around it. True when none is left; workers started afterwards run as usual.
bool FinishDetachedThreads(int timeoutMs);
