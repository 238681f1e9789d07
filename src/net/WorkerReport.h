#pragma once

#include <functional>

// Runs a worker's report on the UI thread and waits for it, as RunOnUiThread does, with the
// hand-over in both directions also ordered by C++ atomics. Qt's blocking call waits on futexes
// that ThreadSanitizer cannot see, and the worker goes on to free what the report read.
void ReportOnUiThread(const std::function<void()>& report);
