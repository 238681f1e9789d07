/*
 * Tests a single download item (TDownloadFileData) against a temporary working folder laid out
 * like the program's data folder, with program options installed for the test's lifetime and a
 * view that records which rows were asked to redraw. Most tests call the item's methods directly
 * and check its fields: address parsing, file names, the speed ring, the state set at the end of a
 * run, and thumbnail loading from the img and temp/pl folders. A few do real work: one fetches a
 * thumbnail from a local HTTP server, and one starts a shell command through a download worker and
 * checks that freeing the item ends it. Another checks that a handler made by GuardedHandler stops
 * reaching the item once the item is freed.
 */
#include "model/DownloadFileData.h"

#include "model/DownloadFileList.h"
#include "model/IDownloadListView.h"
#include "platform/ProcessGroup.h"
#include "settings/ProgramOptions.h"
#include "sites/URL.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "tool/YTDLThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only row redraws are recorded; every other view call is accepted and ignored, and the offer to
// restore a list from the reserve is always declined.
class TRecordingView : public IDownloadListView {
public:
    void UpdateItemWithData(int, TDownloadFileData*, bool) override { }
    // An item asks its owning list to redraw its row, which lands here; an item the list does not
    // hold leaves this empty.
    void UpdateLBItem(int ItemIndex) override { UpdatedRows << ItemIndex; }
    void UpdateAllListBox() override { }
    void UpdateStatusBar() override { }
    void ShowCantDeleteFiles() override { }
    bool AskRestoreListFromReserve() override { return false; }

    QList<int> UpdatedRows;
};

// An item of a list in a temporary working folder, with options of its own.
class DownloadItem : public ::testing::Test {
protected:
    // The item's thumbnail lookups read temp/pl and img, and lists is created beside them before
    // the list is built.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        AppDataDir = Dir.path() + u'/';
        for (const char* folder : { "temp/pl", "img", "lists" })
            ASSERT_TRUE(QDir().mkpath(AppDataDir + QString::fromUtf8(folder)));
        // Options are installed before the list and item exist and removed only after TearDown has
        // freed both, so neither outlives the options it reads.
        InstallProgramOptions(&Options);
        List = std::make_unique<TDownloadFileList>(AppDataDir, &View);
        Item = NewItem(12);
    }

    void TearDown() override
    {
        // The item is freed before the list because an item with an ID above 10 holds the list as
        // its owner.
        Item.reset();
        List.reset();
        InstallProgramOptions(nullptr);
    }

    std::unique_ptr<TDownloadFileData> NewItem(int id)
    {
        // IDs above 10 get the list as owner, matching the list's own IDs, which start at 11.
        // Lower IDs (0, 5 and 7 in these tests) stand for an analysis item with no owner.
        auto item = std::make_unique<TDownloadFileData>(id, 0, id > 10 ? List.get() : nullptr, AppDataDir);
        // Row 3 is the value the recording view later receives when the item asks for a redraw.
        item->ListBoxIndex = 3;
        return item;
    }

    static void WritePicture(const QString& fileName, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(fileName));
    }

    static void WriteBytes(const QString& fileName, const QByteArray& bytes)
    {
        ASSERT_TRUE(test::WriteBytes(fileName, bytes));
    }

    QTemporaryDir Dir;
    QString AppDataDir;
    TMyProgramOptions Options { nullptr };
    TRecordingView View;
    std::unique_ptr<TDownloadFileData> Item;
    std::unique_ptr<TDownloadFileList> List;
};

TEST_F(DownloadItem, StartsPausedWithAClearRing)
{
    EXPECT_EQ(Item->State, dsPause);
    EXPECT_EQ(Item->ID, 12);
    EXPECT_EQ(Item->AppDataDir, AppDataDir);
    EXPECT_TRUE(Item->CanDrawURLImageOnMainForm);
    EXPECT_FALSE(Item->CanGetThumbnailImgAsync);
    // A fresh item has no speed samples, so its speed is 0, and it already knows a tool program to
    // run.
    EXPECT_EQ(Item->CalcSpeed(), 0);
    EXPECT_FALSE(Item->YtdlProgram().isEmpty());
}

TEST_F(DownloadItem, ToolCanBeChosenThroughTheEnvironment)
{
    // The variable is saved and then restored, set or unset as it was, so the chosen tool path
    // does not carry over into later tests.
    const QByteArray old = qgetenv("CLIPWELL_YTDLP");
    const bool hadOld = qEnvironmentVariableIsSet("CLIPWELL_YTDLP");
    qputenv("CLIPWELL_YTDLP", "/opt/tools/yt-dlp-test");
    EXPECT_EQ(NewItem(13)->YtdlProgram(), QStringLiteral("/opt/tools/yt-dlp-test"));
    if (hadOld)
        qputenv("CLIPWELL_YTDLP", old);
    else
        qunsetenv("CLIPWELL_YTDLP");
}

TEST_F(DownloadItem, SettingTheSameOrNoAddressChangesNothing)
{
    Item->SetURL(QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"));
    ASSERT_NE(Item->URLStruct, nullptr);
    EXPECT_EQ(Item->URLStruct->HostName, QStringLiteral("youtube.com"));
    EXPECT_EQ(Item->VideoID, QStringLiteral("aqz-KE-bpKQ"));
    EXPECT_EQ(Item->ImgVideoID, QStringLiteral("aqz-KE-bpKQ.jpg"));

    // The fields are changed after parsing to show that a repeated or empty address returns early:
    // the parsed structure stays the same object and the changed fields are not recomputed.
    const TURL* parsed = Item->URLStruct.get();
    Item->VideoID = QStringLiteral("changed");
    Item->ThumbnailURL = QStringLiteral("http://thumbnail/changed.jpg");
    for (const QString& same : { QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"), QString() }) {
        Item->SetURL(same);
        EXPECT_EQ(Item->URL, QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"));
        EXPECT_EQ(Item->URLStruct.get(), parsed);
        EXPECT_EQ(Item->VideoID, QStringLiteral("changed"));
        EXPECT_EQ(Item->ThumbnailURL, QStringLiteral("http://thumbnail/changed.jpg"));
    }
}

TEST_F(DownloadItem, NewAddressKeepsAKnownVideoIdOrMakesOne)
{
    // as loaded from the list file, with its video id
    Item->VideoID = QStringLiteral("storedId1");
    // A video id that is already set is kept, and no thumbnail address is derived for it.
    Item->SetURL(QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"));
    EXPECT_EQ(Item->VideoID, QStringLiteral("storedId1"));
    EXPECT_EQ(Item->ThumbnailURL, QString());

    // For an address with no id of its own, a list-owned item makes one from its ID (25 gives
    // id25), while an analysis item gets a random name starting with rnd_.
    auto listItem = NewItem(25);
    listItem->SetURL(QStringLiteral("https://example.com/videos/clip.mp4"));
    EXPECT_EQ(listItem->VideoID, QStringLiteral("id25"));
    EXPECT_EQ(listItem->ImgVideoID, QStringLiteral("id25.jpg"));
    EXPECT_EQ(listItem->URLStruct->HostName, QStringLiteral("example.com"));

    auto analysisItem = NewItem(0);
    analysisItem->SetURL(QStringLiteral("https://example.com/videos/clip.mp4"));
    EXPECT_TRUE(analysisItem->VideoID.startsWith(QStringLiteral("rnd_"))) << analysisItem->VideoID.toStdString();
    EXPECT_EQ(analysisItem->ImgVideoID, analysisItem->VideoID + QStringLiteral(".jpg"));
}

TEST_F(DownloadItem, FileNamesKeepTheirLowerCaseAndShortNameFallsBack)
{
    Item->SetFileName(QStringLiteral("/home/Ünal/Downloads/Clip.MP4"));
    EXPECT_EQ(Item->FileName(), QStringLiteral("/home/Ünal/Downloads/Clip.MP4"));
    // The lower-case copy folds non-ASCII letters too, Ü to ü.
    EXPECT_EQ(Item->FileNameLC, QStringLiteral("/home/ünal/downloads/clip.mp4"));

    struct TCase {
        const char* url;
        const char* shortName;
        const char* title;
        const char* expected;
    };
    // The short name falls back in this order: the stored short name, then the title, then the
    // last path segment of the address with its percent escapes decoded and its query dropped
    // (My%20Clip.mp4?x=1 gives My Clip.mp4). With no parsed address, the stored name is returned
    // as it is.
    const TCase cases[] = {
        { "", "", "A Title", "" }, // no address parsed yet: the stored name as it is
        { "https://example.com/videos/My%20Clip.mp4?x=1", "Stored.mp4", "A Title", "Stored.mp4" },
        { "https://example.com/videos/My%20Clip.mp4?x=1", "", "A Title", "A Title" },
        { "https://example.com/videos/My%20Clip.mp4?x=1", "", "", "My Clip.mp4" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.url);
        auto item = NewItem(30);
        item->SetURL(QString::fromUtf8(c.url));
        item->SetShortFileName(QString::fromUtf8(c.shortName));
        item->Title = QString::fromUtf8(c.title);
        EXPECT_EQ(item->ShortFileName(), QString::fromUtf8(c.expected));
        // The lower-case field follows only the stored name and never the fallback, so it is empty
        // whenever no short name was stored.
        EXPECT_EQ(item->ShortFileNameLC, QString::fromUtf8(c.shortName).toLower());
    }
}

TEST_F(DownloadItem, SpeedIsTheByteGainPerSampleHeld)
{
    constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();
    struct TCase {
        const char* name;
        std::vector<std::int64_t> samples;
        int speed;
    };
    // Speed is the newest sample minus the oldest one held, divided by the number of samples held,
    // clamped into int and never below 0. {1000, 3000, 6000} gives 5000 / 3 = 1666. Ten samples
    // from 1000 to 10000 give 9000 / 10 = 900, and two more in front of them still give 900, so
    // the ring holds ten samples and drops the oldest. {0, 50e9} gives 25e9, which is clamped to
    // the int maximum.
    const TCase cases[] = {
        { "none", {}, 0 },
        { "one", { 5000 }, 0 },
        { "two", { 1000, 3000 }, 1000 },
        { "three", { 1000, 3000, 6000 }, 1666 },
        { "ring full", { 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000 }, 900 },
        { "ring wrapped", { 1, 1, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000 }, 900 },
        { "newest below oldest", { 9000, 3000, 1000 }, 0 },
        { "starting from zero", { 0, 0, 4000, 8000 }, 2000 },
        { "beyond 32 bits", { 0, 50'000'000'000 }, std::numeric_limits<int>::max() },
        // samples at the ends of the range: the difference stops at the end instead of wrapping
        { "from the lowest to the highest", { Lowest, Highest }, std::numeric_limits<int>::max() },
        { "full ring from the highest to the lowest", { Highest, 1, 1, 1, 1, 1, 1, 1, 1, Lowest }, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each reset empties the ring, so the samples of one case never count in the next.
        Item->ResetSpeedCalc();
        for (std::int64_t sample : c.samples)
            Item->AddSpeedSample(sample);
        EXPECT_EQ(Item->CalcSpeed(), c.speed);
    }
    // After a reset the write position is back at 0.
    Item->ResetSpeedCalc();
    EXPECT_EQ(Item->SpeedCalcCurrentIndex, 0);
    EXPECT_EQ(Item->CalcSpeed(), 0);
}

TEST_F(DownloadItem, StopWithoutWorkerPausesOnlyWaitingOrRunningItems)
{
    // Each pair is a state before and after StopDownload with no worker attached. Only a queued or
    // downloading item becomes paused; finished, failed, converting and paused items keep their
    // state.
    const std::pair<TDownloadStates, TDownloadStates> cases[] = {
        { dsQueue, dsPause },
        { dsDownloading, dsPause },
        { dsDownloaded, dsDownloaded },
        { dsError, dsError },
        { dsConverting, dsConverting },
        { dsPause, dsPause },
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(int(before));
        Item->State = before;
        Item->StopDownload();
        EXPECT_EQ(Item->State, after);
    }
}

TEST_F(DownloadItem, DownloadFolderMayHaveASubfolderPerSite)
{
    struct TCase {
        const char* downloadsDir;
        bool perSite;
        const char* url;
        const char* folder;
    };
    const TCase cases[] = {
        { "/home/u/Downloads/Clipwell/", true, "https://www.youtube.com/watch?v=aqz-KE-bpKQ",
            "/home/u/Downloads/Clipwell/youtube.com/" },
        { "/home/u/Downloads/Clipwell/", false, "https://www.youtube.com/watch?v=aqz-KE-bpKQ",
            "/home/u/Downloads/Clipwell/" },
        { "/home/u/Videos", true, "https://vimeo.com/76979871", "/home/u/Videos/vimeo.com/" },
        { "/home/u/Videos/", true, "", "/home/u/Videos/" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.folder);
        Options.DownloadsDir = QString::fromUtf8(c.downloadsDir);
        Options.UseHostNameAsSubfolder = c.perSite;
        auto item = NewItem(40);
        item->SetURL(QString::fromUtf8(c.url));
        EXPECT_EQ(item->GetDownloadFolder(), QString::fromUtf8(c.folder));
    }
}

TEST_F(DownloadItem, EndOfARunSetsTheStateFromTheResultAndTheFile)
{
    const QString file = AppDataDir + QStringLiteral("clip.mp4");
    struct TCase {
        const char* result;
        bool fileExists;
        TDownloadStates state;
        std::int64_t size;
    };
    // The result carries <state> tags. With none, the run succeeded only if the file exists, and
    // the file's size (4321) then becomes both Size and DownloadedSize. A pause tag keeps the item
    // paused even without a file, also when the tag appears twice. Timeout and error mean failure.
    // Every outcome clears the speed, the samples and the worker pointer.
    const TCase cases[] = {
        { "", true, dsDownloaded, 4321 },
        { "", false, dsError, 100 },
        { "<state>pause</state>", true, dsPause, 100 },
        { "<state>pause</state><state>pause</state>", false, dsPause, 100 },
        { "<state>timeout</state>", false, dsError, 100 },
        { "<state>error</state>", false, dsError, 100 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.result) + (c.fileExists ? " with file" : " without file"));
        // The file is removed first so that a case without a file does not see the one written by
        // an earlier case.
        QFile::remove(file);
        if (c.fileExists)
            WriteBytes(file, QByteArray(4321, 'v'));
        Item->SetFileName(file);
        Item->State = dsDownloading;
        Item->Size = 100;
        Item->DownloadedSize = 100;
        Item->SpeedBytesSec = 5000;
        Item->AddSpeedSample(1000);
        Item->AddSpeedSample(9000);
        Item->OnYTDLDownloadStop(QString::fromUtf8(c.result));
        EXPECT_EQ(Item->State, c.state);
        EXPECT_EQ(Item->Size, c.size);
        EXPECT_EQ(Item->DownloadedSize, c.size);
        EXPECT_EQ(Item->SpeedBytesSec, 0);
        EXPECT_EQ(Item->CalcSpeed(), 0);
        EXPECT_EQ(Item->YTDLThread, nullptr);
    }
}

TEST_F(DownloadItem, ThumbnailIsLoadedFromImgOrOnRequestFromThePlaylistFolder)
{
    Item->ImgVideoID = QStringLiteral("abc.jpg");
    Item->CanGetThumbnailImgAsync = true;
    // With nothing on disk, the lookup gives no picture.
    EXPECT_EQ(Item->GetVideoBitmap(true), nullptr);

    WritePicture(AppDataDir + QStringLiteral("temp/pl/abc.jpg"), 320, 180);
    // With false, only img is searched, so the picture in temp/pl is not found; with true, temp/pl
    // is searched as well.
    EXPECT_EQ(Item->GetVideoBitmap(false), nullptr);
    const QImage* picture = Item->GetVideoBitmap(true);
    ASSERT_NE(picture, nullptr);
    // A 320x180 picture is held as 120x68, and loading it clears the permission to fetch
    // asynchronously.
    EXPECT_EQ(picture->size(), QSize(120, 68));
    EXPECT_FALSE(Item->CanGetThumbnailImgAsync);
    // kept: the file is not read again
    QFile::remove(AppDataDir + QStringLiteral("temp/pl/abc.jpg"));
    EXPECT_EQ(Item->GetVideoBitmap(false), picture);
}

TEST_F(DownloadItem, UndecodableThumbnailIsTriedAgainLater)
{
    Item->ImgVideoID = QStringLiteral("bad.jpg");
    WriteBytes(AppDataDir + QStringLiteral("img/bad.jpg"), QByteArray(500, 'x'));
    Item->CanGetThumbnailImgAsync = true;
    // An undecodable file gives no picture but leaves the fetch permission set, and a later call
    // reads the file again. Once the file is valid, that call picks it up at its own 100x50.
    EXPECT_EQ(Item->GetVideoBitmap(false), nullptr);
    EXPECT_TRUE(Item->CanGetThumbnailImgAsync);

    WritePicture(AppDataDir + QStringLiteral("img/bad.jpg"), 100, 50);
    const QImage* picture = Item->GetVideoBitmap(false);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(100, 50));
}

TEST_F(DownloadItem, InitiateGetThumbnailMovesAPlaylistPictureOrAllowsAFetch)
{
    Item->ImgVideoID = QStringLiteral("moved.jpg");
    WritePicture(AppDataDir + QStringLiteral("temp/pl/moved.jpg"), 120, 90);
    // The picture in temp/pl is moved into img and the call returns true. It is then held as
    // 120x68, although its source was 120x90.
    EXPECT_TRUE(Item->InitiateGetThumbnail(true, true, false));
    EXPECT_TRUE(QFile::exists(AppDataDir + QStringLiteral("img/moved.jpg")));
    EXPECT_FALSE(QFile::exists(AppDataDir + QStringLiteral("temp/pl/moved.jpg")));
    EXPECT_EQ(Item->GetVideoBitmap(false)->size(), QSize(120, 68));

    auto other = NewItem(14);
    other->ImgVideoID = QStringLiteral("none.jpg");
    other->ThumbnailURL = QStringLiteral("http://x/");
    // An address without a file name allows no fetch: the call returns false and the permission
    // stays cleared.
    EXPECT_FALSE(other->InitiateGetThumbnail(true, true, false));
    EXPECT_FALSE(other->CanGetThumbnailImgAsync);
    // An address that names a file does allow one. The call still returns false, but the
    // permission is left set for a later fetch.
    other->ThumbnailURL = QStringLiteral("http://127.0.0.1:9/none.jpg");
    EXPECT_FALSE(other->InitiateGetThumbnail(true, true, false));
    EXPECT_TRUE(other->CanGetThumbnailImgAsync);
}

TEST_F(DownloadItem, ItemWithoutThumbnailAddressAsksTheListForInformation)
{
    Item->CanGetThumbnailImgAsync = false;
    // With no thumbnail address, the item asks its list for information instead: it joins the
    // list's info queue and marks itself as queued.
    EXPECT_FALSE(Item->GetImageFromURLAsync(true));
    EXPECT_TRUE(Item->AlreadyAddedToQueueForGetInfoFlag);
    EXPECT_EQ(List->GetInfoQueue(), QList<TDownloadFileData*> { Item.get() });

    struct TCase {
        const char* name;
        const char* formats;
        int consoleHandle;
        bool owned;
    };
    // None of these is queued: one already has its formats, one has a request running (a nonzero
    // console handle), and one has no owning list (ID 5).
    const TCase cases[] = {
        { "formats known", "1080p mp4 |137\r\n", 0, true },
        { "request running", "", 4242, true },
        { "analysis item", "", 0, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = c.owned ? NewItem(50) : NewItem(5);
        item->FormatsList = QString::fromUtf8(c.formats);
        item->YTDLConsoleHandle = c.consoleHandle;
        EXPECT_FALSE(item->GetImageFromURLAsync(true));
        EXPECT_FALSE(item->AlreadyAddedToQueueForGetInfoFlag);
        EXPECT_FALSE(List->GetInfoQueue().contains(item.get()));
        item->YTDLConsoleHandle = 0;
    }
}

TEST_F(DownloadItem, FetchResultsDecideWhetherToDrawOrRetry)
{
    Item->CanDrawURLImageOnMainForm = false;
    // Error 787 allows a retry twice. After the first two failures the permission is given back,
    // after the third it is not, and the counter reaches 3.
    Item->OnGetImageFromURLAsyncEnd(QStringLiteral("<state>error787</state><id>12</id>"));
    EXPECT_TRUE(Item->CanGetThumbnailImgAsync);
    Item->CanGetThumbnailImgAsync = false;
    Item->OnGetImageFromURLAsyncEnd(QStringLiteral("<state>error787</state><id>12</id>"));
    EXPECT_TRUE(Item->CanGetThumbnailImgAsync);
    Item->CanGetThumbnailImgAsync = false;
    Item->OnGetImageFromURLAsyncEnd(QStringLiteral("<state>error787</state><id>12</id>"));
    EXPECT_FALSE(Item->CanGetThumbnailImgAsync);
    EXPECT_EQ(Item->ErrorsGetImageAsyncCounter, 3);

    // A plain error or an empty result allows no retry and does not make the picture drawable, and
    // no row is redrawn.
    for (const QString& result : { QStringLiteral("<state>error</state><id>12</id>"), QString() }) {
        Item->OnGetImageFromURLAsyncEnd(result);
        EXPECT_FALSE(Item->CanGetThumbnailImgAsync);
        EXPECT_FALSE(Item->CanDrawURLImageOnMainForm);
    }
    EXPECT_TRUE(View.UpdatedRows.isEmpty());

    // Success makes the picture drawable and asks the list to redraw the item's row, 3.
    Item->OnGetImageFromURLAsyncEnd(QStringLiteral("<state>success</state><id>12</id><filename>x</filename>"));
    EXPECT_TRUE(Item->CanDrawURLImageOnMainForm);
    EXPECT_EQ(View.UpdatedRows, QList<int> { 3 });

    // the analysis item is not in the list, so the list hears nothing of it
    auto analysisItem = NewItem(7);
    analysisItem->Owner = List.get();
    analysisItem->CanDrawURLImageOnMainForm = false;
    analysisItem->OnGetImageFromURLAsyncEnd(QStringLiteral("<state>success</state><id>7</id>"));
    EXPECT_TRUE(analysisItem->CanDrawURLImageOnMainForm);
    EXPECT_EQ(View.UpdatedRows, QList<int> { 3 });
}

TEST_F(DownloadItem, ThumbnailIsFetchedOnceAndDrawn)
{
    // A local server provides the picture, so the fetch goes over real HTTP and its requests can
    // be counted.
    QTemporaryDir served;
    ASSERT_TRUE(served.isValid());
    WritePicture(served.path() + QStringLiteral("/thumb.png"), 320, 180);
    test::TTestHttpServer server({ served.path(), 0, false });
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();

    Item->ThumbnailURL = server.Url(QStringLiteral("/thumb.png"));
    Item->ImgVideoID = QStringLiteral("thumb.png");
    Item->CanDrawURLImageOnMainForm = false;
    // With the last argument true the fetch starts at once; the call returns false because the
    // picture is not there yet.
    EXPECT_FALSE(Item->InitiateGetThumbnail(true, true, true));
    // the flag is taken by the running fetch: a second request starts none
    EXPECT_FALSE(Item->CanGetThumbnailImgAsync);
    EXPECT_FALSE(Item->GetImageFromURLAsync(true));

    // The fetch ends through the event loop: the item becomes drawable, row 3 is redrawn once, and
    // the picture is held as 120x68 after a single GET.
    ASSERT_TRUE(test::WaitUntil([&] { return Item->CanDrawURLImageOnMainForm; }));
    EXPECT_EQ(View.UpdatedRows, QList<int> { 3 });
    const QImage* picture = Item->GetVideoBitmap(false);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(120, 68));
    EXPECT_EQ(server.Requests().count(QStringLiteral("GET /thumb.png")), 1);
}

TEST_F(DownloadItem, LateReportReachesNobodyOnceTheItemIsGone)
{
    // While the item lives, the handler made by GuardedHandler passes reports on to it.
    const auto handler = Item->GuardedHandler(&TDownloadFileData::OnGetImageFromURLAsyncEnd);
    handler(QStringLiteral("<state>success</state><id>12</id>"));
    EXPECT_EQ(View.UpdatedRows, QList<int> { 3 });

    // After the item is freed, the same handler reaches nothing, so no second redraw is recorded.
    Item.reset();
    handler(QStringLiteral("<state>success</state><id>12</id>"));
    EXPECT_EQ(View.UpdatedRows, QList<int> { 3 });
}

TEST_F(DownloadItem, FreeingTheItemStopsItsDownloadWorker)
{
    const QString pidFile = AppDataDir + QStringLiteral("pid");
    const QString commandFile = AppDataDir + QStringLiteral("temp/12.cmd");
    // The command writes the shell's pid to a file and then replaces the shell with a 60-second
    // sleep, so that pid is the process the worker has to end.
    WriteBytes(commandFile, "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60\n");

    // QPointer becomes null when the worker is deleted, which is how the test sees it go.
    QPointer<TYTDLThread> worker = new TYTDLThread();
    Item->YTDLThread = worker.data();
    ASSERT_TRUE(
        worker->StartDownload(Item->ID, commandFile, Item->GuardedHandler(&TDownloadFileData::OnYTDLDownloadStop), 0));
    ASSERT_TRUE(test::WaitUntil([&] { return QFile(pidFile).size() > 0; }));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    Item.reset();
    // Freeing the item must end the command's process group long before the sleep would.
    EXPECT_TRUE(test::WaitUntil([pid] { return !IsProcessGroupRunning(pid); }));
    EXPECT_TRUE(test::WaitUntil([&] {
        // Posted deferred deletes are delivered by hand here, since the test expects the worker to
        // be removed through one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return worker.isNull();
    }));
}

} // namespace
