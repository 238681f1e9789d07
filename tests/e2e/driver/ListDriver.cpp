// Runs the download list as the program does, without a window, for the end-to-end tests that kill
// the program: loads the list file of a working folder (restarting what it saved as running), may
// add one address as the user's GO does, and drives the list from a 500 ms timer as the main
// window's timer does. The tests start it and kill it.
//
//   clipwell_list_driver [--no-watchdog] [--info] [--format ID] WORKING_FOLDER [ADDRESS]
//
//   --no-watchdog  runs without the tool watchdog, as on a system that lacks it
//   --info         queues the address for its media information instead of downloading it
//   --format ID    the format to download the address in
//
// Says what happens, a line each, on standard output: "added <ID>", "state <ID> <state number>",
// "saved on change", "saved periodic".

#include "model/DownloadFileList.h"
#include "model/IDownloadListView.h"
#include "platform/ToolWatchdog.h"
#include "settings/ProgramOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTimer>

#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The main window marks the list for its periodic save after every row it redraws.
class TDriverView : public IDownloadListView {
public:
    TDownloadFileList* List = nullptr;

    void UpdateItemWithData(int, TDownloadFileData*, bool) override { RowChanged(); }
    void UpdateLBItem(int) override { RowChanged(); }
    void UpdateAllListBox() override { }
    void UpdateStatusBar() override { }
    void ShowCantDeleteFiles() override { }
    bool AskRestoreListFromReserve() override { return false; }

private:
    void RowChanged()
    {
        if (List)
            List->EnableSaveToXMLFileFlag();
    }
};

struct TArguments {
    bool Watchdog = true;
    bool Info = false;
    QString Format;
    QString Folder;
    QString Address;
};

bool ParseArguments(int argc, char** argv, TArguments& arguments)
{
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--no-watchdog"))
            arguments.Watchdog = false;
        else if (argument == QLatin1String("--info"))
            arguments.Info = true;
        else if (argument == QLatin1String("--format") && i + 1 < argc)
            arguments.Format = QString::fromLocal8Bit(argv[++i]);
        else
            positional << argument;
    }
    if (positional.isEmpty() || positional.size() > 2)
        return false;
    arguments.Folder = positional[0].endsWith(QLatin1Char('/')) ? positional[0] : positional[0] + QLatin1Char('/');
    arguments.Address = positional.value(1);
    return true;
}

// Says which items changed their state since it last looked.
class TStateReporter {
public:
    void Report(const TDownloadFileList& list)
    {
        for (int i = 0; i < list.Count(); ++i) {
            const TDownloadFileData* item = list.Item(i);
            const auto known = States.constFind(item->ID);
            if (known != States.constEnd() && *known == item->State)
                continue;
            States.insert(item->ID, item->State);
            Say(QStringLiteral("state %1 %2").arg(item->ID).arg(int(item->State)));
        }
    }

private:
    QHash<int, TDownloadStates> States;
};

}

int main(int argc, char** argv)
{
    TArguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(
            "usage: clipwell_list_driver [--no-watchdog] [--info] [--format ID] WORKING_FOLDER [ADDRESS]\n", stderr);
        return 2;
    }
    // As the program does: before any thread exists.
    if (arguments.Watchdog && !StartToolWatchdog())
        return 1;
    QCoreApplication app(argc, argv);

    for (const char* folder : { "temp/pl", "lists", "img", "downloads" })
        QDir().mkpath(arguments.Folder + QLatin1String(folder));
    TMyProgramOptions options(nullptr);
    options.DownloadsDir = arguments.Folder + QStringLiteral("downloads/");
    options.UseHostNameAsSubfolder = false;
    InstallProgramOptions(&options);

    TDriverView view;
    TDownloadFileList list(arguments.Folder, &view);
    view.List = &list;
    list.SetNewXMLListFileName(arguments.Folder + QStringLiteral("lists/default.xml"));
    TStateReporter states;
    states.Report(list);

    if (!arguments.Address.isEmpty()) {
        TDownloadFileData* item = nullptr;
        if (list.AddDownloadFile(
                arguments.Address, item, 0, 0, arguments.Format, QString(), false, QString(), QString())
            < 0)
            return 1;
        Say(QStringLiteral("added %1").arg(item->ID));
        if (arguments.Info)
            list.AddDFDToQueueForGetInfo(item);
        else
            list.StartDownloads(QString::number(item->ID) + QLatin1Char(' '));
        states.Report(list);
    }

    // The main window's timer, as far as it concerns the list.
    int tick = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++tick;
        if (tick % 2 == 0)
            list.DownloadingProgressCheck();
        list.CheckQueueForGetDFDInfo(nullptr);
        if ((tick == 12 || tick % 30 == 0) && list.CheckForSaveToXMLFile())
            Say(QStringLiteral("saved periodic"));
        if (list.CheckForPromptSave())
            Say(QStringLiteral("saved on change"));
        states.Report(list);
    });
    timer.start(500);
    return app.exec();
}
