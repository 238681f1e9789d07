// A channel of thousands of entries must be usable at once: the listing's records are built and
// the selection window is open and painted within half a second of the listing's end.

#include "i18n/Language.h"
#include "shell/PlaylistRecords.h"
#include "windows/PlayListF.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int ListingEntries = 5000;

// A flat listing as the tool writes it for a YouTube channel, one entry a line.
QByteArray ChannelListing()
{
    QByteArray listing;
    for (int i = 0; i < ListingEntries; ++i) {
        const QByteArray id = QByteArray("vid") + QByteArray::number(i).rightJustified(8, '0');
        listing += R"({"_type": "url", "ie_key": "Youtube", "id": ")" + id
            + R"(", "url": "https://www.youtube.com/watch?v=)" + id + R"(", "title": "A fairly long title of video )"
            + QByteArray::number(i)
            + R"( [1080p]", "description": null, "duration": 613.0, "channel_id": "UCabcdefghijklmnopqrstuv", )"
              R"("channel": "Some channel", "view_count": 123456, "thumbnails": [{"url": )"
              R"("https://i.ytimg.com/vi/x/hqdefault.jpg", "height": 94, "width": 168}]})"
            + '\n';
    }
    return listing;
}

void BM_RecordsFromListing5000(benchmark::State& state)
{
    const QByteArray listing = ChannelListing();
    bool haveImgs = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaylistRecordsFromListing(listing, haveImgs));
}
BENCHMARK(BM_RecordsFromListing5000)->Unit(benchmark::kMillisecond);

// From the listing's end to the window shown with its first screen of rows painted (their
// thumbnails asked of a closed loopback port), then closed.
void BM_SelectionWindowUsable5000(benchmark::State& state)
{
    const QByteArray listing = ChannelListing();
    QTemporaryDir appData;
    TLanguage language;
    TPlaylistForm form(nullptr);
    for (auto _ : state) {
        bool haveImgs = false;
        TPlaylistRecords records = PlaylistRecordsFromListing(listing, haveImgs);
        for (TPlaylistRecord& record : records)
            record.imgurl = QStringLiteral("http://127.0.0.1:9/") + record.imgid;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &form, [&form] {
            if (!form.ListBox->viewport()->isVisible())
                return;
            form.ListBox->viewport()->repaint();
            form.done(PlaylistSelectionCancel);
        });
        closer.start(0);
        benchmark::DoNotOptimize(
            form.ShowFormForSelection(records, appData.path() + u'/', haveImgs, language, QString()));
    }
}
BENCHMARK(BM_SelectionWindowUsable5000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) { return bench::RunBenchmarks<QApplication>(argc, argv); }
