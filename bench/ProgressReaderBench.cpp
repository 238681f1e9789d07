// The list reads the progress file of every running download once a second on the UI thread, so
// one read must stay cheap however long the tool's output has grown.

#include "model/DownloadFileData.h"
#include "tool/ProgressReader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The output of a download as the tool writes it: progress lines redrawn with CR, about 100 KB.
QByteArray ProgressFileBytes()
{
    QByteArray text = "[generic] Extracting URL: http://127.0.0.1:8080/master.m3u8\n"
                      "[info] master: Downloading 1 format(s): 500+aud-English\n"
                      "[download] Destination: /home/user/Downloads/Clipwell/127.0.0.1/A long title of a "
                      "video – with ünïcödé.[360p].f500.mp4\n";
    for (int line = 0; text.size() < 100 * 1024; ++line) {
        const double percent = 100.0 * line / 1400;
        text += QStringLiteral("\r[download] %1% of ~ 700.00MiB at    2.50MiB/s ETA 04:%2 (frag %3/1400)")
                    .arg(percent, 5, 'f', 1)
                    .arg(line % 60, 2, 10, QLatin1Char('0'))
                    .arg(line)
                    .toUtf8();
    }
    return text;
}

void BM_UpdateDownloadFromYTDLProgressFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/temp");
    QFile file(dir.path() + "/temp/11.ytdp");
    if (!file.open(QIODevice::WriteOnly) || file.write(ProgressFileBytes()) < 0) {
        state.SkipWithError("cannot write the progress file");
        return;
    }
    file.close();
    TDownloadFileData item(11, 0, nullptr, dir.path() + "/");
    item.State = dsDownloading;
    for (auto _ : state)
        benchmark::DoNotOptimize(item.UpdateDownloadFromYTDLProgressFile(false));
    state.counters["file_bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_UpdateDownloadFromYTDLProgressFile);

void BM_ParseProgressTail(benchmark::State& state)
{
    const QByteArray tail = ProgressFileBytes().right(ProgressTailBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseProgressTail(tail, QString()));
}
BENCHMARK(BM_ParseProgressTail);

}

BENCHMARK_MAIN();
