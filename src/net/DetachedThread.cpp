/*
 * Counts detached worker threads and shares one stop flag among them. The count rises before each
 * thread exists and falls after its body ends; FinishDetachedThreads raises the flag and handles
 * events until the count reaches zero.
 */
#include "net/DetachedThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <system_error>
#include <thread>

namespace {

std::atomic<int> runningThreads { 0 };
std::atomic<bool> stopping { false };

constexpr int FinishPollMs = 10;

}

bool StartDetachedThread(std::function<void()> body)
{
    ++runningThreads;
    try {
        std::thread([body = std::move(body)]() mutable {
            body();
            // The body and what it captured are released before the count drops, so a finish call
            // cannot report none left while that data is still being freed.
            body = nullptr;
            --runningThreads;
        }).detach();
    } catch (const std::system_error&) {
        --runningThreads;
        return false;
    }
    return true;
}

bool DetachedThreadsStopping() { return stopping; }

bool FinishDetachedThreads(int timeoutMs)
{
    stopping = true;
    const QDeadlineTimer deadline(timeoutMs);
    while (runningThreads > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, FinishPollMs);
        QThread::msleep(1);
    }
    if (runningThreads > 0)
        return false;
    stopping = false;
    return true;
}
