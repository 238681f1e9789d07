#include "util/UiThread.h"

#include <QCoreApplication>
#include <QThread>

void RunOnUiThread(const std::function<void()>& function)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        function();
        return;
    }
    QMetaObject::invokeMethod(app, function, Qt::BlockingQueuedConnection);
}
