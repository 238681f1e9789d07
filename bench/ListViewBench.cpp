// The download list view must stay quick with ten thousand rows: a rebuild follows every start,
// stop and delete, and the rows on screen are painted on every refresh of a running download.

#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "shell/DownloadListDelegate.h"
#include "shell/DownloadListModel.h"
#include "shell/ListRowText.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int ListItems = 10000;
constexpr int RowWidth = 900;
constexpr int RowsOnScreen = 10;

// A working folder with ten thousand items in every state, each with a thumbnail file of the size
// the sites serve, and the English row texts.
struct TBenchList {
    TBenchList()
    {
        AppDataDir = Dir.path() + QStringLiteral("/");
        for (const char* folder : { "temp", "img", "lists" })
            QDir().mkpath(AppDataDir + QLatin1String(folder));
        InstallProgramOptions(&Options);
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(QColor(60, 140, 80));
        picture.save(AppDataDir + QStringLiteral("img/thumbnail.jpg"));

        List = std::make_unique<TDownloadFileList>(AppDataDir);
        List->CanSaveFileListFlag = false;
        for (int i = 0; i < ListItems; ++i) {
            TDownloadFileData* item = nullptr;
            List->AddDownloadFile(QStringLiteral("http://127.0.0.1:9/v/video%1").arg(i), item, 137, 140, QString(),
                QString(), false, QStringLiteral("A fairly long title of video %1 – ünïcødé [1080p]").arg(i),
                QString());
            item->State = TDownloadStates(i % 8);
            item->Size = 123456789;
            item->DownloadedSize = 61728394;
            item->SpeedBytesSec = i % 3 == 0 ? 2500000 : 0;
            item->ImgVideoID = QStringLiteral("thumbnail.jpg");
        }
        Texts.StateWords = { QStringLiteral("Paused"), QStringLiteral("Pausing"), QStringLiteral("Downloaded"),
            QStringLiteral("Downloading"), QStringLiteral("Error"), QStringLiteral("Error"), QStringLiteral("Queued"),
            QStringLiteral("Converting") };
        Texts.ButtonCaptions
            = { QStringLiteral("Start"), QStringLiteral("Wait"), QStringLiteral("Play"), QStringLiteral("Pause"),
                  QStringLiteral("Retry"), QStringLiteral("Wait"), QStringLiteral("Pause"), QStringLiteral("Wait") };
        Texts.PausedSizeUnknown = QStringLiteral("size not known yet");
        Texts.DownloadingSizeUnknown = QStringLiteral("preparing");
    }
    ~TBenchList()
    {
        List.reset();
        InstallProgramOptions(nullptr);
    }

    QTemporaryDir Dir;
    QString AppDataDir;
    TMyProgramOptions Options { nullptr };
    std::unique_ptr<TDownloadFileList> List;
    TListRowTexts Texts;
};

TBenchList& BenchList()
{
    static TBenchList list;
    return list;
}

void BM_RebuildModel10000(benchmark::State& state)
{
    TDownloadListModel model;
    model.SetTexts(BenchList().Texts);
    model.SetList(BenchList().List.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(model.Rebuild());
    model.SetList(nullptr);
}
BENCHMARK(BM_RebuildModel10000)->Unit(benchmark::kMillisecond);

// The same under a shown list view, as in the window, from an empty view to ten thousand rows and
// back: the view lays out every row it is told about.
void BM_FillViewFromEmpty10000(benchmark::State& state)
{
    TDownloadListModel model;
    model.SetTexts(BenchList().Texts);
    TDownloadListDelegate delegate;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(RowWidth, RowsOnScreen * TDownloadListDelegate::RowHeight);
    view.show();
    for (auto _ : state) {
        model.SetList(BenchList().List.get());
        QApplication::processEvents();
        state.PauseTiming();
        model.SetList(nullptr);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    view.setItemDelegate(nullptr);
}
BENCHMARK(BM_FillViewFromEmpty10000)->Unit(benchmark::kMillisecond);

void PaintScreen(TDownloadListModel& model, TDownloadListDelegate& delegate, QImage& image, int firstRow)
{
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    for (int i = 0; i < RowsOnScreen; ++i) {
        option.rect = QRect(0, i * TDownloadListDelegate::RowHeight, RowWidth, TDownloadListDelegate::RowHeight);
        option.features = i % 2 ? QStyleOptionViewItem::Alternate : QStyleOptionViewItem::None;
        delegate.paint(&painter, option, model.index(firstRow + i));
    }
}

// One screen of rows whose pictures are in the cache: a refresh of a running download.
void BM_PaintScreenOfRows(benchmark::State& state)
{
    TDownloadListModel model;
    model.SetTexts(BenchList().Texts);
    model.SetList(BenchList().List.get());
    TDownloadListDelegate delegate;
    QImage image(RowWidth, RowsOnScreen * TDownloadListDelegate::RowHeight, QImage::Format_ARGB32_Premultiplied);
    PaintScreen(model, delegate, image, 0);
    for (auto _ : state)
        PaintScreen(model, delegate, image, 0);
    model.SetList(nullptr);
}
BENCHMARK(BM_PaintScreenOfRows)->Unit(benchmark::kMillisecond);

// A screen of rows never painted before: scrolling, where every picture is read from its file.
void BM_PaintNewScreenOfRows(benchmark::State& state)
{
    TDownloadListModel model;
    model.SetTexts(BenchList().Texts);
    model.SetList(BenchList().List.get());
    TDownloadListDelegate delegate;
    QImage image(RowWidth, RowsOnScreen * TDownloadListDelegate::RowHeight, QImage::Format_ARGB32_Premultiplied);
    int firstRow = 0;
    for (auto _ : state) {
        PaintScreen(model, delegate, image, firstRow);
        firstRow = (firstRow + RowsOnScreen) % (ListItems - RowsOnScreen);
    }
    state.counters["cached_pictures"] = model.Thumbnails().Count();
    model.SetList(nullptr);
}
BENCHMARK(BM_PaintNewScreenOfRows)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) { return bench::RunBenchmarks<QApplication>(argc, argv); }
