/*
 * Tests the download list (TDownloadFileList) through a shared fixture that builds lists and adds
 * items by address. The fixture also drives fake tool runs, which a test lets finish with Release
 * and watches with Marked and PollUntil. Items are named by ID strings such as "11 12 ",
 * space-separated IDs as the window passes them. The tests cover how adding builds a format
 * selector and reuses an address, how starting keeps to the simultaneous-download limit and fills
 * freed slots, how progress is summed, and how deleting treats files, the trash, folders, and
 * items whose worker is still running. A second fixture adds a sandboxed home and finished items
 * with files on disk.
 */
#include "DownloadFileListTestFixture.h"

#include "tool/CommandFile.h"
#include "util/HomeSandbox.h"

#include <QSet>

#include <limits>

namespace {

using test::TFakeListView;

class DownloadFileListTest : public test::TListFixture { };

TEST_F(DownloadFileListTest, AddBuildsTheFormatSelectorFromTheChosenQuality)
{
    struct Case {
        int itagV, itagA;
        const char* formatId;
        const char* formatIdA;
        const char* selector;
        bool storesOptions;
    };
    // The selector joins the video and audio choices with +, and on the same side an itag wins
    // over a format id (itag 137 with http-720p gives just 137). A video format id with no audio
    // choice gets bestaudio added. Quality options are stored only when both itags are 0. A video
    // itag of -1 gives an empty selector and stores nothing.
    const Case cases[] = {
        { 137, 140, "", "", "137+140", false },
        { 137, 0, "http-720p", "", "137", false },
        { 0, 140, "", "", "140", false },
        { 0, 0, "http-720p", "", "http-720p+bestaudio", true },
        { 0, 0, "hls-1080", "dash-audio", "hls-1080+dash-audio", true },
        { 0, 0, "", "", "", true },
        { -1, 0, "", "", "", false },
        // a video given by its format id keeps its audio itag, and a video itag its audio format id
        { 0, 140, "hls-1200", "", "hls-1200+140", false },
        { 1200, 0, "1200", "aud-English", "1200+aud-English", false },
        { 0, 0, "", "aud-English", "aud-English", true },
    };
    auto list = MakeList();
    // Each case uses a new address, so each one is added as a new item at the top instead of
    // reusing the previous one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        TDownloadFileData* item = nullptr;
        const int position = list->AddDownloadFile(Address(QString::number(n++)), item, c.itagV, c.itagA,
            QLatin1String(c.formatId), QLatin1String(c.formatIdA), false, QStringLiteral("t"), QString());
        ASSERT_EQ(position, 0);
        ASSERT_EQ(item, list->Item(0));
        EXPECT_EQ(item->VideoTagIDs, QLatin1String(c.selector));
        EXPECT_EQ(!item->StoredOptionsForGetFormat.isEmpty(), c.storesOptions);
    }
}

TEST_F(DownloadFileListTest, NewItemsGoOnTopWithFreshIDsAndAreOwnedByTheList)
{
    auto list = MakeList();
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(0), b);
    EXPECT_EQ(list->Item(1), a);
    // IDs are handed out from 11 upward, and the newest item goes to index 0.
    EXPECT_EQ(a->ID, 11);
    EXPECT_EQ(b->ID, 12);
    EXPECT_EQ(list->NextID, 13);
    EXPECT_EQ(b->Owner, list.get());
    EXPECT_EQ(b->State, dsPause);
    EXPECT_GT(b->DateAdded, 0);
    EXPECT_EQ(list->GetDownloadByID(11), a);
    EXPECT_EQ(list->GetListIndexByID(11), 1);
    // A lookup that finds nothing gives -1 or nullptr.
    EXPECT_EQ(list->GetListIndexByID(99), -1);
    EXPECT_EQ(list->GetDownloadByURL(Address(QStringLiteral("b"))), b);
    EXPECT_EQ(list->GetDownloadByURL(Address(QStringLiteral("c"))), nullptr);
}

TEST_F(DownloadFileListTest, CallerBuiltItemIsTakenOnlyWhenItJoins)
{
    auto list = MakeList();
    auto built = std::make_unique<TDownloadFileData>(3, 0, nullptr, AppDataDir);
    built->SetURL(Address(QStringLiteral("a")));
    TDownloadFileData* raw = built.get();
    // The list takes the unique_ptr only when the item joins. The pointer is then left null, and
    // the caller's ID 3 is replaced by a fresh one, 11.
    ASSERT_EQ(list->AddDownloadFile(built, 137, 0, QString(), QString(), true, QStringLiteral("English")), 0);
    EXPECT_EQ(built, nullptr);
    EXPECT_EQ(list->Item(0), raw);
    EXPECT_EQ(raw->ID, 11);
    EXPECT_TRUE(raw->isExactAudio);
    EXPECT_EQ(raw->SelectedSubTitle, QStringLiteral("English"));

    // The same address again reuses the item; the second one stays with its caller.
    auto again = std::make_unique<TDownloadFileData>(4, 0, nullptr, AppDataDir);
    again->SetURL(Address(QStringLiteral("a")));
    EXPECT_EQ(list->AddDownloadFile(again, 0, 0, QString(), QString(), false, QString()), 0);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(DownloadFileListTest, ReAddingAnAddressResetsThatItemAndMovesItToTheTop)
{
    auto list = MakeList();
    TDownloadFileData* done = Add(*list, QStringLiteral("done"));
    Add(*list, QStringLiteral("other"));
    done->State = dsDownloaded;
    done->Size = 1000;
    done->DownloadedSize = 1000;
    done->DownloadedPercent = 100;
    done->DownloadTime = 7;
    const double added = done->DateAdded;
    const int nextID = list->NextID;

    TDownloadFileData* item = nullptr;
    // Re-adding keeps the item's ID, its date added and the list's NextID. It resets the state,
    // sizes and time to a fresh pause and applies the new format choice, audio flag and subtitle.
    EXPECT_EQ(list->AddDownloadFile(Address(QStringLiteral("done")), item, 0, 0, QStringLiteral("http-480p"), QString(),
                  true, QStringLiteral("Other title"), QStringLiteral("English")),
        0);
    EXPECT_EQ(item, done);
    EXPECT_EQ(list->Item(0), done);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->NextID, nextID);
    EXPECT_EQ(done->ID, 11);
    EXPECT_EQ(done->DateAdded, added);
    EXPECT_EQ(done->State, dsPause);
    EXPECT_EQ(done->Size, 0);
    EXPECT_EQ(done->DownloadedSize, 0);
    EXPECT_EQ(done->DownloadedPercent, 0);
    EXPECT_EQ(done->DownloadTime, 0);
    EXPECT_EQ(done->VideoTagIDs, QStringLiteral("http-480p+bestaudio"));
    // No itag chosen: the quality options of now are kept for the download.
    EXPECT_FALSE(done->StoredOptionsForGetFormat.isEmpty());
    EXPECT_TRUE(done->isExactAudio);
    EXPECT_EQ(done->SelectedSubTitle, QStringLiteral("English"));
}

TEST_F(DownloadFileListTest, ReAddingAnAddressWhoseToolRunsChangesNothing)
{
    // Both running states are tried, each on a fresh list.
    for (TDownloadStates running : { dsDownloading, dsConverting }) {
        SCOPED_TRACE(int(running));
        auto list = MakeList();
        TDownloadFileData* busy = Add(*list, QStringLiteral("busy"));
        Add(*list, QStringLiteral("other"));
        busy->State = running;
        busy->Size = 50;
        TDownloadFileData* item = busy;
        // Re-adding an address whose tool is downloading or converting returns -1 and sets the out
        // pointer to null. The item keeps its place at index 1, its size and its selector 137+140.
        EXPECT_EQ(list->AddDownloadFile(
                      Address(QStringLiteral("busy")), item, 18, 0, QString(), QString(), false, QString(), QString()),
            -1);
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(list->Item(1), busy);
        EXPECT_EQ(busy->State, running);
        EXPECT_EQ(busy->Size, 50);
        EXPECT_EQ(busy->VideoTagIDs, QStringLiteral("137+140"));
        EXPECT_EQ(list->Count(), 2);
        busy->State = dsPause;
    }
}

TEST_F(DownloadFileListTest, IDListsAreWrittenAndReadAsTheWindowUsesThem)
{
    auto list = MakeList();
    TDownloadFileData* a = Add(*list, QStringLiteral("a")); // 11
    TDownloadFileData* b = Add(*list, QStringLiteral("b")); // 12
    TDownloadFileData* c = Add(*list, QStringLiteral("c")); // 13
    a->State = dsError;
    c->State = dsDownloaded;
    // IDs come newest first, each followed by a blank. With the third argument true only 12 is
    // listed here, and a state range that no item is in gives an empty string.
    EXPECT_EQ(list->GetStateIDsString(dsPause, dsError, false), QStringLiteral("12 11 "));
    EXPECT_EQ(list->GetStateIDsString(dsPause, dsError, true), QStringLiteral("12 "));
    EXPECT_EQ(list->GetStateIDsString(dsQueue, dsQueue, false), QString());
    EXPECT_EQ(list->GetNumberInStates(dsPause, dsError), 2);
    EXPECT_EQ(list->GetNumberInStates(dsDownloaded, dsDownloaded), 1);

    // Only finished items named: nothing to start.
    EXPECT_FALSE(list->StartDownloads(QStringLiteral("13 ")));
    EXPECT_EQ(c->State, dsDownloaded);
    // Junk, unknown IDs and runs of blanks are skipped; the named startable items start.
    EXPECT_TRUE(list->StartDownloads(QStringLiteral("  x 11   999 12abc 12 ")));
    EXPECT_EQ(a->State, dsDownloading);
    EXPECT_EQ(b->State, dsDownloading);
    EXPECT_EQ(c->State, dsDownloaded);
}

TEST_F(DownloadFileListTest, WaitingItemsStartNewestFirstWithinTheLimit)
{
    auto list = MakeList();
    TDownloadFileData* c = Add(*list, QStringLiteral("c"));
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    // The limit in effect lets two items run: the two newest, a and b, start and are redrawn,
    // while c waits queued and is not redrawn.
    ASSERT_TRUE(list->StartDownloads(list->GetStateIDsString(dsPause, dsPause, false)));
    EXPECT_EQ(a->State, dsDownloading);
    EXPECT_EQ(b->State, dsDownloading);
    EXPECT_EQ(c->State, dsQueue);
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { a, b }));
    EXPECT_TRUE(View.RedrewItem(a));
    EXPECT_TRUE(View.RedrewItem(b));
    EXPECT_FALSE(View.RedrewItem(c));

    // Once a's fake tool is released, a finishes as downloaded with a 4-byte file, and its slot
    // goes to c, which joins the end of the running list.
    ASSERT_TRUE(PollUntil(*list, [&] { return Marked(QStringLiteral("run-a")); }));
    Release(QStringLiteral("a"));
    ASSERT_TRUE(PollUntil(*list, [&] { return c->State == dsDownloading; }));
    EXPECT_EQ(a->State, dsDownloaded);
    EXPECT_EQ(a->FileName(), DownloadedFile(QStringLiteral("a")));
    EXPECT_EQ(a->Size, 4);
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { b, c }));
    EXPECT_GE(View.Count(TFakeListView::ckStatusBar), 1);

    Release(QStringLiteral("b"));
    Release(QStringLiteral("c"));
    ASSERT_TRUE(PollUntil(*list, [&] { return list->DownloadingList().isEmpty(); }));
    EXPECT_EQ(b->State, dsDownloaded);
    EXPECT_EQ(c->State, dsDownloaded);
}

TEST_F(DownloadFileListTest, ALimitOfZeroOrLessStillRunsOneDownload)
{
    for (int limit : { 0, -3 }) {
        SCOPED_TRACE(limit);
        // A limit of 0 or below acts as 1, so only the newest item runs.
        Options.MaxNumberSimultaneouslyDownloads = limit;
        auto list = MakeList();
        // The suffix gives each pass its own addresses.
        TDownloadFileData* b = Add(*list, QStringLiteral("b") + QString::number(-limit));
        TDownloadFileData* a = Add(*list, QStringLiteral("a") + QString::number(-limit));
        list->StartDownloads(list->GetStateIDsString(dsPause, dsPause, false));
        EXPECT_EQ(a->State, dsDownloading);
        EXPECT_EQ(b->State, dsQueue);
        EXPECT_EQ(list->DownloadingList().size(), 1);
    }
}

TEST_F(DownloadFileListTest, StoppingAQueuedItemPausesItAtOnce)
{
    Options.MaxNumberSimultaneouslyDownloads = 1;
    auto list = MakeList();
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    list->StartDownloads(QStringLiteral("11 12 "));
    ASSERT_EQ(b->State, dsQueue);
    // A queued item has no worker, so stopping it pauses it at once, while a keeps running.
    EXPECT_TRUE(list->StopDownloads(QStringLiteral("11 "), false));
    EXPECT_EQ(b->State, dsPause);
    EXPECT_EQ(a->State, dsDownloading);
    // Nothing running or waiting is named: nothing stopped.
    EXPECT_FALSE(list->StopDownloads(QStringLiteral("11 999 "), false));
}

TEST_F(DownloadFileListTest, StoppingARunningItemFreesItsSlotOnlyAfterItsToolHasEnded)
{
    Options.MaxNumberSimultaneouslyDownloads = 1;
    auto list = MakeList();
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    list->StartDownloads(QStringLiteral("11 12 "));
    ASSERT_TRUE(PollUntil(*list, [&] { return Marked(QStringLiteral("run-a")); }));

    // Stopping a running item only asks its worker to end; the item stays downloading and keeps
    // the single slot.
    EXPECT_TRUE(list->StopDownloads(QStringLiteral("12 "), false));
    // The worker has only been asked: a is still running and holds the only slot.
    EXPECT_EQ(a->State, dsDownloading);
    EXPECT_EQ(b->State, dsQueue);
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { a }));

    // When the worker ends, the item is paused and its worker pointer cleared. The queued item
    // starts only at the next progress check.
    ASSERT_TRUE(test::WaitUntil([&] { return a->YTDLThread == nullptr; }));
    EXPECT_EQ(a->State, dsPause);
    EXPECT_EQ(b->State, dsQueue);
    list->DownloadingProgressCheck();
    EXPECT_EQ(b->State, dsDownloading);
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { b }));
}

TEST_F(DownloadFileListTest, ProgressCheckSumsTheRunningItemsAndReportsTheirSpeed)
{
    auto list = MakeList();
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    list->StartDownloads(QStringLiteral("11 12 "));
    // Each fake run reports a total of 1 MiB with half of it done, so two runs sum to 2 MiB in
    // size and 1 MiB downloaded.
    ASSERT_TRUE(PollUntil(*list, [&] { return list->TotalDownloadingSize == 2 * 1048576; }));
    EXPECT_EQ(list->TotalDownloadingDownloadedSize, 2 * 524288);
    EXPECT_EQ(a->FileName(), DownloadedFile(QStringLiteral("a")));
    a->SpeedBytesSec = 1000;
    b->SpeedBytesSec = 2500;
    // The list's speed is the sum of its running items' speeds: 1000 + 2500.
    EXPECT_EQ(list->GetDownloadSpeed(), 3500);
    EXPECT_TRUE(View.RedrewItem(a));
}

TEST_F(DownloadFileListTest, ProgressTotalsStopAtTheLargestSizeInsteadOfWrapping)
{
    auto list = MakeList();
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    list->StartDownloads(QStringLiteral("11 12 "));
    ASSERT_TRUE(PollUntil(*list, [&] { return Marked(QStringLiteral("run-a")) && Marked(QStringLiteral("run-b")); }));
    // two sizes that fit alone but not together
    for (const TDownloadFileData* item : { a, b }) {
        QFile progress(ItemTempFileName(AppDataDir, item->ID, QStringLiteral(".ytdp")));
        ASSERT_TRUE(progress.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8000000000 GiB is 8000000000 << 30, about 8.59e18, which is under the int64 maximum of
        // about 9.22e18. Two of them would exceed it, so both totals are clamped to the maximum.
        progress.write("[download] 100% of 8000000000.00GiB at 1.00MiB/s\n");
    }
    list->DownloadingProgressCheck();
    EXPECT_EQ(a->Size, std::int64_t(8000000000) << 30);
    EXPECT_EQ(list->TotalDownloadingSize, std::numeric_limits<qint64>::max());
    EXPECT_EQ(list->TotalDownloadingDownloadedSize, std::numeric_limits<qint64>::max());
}

TEST_F(DownloadFileListTest, AConvertingItemKeepsItsSlotUntilItsToolEnds)
{
    auto list = MakeList();
    TDownloadFileData* waiting = Add(*list, QStringLiteral("waiting"));
    TDownloadFileData* other = Add(*list, QStringLiteral("other"));
    TDownloadFileData* conv = Add(*list, QStringLiteral("conv"));
    list->StartDownloads(list->GetStateIDsString(dsPause, dsPause, false));
    // conv has moved on to converting while other runs; both hold slots, so waiting stays queued.
    ASSERT_TRUE(PollUntil(*list, [&] { return conv->State == dsConverting && Marked(QStringLiteral("run-other")); }));
    list->DownloadingProgressCheck();
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { conv, other }));
    EXPECT_EQ(waiting->State, dsQueue);
    // Only downloading items count towards the totals.
    ASSERT_TRUE(PollUntil(*list, [&] { return list->TotalDownloadingSize == 1048576; }));
    EXPECT_EQ(list->TotalDownloadingDownloadedSize, 524288);

    // When conv's tool ends, its slot passes to waiting, which joins the running list after other.
    Release(QStringLiteral("conv"));
    ASSERT_TRUE(PollUntil(*list, [&] { return waiting->State == dsDownloading; }));
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { other, waiting }));
    Release(QStringLiteral("other"));
    Release(QStringLiteral("waiting"));
    ASSERT_TRUE(PollUntil(*list, [&] { return list->DownloadingList().isEmpty(); }));
}

TEST_F(DownloadFileListTest, FirstStartRestartsSavedDownloadsWithinTheLimit)
{
    auto list = MakeList();
    TDownloadFileData* c = Add(*list, QStringLiteral("c"));
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    for (TDownloadFileData* item : { a, b, c })
        item->State = dsDownloading;
    // With true, items saved as downloading are restarted up to the limit, newest first. c stays
    // marked as downloading but gets no worker.
    list->CheckListForStartDownload(true);
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { a, b }));
    EXPECT_NE(a->YTDLThread, nullptr);
    EXPECT_EQ(c->State, dsDownloading);
    EXPECT_EQ(c->YTDLThread, nullptr);
    // Beyond the limit it waits as "downloading" without a worker until the user stops it.
    EXPECT_TRUE(list->StopDownloads(QStringLiteral("11 "), false));
    EXPECT_EQ(c->State, dsPause);
}

TEST_F(DownloadFileListTest, FinishedItemsWhoseFileVanishedArePaused)
{
    auto list = MakeList();
    TDownloadFileData* gone = Add(*list, QStringLiteral("gone"));
    TDownloadFileData* kept = Add(*list, QStringLiteral("kept"));
    TDownloadFileData* paused = Add(*list, QStringLiteral("paused"));
    const QString keptFile = Dir.path() + QStringLiteral("/kept.mp4");
    QFile(keptFile).open(QIODevice::WriteOnly);
    for (TDownloadFileData* item : { gone, kept }) {
        item->State = dsDownloaded;
        item->Size = item->DownloadedSize = 10;
    }
    gone->SetFileName(Dir.path() + QStringLiteral("/gone.mp4"));
    kept->SetFileName(keptFile);
    paused->Size = 5;
    // The call returns true when it changed any item. gone's file is missing, so it is paused with
    // its sizes cleared; kept has its file, and the paused item's size is untouched. A second call
    // finds nothing to change.
    EXPECT_TRUE(list->CheckListForDownloadedAndNoFile());
    EXPECT_EQ(gone->State, dsPause);
    EXPECT_EQ(gone->Size, 0);
    EXPECT_EQ(gone->DownloadedSize, 0);
    EXPECT_EQ(kept->State, dsDownloaded);
    EXPECT_EQ(kept->Size, 10);
    EXPECT_EQ(paused->Size, 5);
    EXPECT_FALSE(list->CheckListForDownloadedAndNoFile());
}

class DownloadFileListDeleteTest : public test::TListFixture {
protected:
    // deleted files go to the trash of this home, not the real user's
    test::THomeSandbox Home;

    // A finished item with its file, subtitle and thumbnail on disk, in a per-site folder.
    TDownloadFileData* AddFinished(TDownloadFileList& list, const QString& name)
    {
        TDownloadFileData* item = Add(list, name);
        const QString folder = Options.DownloadsDir + QStringLiteral("127.0.0.1/");
        QDir().mkpath(folder);
        item->SetFileName(folder + name + QStringLiteral(".mp4"));
        item->SubtitleFileName = folder + name + QStringLiteral(".en.srt");
        item->ImgVideoID = name + QStringLiteral(".jpg");
        // Empty files are enough, since the tests check only whether they exist.
        for (const QString& file : { item->FileName(), item->SubtitleFileName, Thumbnail(item) })
            QFile(file).open(QIODevice::WriteOnly);
        item->State = dsDownloaded;
        return item;
    }
    QString Thumbnail(const TDownloadFileData* item) const
    {
        return AppDataDir + QStringLiteral("img/") + item->ImgVideoID;
    }
};

TEST_F(DownloadFileListDeleteTest, WithoutFilesKeepsTheDownloadButDeletesTheThumbnail)
{
    Options.UseHostNameAsSubfolder = true;
    auto list = MakeList();
    TDownloadFileData* item = AddFinished(*list, QStringLiteral("a"));
    const QString file = item->FileName();
    const QString thumbnail = Thumbnail(item);
    // With the files flag false, the item leaves the list and only its thumbnail is deleted; the
    // view gets one full redraw.
    EXPECT_TRUE(list->DeleteDownloadSelected(QStringLiteral("11 "), false, false));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(thumbnail));
    EXPECT_EQ(View.Count(TFakeListView::ckAllListBox), 1);
}

TEST_F(DownloadFileListDeleteTest, WithFilesDeletesFileSubtitlePartFileAndTheEmptySiteFolder)
{
    Options.UseHostNameAsSubfolder = true;
    auto list = MakeList();
    TDownloadFileData* item = AddFinished(*list, QStringLiteral("a"));
    const QString file = item->FileName();
    const QString subtitle = item->SubtitleFileName;
    QFile(file + QStringLiteral(".part")).open(QIODevice::WriteOnly);
    const QString folder = QFileInfo(file).path();
    // With the files flag true, the download and its subtitle go to the sandbox's trash and the
    // part file is deleted outright. The now empty site folder is removed, and the downloads
    // folder stays.
    EXPECT_TRUE(list->DeleteDownloadSelected(QStringLiteral("11 "), false, true));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(subtitle));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part")));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(Options.DownloadsDir));
    // the video and its subtitle can be had back from the trash; the partial download is gone
    const QString trash = Home.DataHome() + QStringLiteral("/Trash/files/");
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("a.mp4")));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("a.en.srt")));
}

TEST_F(DownloadFileListDeleteTest, SiteFolderWithOtherFilesStays)
{
    Options.UseHostNameAsSubfolder = true;
    auto list = MakeList();
    TDownloadFileData* a = AddFinished(*list, QStringLiteral("a"));
    AddFinished(*list, QStringLiteral("b"));
    const QString folder = QFileInfo(a->FileName()).path();
    // b's files are still in the site folder, so the folder is kept and only a leaves the list.
    EXPECT_TRUE(list->DeleteDownloadSelected(QStringLiteral("11 "), false, true));
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(DownloadFileListDeleteTest, AFileThatCannotBeDeletedKeepsTheItemAndSaysSo)
{
    struct Case {
        const char* name;
        const char* suffix;
        bool subtitleKept;
    };
    const Case cases[] = {
        { "the download", "", true },
        // tried again after a second, then given up
        { "its part file", ".part", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View.Calls.clear();
        auto list = MakeList();
        TDownloadFileData* item = AddFinished(*list, QStringLiteral("a"));
        // A folder with content under the file's name cannot be removed as a file, whatever our rights.
        const QString blocked = item->FileName() + QLatin1String(c.suffix);
        QFile::remove(blocked);
        QDir().mkpath(blocked);
        QFile(blocked + QStringLiteral("/inside")).open(QIODevice::WriteOnly);
        // Deletion fails: the item stays, the view shows the can't-delete message once, and the
        // thumbnail is kept. The subtitle shows the order: a blocked main file leaves the subtitle
        // untouched, while a blocked part file is reached only after the subtitle is gone.
        EXPECT_FALSE(list->DeleteDownloadSelected(QStringLiteral("11 "), false, true));
        EXPECT_EQ(list->Count(), 1);
        EXPECT_EQ(View.Count(TFakeListView::ckCantDelete), 1);
        EXPECT_TRUE(QFileInfo::exists(Thumbnail(item)));
        EXPECT_EQ(QFileInfo::exists(item->SubtitleFileName), c.subtitleKept);
        // The blocking folder is removed so the next case can create the same item's files again.
        QDir(blocked).removeRecursively();
    }
}

TEST_F(DownloadFileListDeleteTest, OnlyCompletedAndNamedItemsGo)
{
    auto list = MakeList();
    AddFinished(*list, QStringLiteral("done")); // 11
    TDownloadFileData* paused = Add(*list, QStringLiteral("paused")); // 12
    // An empty or blank ID string deletes nothing and makes no view call.
    EXPECT_FALSE(list->DeleteDownloadSelected(QString(), false, false));
    EXPECT_FALSE(list->DeleteDownloadSelected(QStringLiteral("   "), false, false));
    EXPECT_TRUE(View.Calls.empty());
    // Both IDs are named, but only the finished item 11 is deleted; the paused item stays.
    EXPECT_TRUE(list->DeleteDownloadSelected(QStringLiteral("11 12 "), true, false));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(0), paused);
}

TEST_F(DownloadFileListDeleteTest, ThumbnailNameFromTheListFileCannotReachOutsideTheThumbnailFolder)
{
    auto list = MakeList();
    TDownloadFileData* item = Add(*list, QStringLiteral("a"));
    const QString outside = AppDataDir + QStringLiteral("keep.txt");
    QFile(outside).open(QIODevice::WriteOnly);
    item->ImgVideoID = QStringLiteral("../keep.txt");
    // A thumbnail name that climbs out of img is not deleted, yet the item still leaves the list.
    EXPECT_TRUE(list->DeleteDownloadSelected(QStringLiteral("11 "), false, false));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(DownloadFileListDeleteTest, ARunningItemLeavesTheListAtOnceAndIsFreedAfterItsWorkerReported)
{
    Options.MaxNumberSimultaneouslyDownloads = 1;
    auto list = MakeList();
    TDownloadFileData* next = Add(*list, QStringLiteral("next"));
    TDownloadFileData* running = Add(*list, QStringLiteral("running"));
    list->StartDownloads(QStringLiteral("11 12 "));
    ASSERT_TRUE(PollUntil(*list, [&] { return Marked(QStringLiteral("run-running")); }));
    // The running item is also queued for information, so the test can show that deletion takes it
    // out of that queue.
    list->AddDFDToQueueForGetInfo(running);

    // The item leaves the list, the info queue and its row (index -1) at once. It stays in the
    // running list because its worker will still call back.
    EXPECT_TRUE(list->DeleteDownloadSelected(QStringLiteral("12 "), false, false));
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetDownloadByID(12), nullptr);
    EXPECT_TRUE(list->GetInfoQueue().isEmpty());
    EXPECT_EQ(running->ListBoxIndex, -1);
    // Its worker still runs and will call back into it: it keeps the slot until the poll sees it end.
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { running }));
    EXPECT_EQ(next->State, dsQueue);
    // The next poll sees the worker end, frees the item and gives its slot to next.
    ASSERT_TRUE(PollUntil(*list, [&] { return next->State == dsDownloading; }));
    EXPECT_EQ(list->DownloadingList(), (QList<TDownloadFileData*> { next }));
    // The deleted item is gone now (AddressSanitizer reports a leak or a late use).
    for (const TFakeListView::TCall& call : View.Calls) {
        if (call.Kind == TFakeListView::ckItemWithData) {
            EXPECT_GE(call.Index, 0);
        }
    }
}

TEST_F(DownloadFileListTest, ListFreedWhileDownloadsRunStopsThemWithoutCallingBack)
{
    auto list = MakeList();
    Add(*list, QStringLiteral("a"));
    list->StartDownloads(QStringLiteral("11 "));
    ASSERT_TRUE(PollUntil(*list, [&] { return Marked(QStringLiteral("run-a")); }));
    // The pid of a's fake tool, read from the gate folder.
    const qint64 tool = test::ReadPidFile(Gate + QStringLiteral("/pid-a"));
    ASSERT_GT(tool, 0);
    // Freeing the list while a download runs must end its tool.
    list.reset();
    // The tool ends, and its runner's late report (delivered by the event loop) reaches nobody.
    EXPECT_TRUE(test::WaitUntil([tool] { return !test::IsLiveProcess(tool); }));
}

TEST_F(DownloadFileListTest, InformationQueueServesTheNewestFirstAndRunsAtMostFiveRequests)
{
    auto list = MakeList();
    std::vector<TDownloadFileData*> items;
    for (int i = 0; i < 7; ++i)
        items.push_back(Add(*list, QStringLiteral("i%1").arg(i)));
    for (TDownloadFileData* item : items)
        EXPECT_TRUE(list->AddDFDToQueueForGetInfo(item));
    EXPECT_FALSE(list->AddDFDToQueueForGetInfo(items[0]));
    EXPECT_EQ(list->GetInfoQueue().front(), items[6]);

    auto running = [&] {
        return std::count_if(items.begin(), items.end(), [](auto* item) { return item->YTDLConsoleHandle != 0; });
    };
    // One check starts five requests, newest first, so the two oldest, items[0] and items[1],
    // wait; a second check starts no sixth.
    list->CheckQueueForGetDFDInfo(nullptr);
    EXPECT_EQ(running(), 5);
    EXPECT_EQ(items[0]->YTDLConsoleHandle, 0);
    EXPECT_EQ(items[1]->YTDLConsoleHandle, 0);
    list->CheckQueueForGetDFDInfo(nullptr);
    EXPECT_EQ(running(), 5);

    Release(QStringLiteral("info-i6"));
    // The check repeats until i6's result is taken in. Its title and formats are then filled from
    // the fake output, its handle is cleared and its row is redrawn.
    ASSERT_TRUE(test::WaitUntil([&] {
        list->CheckQueueForGetDFDInfo(nullptr);
        return !list->GetInfoQueue().contains(items[6]);
    }));
    EXPECT_EQ(items[6]->Title, QStringLiteral("Title of i6"));
    EXPECT_FALSE(items[6]->FormatsList.isEmpty());
    EXPECT_EQ(items[6]->YTDLConsoleHandle, 0);
    const bool redrawn = std::any_of(View.Calls.begin(), View.Calls.end(), [&](const TFakeListView::TCall& c) {
        return c.Kind == TFakeListView::ckLBItem && c.Index == items[6]->ListBoxIndex;
    });
    EXPECT_TRUE(redrawn);
    // The freed place goes to items[1], the newest item still waiting, while items[0] keeps
    // waiting.
    list->CheckQueueForGetDFDInfo(nullptr);
    EXPECT_EQ(running(), 5);
    EXPECT_NE(items[1]->YTDLConsoleHandle, 0);
    EXPECT_EQ(items[0]->YTDLConsoleHandle, 0);
}

TEST_F(DownloadFileListTest, ThumbnailArrivalRedrawsTheRowOfAListedItemOnly)
{
    auto list = MakeList();
    TDownloadFileData* item = Add(*list, QStringLiteral("a"));
    item->ListBoxIndex = 4;
    // An item with a row (index 4) gets that row redrawn, and with -1 nothing is redrawn, so
    // exactly one call is recorded.
    list->OnGetThumbnailImageSuccess(item);
    item->ListBoxIndex = -1;
    list->OnGetThumbnailImageSuccess(item);
    ASSERT_EQ(View.Calls.size(), 1u);
    EXPECT_EQ(View.Calls[0].Kind, TFakeListView::ckLBItem);
    EXPECT_EQ(View.Calls[0].Index, 4);
}

}
