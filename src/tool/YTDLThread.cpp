#include "tool/YTDLThread.h"

#include "platform/ProcessGroup.h"
#include "tool/ToolRun.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString PauseTag = QStringLiteral("<state>pause</state>");
const QString TimeOutTag = QStringLiteral("<state>timeout</state>");
const QString ErrorTag = QStringLiteral("<state>error</state>");

// The command file holds nothing the process needs once sh has read it.
constexpr double DeleteCommandFileAfterSec = 1.0;
constexpr int CycleMs = 300;

QObject* ParentForWorkers()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() ? app : nullptr;
}

}

TYTDLThread::TYTDLThread()
    : QThread(ParentForWorkers())
{
    // Emitted on the worker thread; this object lives on the UI thread, so the report is queued there.
    connect(this, &QThread::finished, this, [this] { Report(); });
}

TYTDLThread::~TYTDLThread()
{
    if (isRunning()) {
        FAbandoned = true;
        stopNow = true;
        wait();
    }
}

bool TYTDLThread::StartDownload(
    int _dID, const QString& _ytdlBATFileName, TOnDownloadStop _OnDownloadStop, int _TimeOutSec)
{
    Q_UNUSED(_dID);
    if (FDownloadingNow || isRunning() || isFinished())
        return false;
    stopNow = false;
    ytdlBATFileName = _ytdlBATFileName;
    OnDownloadStop = std::move(_OnDownloadStop);
    TimeOutSec = _TimeOutSec;
    FDownloadingNow = true;
    start();
    if (!isRunning() && !isFinished()) {
        // No thread could be made: the owner still hears of it, or it would wait for ever.
        DeleteCommandFile();
        ResInfoStr = ErrorTag;
        FDownloadingNow = false;
        QMetaObject::invokeMethod(
            this, [this] { Report(); }, Qt::QueuedConnection);
    }
    return true;
}

void TYTDLThread::StopDownload() { stopNow = true; }

bool TYTDLThread::DownloadingNow() const { return FDownloadingNow; }

bool TYTDLThread::TimeOutReached(double DownloadTimeSec, int TimeOutSec)
{
    return TimeOutSec > 0 && static_cast<qint64>(DownloadTimeSec) > TimeOutSec;
}

void TYTDLThread::run()
{
    DownloadTimeSec = 0;
    ResInfoStr.clear();

    // The file goes after the first second; the run is known by its name until it ends.
    const QString commandFileName = ytdlBATFileName;
    const qint64 pid = StartToolRun(commandFileName);
    if (pid == 0) {
        DeleteCommandFile();
        ResInfoStr = ErrorTag;
        FDownloadingNow = false;
        return;
    }

    double stopStartedAt = -1;
    while (!WaitForProcessGroup(pid, CycleMs)) {
        if (FAbandoned) {
            KillProcessGroup(pid);
            continue;
        }
        DownloadTimeSec += CycleSec;
        if (!ytdlBATFileName.isEmpty() && DownloadTimeSec > DeleteCommandFileAfterSec)
            DeleteCommandFile();
        const bool stopping = stopNow;
        if (!stopping && !TimeOutReached(DownloadTimeSec, TimeOutSec))
            continue;
        ResInfoStr += stopping ? PauseTag : TimeOutTag;
        if (stopStartedAt < 0)
            stopStartedAt = DownloadTimeSec;
        StopProcessGroup(pid, DownloadTimeSec - stopStartedAt);
    }

    EndToolRun(commandFileName, pid);
    DeleteCommandFile();
    FDownloadingNow = false;
}

void TYTDLThread::DeleteCommandFile()
{
    if (ytdlBATFileName.isEmpty())
        return;
    QFile::remove(ytdlBATFileName);
    ytdlBATFileName.clear();
}

void TYTDLThread::Report()
{
    if (FAbandoned)
        return;
    const TOnDownloadStop handler = std::move(OnDownloadStop);
    if (handler) {
        // Nothing may escape into the event loop.
        try {
            handler(ResInfoStr);
        } catch (...) {
        }
    }
    deleteLater();
}
