/*
 * End-to-end tests of one download item, driven through the real tool against the local media
 * servers. SetUp builds a list in the test's app data folder, Add puts an item in it, and Download
 * starts it and samples its progress file without running the event loop until the runner stops
 * downloading. Download then reads once more, keeps the raw progress text, and waits for the
 * runner to clear itself. Each test then checks the readings, the item's final state and the files
 * left in the downloads and temp folders. TearDown stops any runner still set and expects no tool
 * process to mention the app data path.
 */
#include "MediaFixture.h"
#include "ProcessScan.h"
#include "ToolE2ETest.h"

#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "support/Wait.h"
#include "tool/YTDLThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace media = test::media;

using media::ToolTimeoutMs;
// The list reads progress once a second; reading more often shows more of a short download.
constexpr int ProgressPollMs = 150;
// The main window polls an information request every 500 ms and gives up after 40 polls.
constexpr int InfoPollMs = 500;

// One snapshot of the item's progress fields, taken at a poll that changed something or saw the
// item converting.
struct TReading {
    std::int64_t Size;
    std::int64_t DownloadedSize;
    int DownloadedPercent;
    int SpeedBytesSec;
    TDownloadStates State;
};

// Polls without running the event loop: the runner's end report waits for it, so the tool's last
// output can still be read as the list would have read it while the tool ended.
bool PollWithoutEvents(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked before each sleep, so one that already holds returns true without
    // waiting.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Sleeps ProgressPollMs between checks, so the loop can overshoot the deadline by up to
        // one sleep.
        QThread::msleep(ProgressPollMs);
    }
    return true;
}

// How many streams of a kind ("v" or "a") the file holds, as ffprobe sees them; -1 when it cannot say.
int StreamCount(const QString& fileName, const QString& kind)
{
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-select_streams", kind, "-show_entries", "stream=index", "-of", "csv=p=0", fileName });
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    // ffprobe prints one stream index per line, each ending in a newline, so splitting leaves one
    // empty element at the end: "0\n1\n" splits into three parts and gives 2 streams, and "" gives
    // 0.
    return int(probe.readAllStandardOutput().split('\n').count() - 1);
}

// Each test gets a fresh list. It relies on the base fixture's AppDataDir, Options, AppData and
// Media.
class DownloadItemE2E : public test::TToolE2ETest {
protected:
    void SetUp() override
    {
        TToolE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        // The list is built only after the base SetUp has set up the working folder, and not at
        // all if that failed.
        List = std::make_unique<TDownloadFileList>(AppDataDir);
    }

    void TearDown() override
    {
        // A test that failed half-way still stops its tool before the list goes.
        if (List) {
            // Stops every item whose runner is still set and waits for the runner to clear, so the
            // process check below sees no leftover tool.
            for (int index = 0; index < List->Count(); ++index) {
                TDownloadFileData* item = List->Item(index);
                if (item->YTDLThread) {
                    item->StopDownload();
                    test::WaitUntil([item] { return item->YTDLThread == nullptr; }, ToolTimeoutMs);
                }
            }
        }
        // This check runs while the list still exists, right after every runner has been stopped.
        EXPECT_TRUE(test::ProcessesMentioning(AppData.path()).isEmpty()) << "a tool run was left behind";
        List.reset();
        InstallProgramOptions(nullptr);
    }

    TDownloadFileData* Add(const QString& url, const QString& formatId, const QString& formatIdA,
        bool isExactAudio = false, const QString& subtitle = QString())
    {
        TDownloadFileData* item = nullptr;
        // AddDownloadFile is expected to return 0. If it does not set item, the nullptr is
        // returned and each caller asserts on it.
        EXPECT_EQ(List->AddDownloadFile(url, item, 0, 0, formatId, formatIdA, isExactAudio, QString(), subtitle), 0);
        return item;
    }

    // Starts the item's download and reads its progress file until the tool has ended, then once
    // more, and lets the runner's report land. Returns every reading that changed something.
    std::vector<TReading> Download(TDownloadFileData* item)
    {
        std::vector<TReading> readings;
        item->StartDownload();
        EXPECT_EQ(item->State, dsDownloading);
        TYTDLThread* worker = item->YTDLThread;
        if (!worker) {
            ADD_FAILURE() << "no runner";
            return readings;
        }
        const auto read = [&] {
            // Converting readings are kept even when the update reports no change, which is what
            // lets the audio test see the converting phase last.
            if (item->UpdateDownloadFromYTDLProgressFile(false) || item->State == dsConverting)
                readings.push_back(
                    { item->Size, item->DownloadedSize, item->DownloadedPercent, item->SpeedBytesSec, item->State });
        };
        // This loop ends once the worker reports it is no longer downloading. It runs no events,
        // so the runner cannot yet clear YTDLThread or delete the progress file.
        EXPECT_TRUE(PollWithoutEvents(
            [&] {
                read();
                return !worker->DownloadingNow();
            },
            ToolTimeoutMs));
        // The final read picks up output the tool wrote between the last poll and its end.
        read();
        // The progress file is named after the item's ID in the temp folder, and it must be read
        // here, before the runner's report removes it.
        QFile progressFile(AppDataDir + "temp/" + QString::number(item->ID) + ".ytdp");
        // An unopenable or missing file leaves LastProgressText empty.
        LastProgressText = progressFile.open(QIODevice::ReadOnly) ? progressFile.readAll() : QByteArray();
        // Unlike the loop above, this wait lets the runner's end report be handled, and that
        // report clears YTDLThread.
        EXPECT_TRUE(test::WaitUntil([item] { return item->YTDLThread == nullptr; }, ToolTimeoutMs));
        return readings;
    }

    QStringList DownloadedFiles() const
    {
        return QDir(Options->DownloadsDir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    QStringList TempFiles() const
    {
        return QDir(AppDataDir + "temp").entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    std::unique_ptr<TDownloadFileList> List;
    // The tool's whole output of the last Download, read before the report deletes it.
    QByteArray LastProgressText;
};

// Runs an information request for the HLS master playlist and checks the title, subtitle list and
// format list that come back.
TEST_F(DownloadItemE2E, InformationRequestFillsTitleFormatsAndSubtitles)
{
    // the analysis item of the main window: not in the list
    TDownloadFileData item(1, 0, nullptr, AppDataDir);
    item.SetURL(Media->Url(media::Master));
    int reports = 0;
    // The callback only counts reports, and the wait below ends on the first one.
    item.InitiateGetFormats([&reports](TDownloadFileData*) { ++reports; });
    ASSERT_EQ(item.HaveError, 0);
    ASSERT_NE(item.YTDLConsoleHandle, 0);

    // Calls CheckShellExecuteByTimer at most once every InfoPollMs, matching the main window's
    // pace instead of the WaitUntil loop's own pace.
    QDeadlineTimer nextPoll(InfoPollMs);
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            if (!nextPoll.hasExpired())
                return false;
            nextPoll.setRemainingTime(InfoPollMs);
            item.CheckShellExecuteByTimer();
            return reports > 0;
        },
        ToolTimeoutMs));

    EXPECT_EQ(item.HaveError, 0);
    EXPECT_EQ(item.Title, media::MasterTitle);
    EXPECT_TRUE(item.SubtitleList.contains("English")) << item.SubtitleList.toStdString();

    // best first: each rendition's id stands after "|" on its line, the tallest first
    const QStringList lines = item.FormatsList.split("\r\n", Qt::SkipEmptyParts);
    std::vector<qsizetype> positions;
    // Walking Renditions from its end, the found positions must rise, so the last rendition in
    // Renditions must appear first in FormatsList.
    for (auto rendition = media::Renditions.rbegin(); rendition != media::Renditions.rend(); ++rendition) {
        const auto at = std::find_if(lines.begin(), lines.end(),
            [&](const QString& line) { return line.section('|', -1) == rendition->FormatID; });
        ASSERT_NE(at, lines.end()) << rendition->FormatID << " missing in\n" << item.FormatsList.toStdString();
        EXPECT_TRUE(at->contains(QString::number(rendition->Height))) << at->toStdString();
        positions.push_back(at - lines.begin());
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << item.FormatsList.toStdString();
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
}

TEST_F(DownloadItemE2E, DownloadShowsGrowingProgressAndEndsWithTheWrittenFile)
{
    TDownloadFileData* item = Add(Media->SlowUrl(media::DirectMp4), media::DirectFormatID, QString());
    ASSERT_NE(item, nullptr);
    const std::vector<TReading> readings = Download(item);

    // Only readings strictly between 0 and 100 percent count as seen while the download ran.
    std::vector<TReading> during;
    for (const TReading& reading : readings)
        if (reading.DownloadedPercent > 0 && reading.DownloadedPercent < 100)
            during.push_back(reading);
    // The slow server keeps the download long enough for at least three such readings.
    ASSERT_GE(during.size(), 3u) << "the download was not seen while it ran";
    const std::int64_t sourceSize = QFileInfo(Media->FilePath(media::DirectMp4)).size();
    bool speedSeen = false;
    for (std::size_t index = 0; index < during.size(); ++index) {
        SCOPED_TRACE(index);
        // the tool shows sizes rounded to a hundredth of a KiB
        EXPECT_NEAR(double(during[index].Size), double(sourceSize), 10.24);
        EXPECT_GT(during[index].DownloadedSize, 0);
        EXPECT_LE(during[index].DownloadedSize, during[index].Size);
        EXPECT_EQ(during[index].State, dsDownloading);
        if (index > 0) {
            // The downloaded size may repeat between polls but must never shrink.
            EXPECT_GE(during[index].DownloadedSize, during[index - 1].DownloadedSize);
        }
        speedSeen = speedSeen || during[index].SpeedBytesSec > 0;
    }
    EXPECT_TRUE(speedSeen);

    EXPECT_EQ(item->State, dsDownloaded);
    EXPECT_EQ(DownloadedFiles(), QStringList { QFileInfo(item->FileName()).fileName() });
    // DownloadsDir ends with a slash, hence the appended "/".
    EXPECT_EQ(QFileInfo(item->FileName()).absolutePath() + "/", Options->DownloadsDir);
    EXPECT_EQ(item->ShortFileName(), QFileInfo(item->FileName()).fileName());
    EXPECT_EQ(item->Size, sourceSize);
    EXPECT_EQ(item->DownloadedSize, sourceSize);
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
}

TEST_F(DownloadItemE2E, MergedRenditionEndsAsTheMergedFile)
{
    const test::TRendition& rendition = media::Renditions[1];
    TDownloadFileData* item = Add(Media->Url(media::Master), rendition.FormatID, media::AudioFormatID);
    ASSERT_NE(item, nullptr);
    // A video and an audio format join as "video+audio" in VideoTagIDs.
    ASSERT_EQ(item->VideoTagIDs, QString(rendition.FormatID) + "+" + media::AudioFormatID);
    Download(item);

    EXPECT_EQ(item->State, dsDownloaded);
    // the merged file, not one of the two streams the tool downloaded and then deleted
    EXPECT_EQ(item->ShortFileName(), QString("%1.[%2p].mp4").arg(media::MasterTitle).arg(rendition.Height));
    EXPECT_EQ(DownloadedFiles(), QStringList { item->ShortFileName() });
    EXPECT_EQ(StreamCount(item->FileName(), "v"), 1);
    EXPECT_EQ(StreamCount(item->FileName(), "a"), 1);
    EXPECT_EQ(item->Size, QFileInfo(item->FileName()).size());
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
}

TEST_F(DownloadItemE2E, AudioExtractionPassesThroughConvertingToTheMp3)
{
    // MP3 conversion is on, and the item asks for the exact audio format, so the tool extracts and
    // converts instead of merging.
    Options->ConvertAudioToMP3 = true;
    Options->LastUserRes = "128k";
    Options->LastUserExt = "m4a";
    TDownloadFileData* item = Add(Media->Url(media::Master), media::AudioFormatID, QString(), true);
    ASSERT_NE(item, nullptr);
    const std::vector<TReading> readings = Download(item);

    ASSERT_FALSE(readings.empty());
    const TReading& last = readings.back();
    // The conversion phase ends the readings, with its size and speed shown as 0.
    EXPECT_EQ(last.State, dsConverting);
    EXPECT_EQ(last.Size, 0);
    EXPECT_EQ(last.SpeedBytesSec, 0);

    EXPECT_EQ(item->State, dsDownloaded);
    EXPECT_TRUE(item->FileName().endsWith(".mp3")) << item->FileName().toStdString();
    EXPECT_EQ(DownloadedFiles(), QStringList { item->ShortFileName() });
    EXPECT_EQ(StreamCount(item->FileName(), "a"), 1);
    EXPECT_EQ(StreamCount(item->FileName(), "v"), 0);
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
}

TEST_F(DownloadItemE2E, SubtitleDownloadLeavesTheSrtFileNamed)
{
    // Subtitles are requested in the item's Add call, by the name "English" that the master
    // playlist gives its subtitle track.
    Options->GetSubtitle = true;
    // At full speed the subtitle lines leave the tail of the tool output between two polls.
    TDownloadFileData* item
        = Add(Media->Url(media::Master), media::Renditions[0].FormatID, media::AudioFormatID, false, "English");
    ASSERT_NE(item, nullptr);
    Download(item);

    EXPECT_EQ(item->State, dsDownloaded);
    EXPECT_TRUE(item->SubtitleFileName.endsWith(QString(".%1.srt").arg(media::SubtitleLanguage)))
        << item->SubtitleFileName.toStdString();
    EXPECT_TRUE(QFileInfo(item->SubtitleFileName).isFile());
    EXPECT_EQ(QFileInfo(item->SubtitleFileName).absolutePath(), QFileInfo(item->FileName()).absolutePath());
    QFile subtitle(item->SubtitleFileName);
    ASSERT_TRUE(subtitle.open(QIODevice::ReadOnly));
    EXPECT_TRUE(subtitle.readAll().contains("Hello from the test"));
    // The media file and its .srt make exactly two files.
    EXPECT_EQ(DownloadedFiles().size(), 2) << DownloadedFiles().join(' ').toStdString();
}

TEST_F(DownloadItemE2E, StopKeepsPartFileAndStartingAgainCompletesIt)
{
    TDownloadFileData* item = Add(Media->SlowUrl(media::DirectMp4), media::DirectFormatID, QString());
    ASSERT_NE(item, nullptr);
    item->StartDownload();
    ASSERT_EQ(item->State, dsDownloading);
    // Waits until at least a tenth is down, so that a part file exists to keep.
    ASSERT_TRUE(test::WaitUntil(
        [item] {
            item->UpdateDownloadFromYTDLProgressFile(false);
            return item->DownloadedPercent >= 10;
        },
        ToolTimeoutMs));
    // If the slow server still delivered everything, the test cannot check stopping and fails
    // here.
    ASSERT_LT(item->DownloadedPercent, 100) << "the download ended before it could be stopped";

    item->StopDownload();
    ASSERT_TRUE(test::WaitUntil([item] { return item->YTDLThread == nullptr; }, ToolTimeoutMs));
    EXPECT_EQ(item->State, dsPause);
    // While paused, the tool's partial data sits beside the final name with a ".part" suffix, and
    // the final file must not exist yet.
    const QString partFileName = item->FileName() + ".part";
    const std::int64_t sourceSize = QFileInfo(Media->FilePath(media::DirectMp4)).size();
    const std::int64_t partSize = QFileInfo(partFileName).size();
    EXPECT_GT(partSize, 0) << partFileName.toStdString();
    EXPECT_LT(partSize, sourceSize);
    EXPECT_FALSE(QFileInfo::exists(item->FileName()));
    EXPECT_TRUE(test::ProcessesMentioning(AppData.path()).isEmpty());

    Download(item);
    EXPECT_EQ(item->State, dsDownloaded);
    // The second run must resume at exactly the part file's size, proving that it continued
    // instead of starting over.
    EXPECT_TRUE(LastProgressText.contains("[download] Resuming download at byte " + QByteArray::number(partSize)))
        << LastProgressText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(partFileName));
    QFile result(item->FileName());
    QFile source(Media->FilePath(media::DirectMp4));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Byte-for-byte equality shows that the resumed bytes were joined at the right offset.
    EXPECT_TRUE(result.readAll() == source.readAll()) << "the resumed file differs from the source";
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();
}

}
