#include "util/UiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

void RunOnUiThread(const std::function<void()>& function)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        function();
        return;
    }
    // Qt's blocking call already orders the two threads, but through futexes that ThreadSanitizer
    // cannot see; the mutex makes both hand-overs visible to it (the worker goes on to free what
    // the function read).
    std::mutex handOver;
    handOver.lock();
    handOver.unlock();
    QMetaObject::invokeMethod(
        app,
        [&] {
            const std::lock_guard running(handOver);
            function();
        },
        Qt::BlockingQueuedConnection);
    const std::lock_guard ran(handOver);
}
