/*
 * Runs report on the UI thread through RunOnUiThread, with one local mutex ordering the hand-over
 * both ways.
 */
#include "net/WorkerReport.h"

#include "util/UiThread.h"

#include <mutex>

void ReportOnUiThread(const std::function<void()>& report)
{
    std::mutex handOver;
    handOver.lock();
    handOver.unlock();
    RunOnUiThread([&] {
        const std::lock_guard reporting(handOver);
        report();
    });
    const std::lock_guard reported(handOver);
}
