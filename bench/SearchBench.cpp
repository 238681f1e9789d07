// Searching the download list must keep up with typing and F3 with ten thousand rows: every
// keystroke in the search window and every F3 rebuilds the list view and walks its rows.

#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "shell/MainF.h"
#include "windows/SearchF.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int ListItems = 10000;

// The main window in a scratch home, its list file holding ten thousand paused and finished items
// named "... video 0" to "... video 9999".
struct TBenchWindow {
    TBenchWindow()
    {
        const QString root = Dir.path();
        for (const char* variable :
            { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
            const QString folder = root + u'/' + QLatin1String(variable);
            QDir().mkpath(folder);
            qputenv(variable, folder.toUtf8());
        }
        QFile::setPermissions(
            root + QStringLiteral("/XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("CLIPWELL_YTDLP", "/bin/true");
        const QString appDataDir = root + QStringLiteral("/XDG_DATA_HOME/Clipwell/");
        QDir().mkpath(appDataDir + QStringLiteral("lists"));
        {
            TMyProgramOptions options(nullptr);
            InstallProgramOptions(&options);
            TDownloadFileList list(appDataDir);
            list.CanSaveFileListFlag = true;
            for (int i = 0; i < ListItems; ++i) {
                TDownloadFileData* item = nullptr;
                list.AddDownloadFile(QStringLiteral("http://127.0.0.1:9/v/video%1").arg(i), item, 137, 140, QString(),
                    QString(), false, QStringLiteral("A fairly long title of video %1 [1080p]").arg(i), QString());
                item->State = i % 2 ? dsPause : dsDownloaded;
            }
            list.SaveToXMLFile(appDataDir + QStringLiteral("lists/default.xml"));
            InstallProgramOptions(nullptr);
        }
        Window = std::make_unique<TMainForm>();
        Window->Timer->stop();
        Window->show();
        Window->SearchAction->trigger();
        QApplication::processEvents();
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Window;
};

TBenchWindow& BenchWindow()
{
    static TBenchWindow window;
    return window;
}

// A keystroke in the search window: the whole list is searched again and the count shown.
void BM_TypeInSearchWindow10000(benchmark::State& state)
{
    TMainForm& window = *BenchWindow().Window;
    QLineEdit* edit = window.SearchForm->SearchEdit;
    int keystroke = 0;
    for (auto _ : state)
        edit->setText(++keystroke % 2 ? QStringLiteral("video 12") : QStringLiteral("video 123"));
    state.counters["matches"] = window.SearchResultCount();
    edit->clear();
}
BENCHMARK(BM_TypeInSearchWindow10000)->Unit(benchmark::kMillisecond);

// F3 over 1111 matches spread through the list, wrapping round at the end.
void BM_SearchNext10000(benchmark::State& state)
{
    TMainForm& window = *BenchWindow().Window;
    window.SearchForm->SearchEdit->setText(QStringLiteral("video 7"));
    for (auto _ : state)
        window.PressF3();
    state.counters["matches"] = window.SearchResultCount();
    window.SearchForm->SearchEdit->clear();
}
BENCHMARK(BM_SearchNext10000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<QApplication>(argc, argv, [] { BenchWindow().Window.reset(); });
}
