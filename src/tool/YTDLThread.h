#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// Runs one command file (see tool/CommandFile.h) and reports its end to the owner on the UI thread.
// A tool that an earlier run of the program left working on the same command file is stopped
// before this one starts (tool/ToolRun.h).
// Create it with new on the UI thread: the application owns it until it frees itself after the
// report, so that a worker still running at program exit is stopped (its process group killed)
// rather than left behind.
class TYTDLThread : public QThread {
public:
    // ResInfoStr is empty, or holds "<state>pause</state>" or "<state>timeout</state>" once per
    // stop cycle, or "<state>error</state>" when the command could not be started.
    using TOnDownloadStop = std::function<void(const QString& ResInfoStr)>;

    static constexpr double CycleSec = 0.3;

    TYTDLThread();
    ~TYTDLThread() override;

    TYTDLThread(const TYTDLThread&) = delete;
    TYTDLThread& operator=(const TYTDLThread&) = delete;

    // Starts the run; _TimeOutSec 0 or less means none. The handler runs once, on the UI thread,
    // after the process and everything it started have ended; the worker frees itself afterwards.
    // A worker runs once: false when it has been started before.
    bool StartDownload(int _dID, const QString& _ytdlBATFileName, TOnDownloadStop _OnDownloadStop, int _TimeOutSec);
    // Takes effect within one cycle; the report comes once the process has gone.
    void StopDownload();
    bool DownloadingNow() const;

    // The time-out counts 300 ms cycles, not the clock: it fires once the whole seconds of the
    // running sum pass TimeOutSec (with 53, in the 181st cycle).
    static bool TimeOutReached(double DownloadTimeSec, int TimeOutSec);

protected:
    void run() override;

private:
    void DeleteCommandFile();
    void Report();

    QString ytdlBATFileName;
    std::atomic<bool> stopNow { false };
    TOnDownloadStop OnDownloadStop;
    QString ResInfoStr;
    int TimeOutSec = 0;
    double DownloadTimeSec = 0;
    std::atomic<bool> FDownloadingNow { false };
    // Set when the worker is destroyed while running (program exit): end the group at once, report nothing.
    std::atomic<bool> FAbandoned { false };
};
