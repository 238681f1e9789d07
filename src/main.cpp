#include "net/DetachedThread.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/ToolWatchdog.h"
#include "shell/MainF.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QListView>

#include <memory>

namespace {

// A look for updates or a thumbnail may still be under way; its transfer gives up within a second.
constexpr int WorkerFinishMs = 3000;

// Start-up is measured from outside as the time until the list has been painted once: with
// CLIPWELL_EXIT_AFTER_FIRST_PAINT set, the window then closes itself the way a user closes it.
class TCloseAfterFirstPaint : public QObject {
public:
    explicit TCloseAfterFirstPaint(TMainForm* window)
        : QObject(window)
        , FWindow(window)
    {
        window->ListBoxView()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // queued, so that the painted window reaches the screen first
            QMetaObject::invokeMethod(FWindow, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }

private:
    TMainForm* FWindow;
};

}

int main(int argc, char** argv)
{
    // Before anything else: a second start leaves no trace, not even a connection to the display.
    TSingleInstance instance(QStringLiteral("Clipwell"));
    if (!instance.TryAcquire())
        return 0;

    // Forked while this is the only thread: however the program ends from here on, no tool it
    // started runs on for more than a few seconds.
    StartToolWatchdog();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/clipwell.svg")));
    // docks and the launcher progress find the window's desktop entry by this name
    QGuiApplication::setDesktopFileName(QStringLiteral("clipwell"));
    std::unique_ptr<TMainForm> MainForm;
    // A logout, kill or Ctrl+C takes the same way out as closing the window. A request that comes
    // while the window is being made waits in the pipe until the event loop runs.
    const TTerminationSignals terminationSignals([&MainForm](int) {
        if (MainForm)
            MainForm->close();
    });
    MainForm = std::make_unique<TMainForm>();
    if (qEnvironmentVariableIsSet("CLIPWELL_EXIT_AFTER_FIRST_PAINT"))
        new TCloseAfterFirstPaint(MainForm.get());
    MainForm->show();
    const int exitCode = app.exec();
    MainForm.reset();
    FinishDetachedThreads(WorkerFinishMs);
    return exitCode;
}
