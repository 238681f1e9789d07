// The list file is saved from the UI thread every 15 s when something changed and read once at
// start; the progress check runs every second. All three must stay well inside a timer tick.

#include "model/DownloadFileList.h"
#include "model/ListFileFormat.h"
#include "settings/ProgramOptions.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// A finished YouTube download with every element the file can hold.
QString ItemText(int id)
{
    // The video id is "v" followed by the id right-aligned in ten digits padded with zeros, so id
    // 11 gives "v0000000011"; it fills every %2 below.
    const QString video = QStringLiteral("v%1").arg(id, 10, 10, QLatin1Char('0'));
    // Each chained arg call replaces the lowest placeholder left: .arg(id) fills every %1 and
    // .arg(video) every %2. Ampersands stay as &amp; entities and every line ends in CR LF.
    return QStringLiteral(" <DownloadFile>\r\n"
                          "         <ID>%1</ID>\r\n"
                          "         <URL>https://www.youtube.com/watch?v=%2&amp;list=PL0123456789</URL>\r\n"
                          "         <FileName>/home/user/Downloads/Clipwell/www.youtube.com/A fairly long title of "
                          "video %1 &amp; more – ünïcødé.[1080p].mp4</FileName>\r\n"
                          "         <Title>A fairly long title of video %1 &amp; more – ünïcødé</Title>\r\n"
                          "         <State>2</State>\r\n"
                          "         <Size>123456789</Size>\r\n"
                          "         <DownloadedSize>123456789</DownloadedSize>\r\n"
                          "         <Date>03/15/2022 14:05:09</Date>\r\n"
                          "         <plcnt>2</plcnt>\r\n"
                          "         <videotids>137+140</videotids>\r\n"
                          "         <storedofgf>1|137|140|0|mp4|1080p|30||not need|h264|</storedofgf>\r\n"
                          "         <videoid>%2</videoid>\r\n"
                          "         <imgvideoid>%2.jpg</imgvideoid>\r\n"
                          "         <imgvideourl>https://i.ytimg.com/vi/%2/mqdefault.jpg</imgvideourl>\r\n"
                          " </DownloadFile>\r\n")
        .arg(id)
        .arg(video);
}

// Builds a whole list file with item ids 11 to items + 10. The header is handed items + 11, one
// past the last id, and the finished text is encoded to the file's bytes.
QByteArray ListBytes(int items)
{
    QString text;
    AppendListFileHeader(text, items + 11);
    for (int i = 0; i < items; ++i)
        text += ItemText(i + 11);
    AppendListFileFooter(text);
    return EncodeListFileText(text);
}

// A scratch application folder with temp, img and lists subfolders, with program options installed
// for as long as it lives. The destructor body uninstalls the options before the members are
// destroyed, so Options is no longer installed when it goes.
struct TBenchFolder {
    TBenchFolder()
    {
        AppDataDir = Dir.path() + QStringLiteral("/");
        for (const char* folder : { "temp", "img", "lists" })
            QDir().mkpath(AppDataDir + QLatin1String(folder));
        Options.DownloadsDir = Dir.path() + QStringLiteral("/dl/");
        InstallProgramOptions(&Options);
    }
    ~TBenchFolder() { InstallProgramOptions(nullptr); }

    // Declared first, so the temporary directory exists before the constructor body reads its
    // path, and it is removed last.
    QTemporaryDir Dir;
    QString AppDataDir;
    TMyProgramOptions Options { nullptr };
};

constexpr int ListItems = 10000;

void BM_SaveList10000(benchmark::State& state)
{
    TBenchFolder folder;
    TDownloadFileList list(folder.AppDataDir);
    // Only the save is timed: the list is filled once from generated bytes, and each pass
    // overwrites the same file.
    list.LoadFromXMLBytes(ListBytes(ListItems));
    const QString fileName = folder.AppDataDir + QStringLiteral("lists/default.xml");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.SaveToXMLFile(fileName));
    list.CanSaveFileListFlag = false;
    // Reports the size of the file that the last pass wrote.
    state.counters["file_bytes"] = double(QFileInfo(fileName).size());
}
BENCHMARK(BM_SaveList10000)->Unit(benchmark::kMillisecond);

void BM_LoadList10000(benchmark::State& state)
{
    TBenchFolder folder;
    const QString fileName = folder.AppDataDir + QStringLiteral("lists/default.xml");
    QFile file(fileName);
    // QFile::write returns -1 on failure, so a negative result skips the benchmark just as a
    // failed open does, before anything is timed.
    if (!file.open(QIODevice::WriteOnly) || file.write(ListBytes(ListItems)) < 0) {
        state.SkipWithError("cannot write the list file");
        return;
    }
    file.close();
    // The program loads once, at start, into an empty list: making and freeing the list are not timed.
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<TDownloadFileList>(folder.AppDataDir);
        list->CanSaveFileListFlag = false;
        state.ResumeTiming();
        benchmark::DoNotOptimize(list->LoadFromXMLFile(fileName));
        state.PauseTiming();
        // The count check runs while timing is paused, so a short load is reported as an error
        // instead of being timed as a fast one.
        if (list->Count() != ListItems)
            state.SkipWithError("the list did not load whole");
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadList10000)->Unit(benchmark::kMillisecond);

// Stands in for five downloads half way through: each has written its destination and a long run
// of progress lines, and waits until it is stopped.
const char* WaitingTool = R"SH(#!/bin/sh
out=''; url=''
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift 2 ;;
    --) url="$2"; shift 2 ;;
    *) shift ;;
  esac
done
echo "[download] Destination: $(dirname "$out")/${url##*/}.f137.mp4"
i=0
while [ $i -lt 1500 ]; do
  printf '\r[download]  %d.0%% of ~ 700.00MiB at    2.50MiB/s ETA 04:10 (frag %d/1400)' $((i / 15)) $i
  i=$((i + 1))
done
echo
exec sleep 600
)SH";

// Times one progress check over five live downloads. The script is written as an executable and
// named by CLIPWELL_YTDLP, and five items are added and started. The check and event processing
// are then polled every 20 ms until the running total reaches the script's 700 MiB for each
// download, or until 30 s pass. Only then is the check timed alone, after which the downloads are
// stopped and waited for.
void BM_ProgressCheckFiveRunning(benchmark::State& state)
{
    TBenchFolder folder;
    const QString tool = folder.AppDataDir + QStringLiteral("fake-yt-dlp");
    QFile script(tool);
    if (!script.open(QIODevice::WriteOnly) || script.write(WaitingTool) < 0) {
        state.SkipWithError("cannot write the stand-in tool");
        return;
    }
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    qputenv("CLIPWELL_YTDLP", tool.toUtf8());
    folder.Options.MaxNumberSimultaneouslyDownloads = 5;

    TDownloadFileList list(folder.AppDataDir);
    list.CanSaveFileListFlag = false;
    for (int i = 0; i < 5; ++i) {
        TDownloadFileData* item = nullptr;
        list.AddDownloadFile(QStringLiteral("http://127.0.0.1:9/v/video%1").arg(i), item, 137, 140, QString(),
            QString(), false, QString(), QString());
    }
    list.StartDownloads(list.GetStateIDsString(dsPause, dsPause, false));
    QDeadlineTimer deadline(30000);
    // 700LL keeps the product in 64 bits: 5 × 700 × 1024 × 1024 is 3,670,016,000, which is above
    // the largest 32-bit int.
    while (list.TotalDownloadingSize < 5 * 700LL * 1024 * 1024 && !deadline.hasExpired()) {
        list.DownloadingProgressCheck();
        // Lets queued events be delivered between checks, as the running event loop would do in
        // the program.
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    if (list.DownloadingList().size() != 5 || list.TotalDownloadingSize < 5 * 700LL * 1024 * 1024)
        state.SkipWithError("the five downloads did not get going");

    for (auto _ : state)
        list.DownloadingProgressCheck();

    // Stops the downloads picked by the states dsDownloading and dsQueue. The script ends only
    // when stopped, since it sleeps 600 s after its output.
    list.StopDownloads(list.GetStateIDsString(dsDownloading, dsQueue, false), false);
    deadline.setRemainingTime(30000);
    while (!list.DownloadingList().isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        list.DownloadingProgressCheck();
        QThread::msleep(20);
    }
    // Cleared so that later benchmarks in the same run do not start the script.
    qunsetenv("CLIPWELL_YTDLP");
}
BENCHMARK(BM_ProgressCheckFiveRunning)->Unit(benchmark::kMicrosecond);

}

// QCoreApplication is enough here, so RunBenchmarks sets no window platform.
int main(int argc, char** argv) { return bench::RunBenchmarks<QCoreApplication>(argc, argv); }
