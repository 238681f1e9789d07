#pragma once

#include "support/ChildProcess.h"
#include "util/HomeSandbox.h"

#include "model/DownloadFileData.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TMyProgramOptions;

namespace test {

// One item as the test writes it into the list file: the first of a list ends up on top.
struct TListEntry {
    QString URL;
    QString Title;
    TDownloadStates State;
};

// One item as the list file holds it.
struct TSavedItem {
    QString URL;
    int State = -1;
    QString FileName;
};

struct TProcessInfo {
    qint64 Pid = 0;
    // The arguments, separated by blanks.
    QByteArray CommandLine;
};

// The real program in a home of its own. While the sandbox lives, HOME and the XDG folders of this
// process point into it, so that what the test writes with the program's own classes (settings,
// list file) is what the program reads, and every process the program starts can be told from any
// other test's by that HOME in its environment. Make it after the media fixture, whose servers must
// not carry that HOME. The program's output goes to a file, shown by Output().
class TProgramSandbox {
public:
    TProgramSandbox();
    // Stops the program and ends whatever still runs with this home.
    ~TProgramSandbox();
    TProgramSandbox(const TProgramSandbox&) = delete;
    TProgramSandbox& operator=(const TProgramSandbox&) = delete;

    bool IsValid() const { return Home.IsValid(); }
    QString HomeDir() const { return Home.Home(); }
    QString DownloadsDir() const { return Home.Home() + "/downloads/"; }
    QString ListFileName() const { return Home.AppDataDir() + "lists/default.xml"; }
    // Sets (or with no value removes) a variable of this process and so of every program it starts.
    void SetVariable(const char* name, const std::optional<QByteArray>& value) { Home.SetVariable(name, value); }

    // The settings the program reads at start: downloads into DownloadsDir() without a folder per
    // site, at most maxSimultaneous at once, no autostart entry.
    bool WriteSettings(int maxSimultaneous);
    // Writes the list file with the program's own list; call after WriteSettings.
    bool WriteList(const std::vector<TListEntry>& entries);
    // Empty while the file cannot be read.
    std::vector<TSavedItem> ReadList() const;
    // The state the list file gives the address, -1 when it has no such item.
    int SavedState(const QString& url) const;

    bool Start();
    // Up once it holds its single-instance lock and its window has made the working folders.
    bool WaitUntilUp();
    bool Signal(int signalNumber);
    // The exit code once the program has ended by itself within timeoutMs; -1 otherwise.
    int WaitForExit(int timeoutMs) { return Program.WaitForExit(timeoutMs); }
    QString Output() const;

    // Live processes with this home in their environment, this one excepted.
    QList<TProcessInfo> LiveProcesses() const;
    // SIGKILL to each of them; for the clean-up after a failure.
    void KillLeftovers();

private:
    THomeSandbox Home;
    std::unique_ptr<TMyProgramOptions> Options;
    TChildProcess Program;
};

}
