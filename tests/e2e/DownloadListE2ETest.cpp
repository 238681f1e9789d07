#include "ListE2ETest.h"
#include "MediaFixture.h"
#include "ProcessScan.h"

#include "settings/ProgramOptions.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

namespace media = test::media;
using media::ToolTimeoutMs;

// The real tool against the throttled loopback server: each download lasts several seconds, so
// that the list can be seen holding its limit.
class DownloadListE2E : public test::TListE2ETest {
protected:
    void SetUp() override
    {
        TListE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        Options->MaxNumberSimultaneouslyDownloads = 2;
        // Names of their own, so that the three downloads neither share an output file nor
        // another test's.
        for (const char* name : { "list-a", "list-b", "list-c" })
            ASSERT_TRUE(Media->ServeDirectMp4As(QString(name) + ".mp4"));
        SourceSize = QFileInfo(Media->FilePath(media::DirectMp4)).size();
    }

    std::unique_ptr<TDownloadFileList> NewList() { return std::make_unique<TDownloadFileList>(AppDataDir); }

    // Adds the three addresses so that list-a ends on top: a and b start first.
    void AddThree()
    {
        for (const char* name : { "list-c", "list-b", "list-a" }) {
            TDownloadFileData* item = nullptr;
            ASSERT_EQ(List->AddDownloadFile(Media->SlowUrl(QString(name) + ".mp4"), item, 0, 0, media::DirectFormatID,
                          QString(), false, QString(), QString()),
                0);
            Items[name[5] - 'a'] = item;
        }
    }

    // By the whole address, whose port is this program's own server: ctest may run another test's
    // downloads of the same names at the same time.
    bool ToolRunsFor(const char* name) const
    {
        return !test::ProcessesMentioning(Media->SlowUrl(QString(name) + ".mp4")).isEmpty();
    }

    bool AllDownloaded() const
    {
        for (const TDownloadFileData* item : Items)
            if (item->State != dsDownloaded)
                return false;
        return true;
    }

    qint64 SourceSize = 0;
    TDownloadFileData* Items[3] {};
};

TEST_F(DownloadListE2E, TwoRunAtOnceAndTheThirdStartsWhenOneEnds)
{
    List = NewList();
    AddThree();
    TDownloadFileData* a = Items[0];
    TDownloadFileData* b = Items[1];
    TDownloadFileData* c = Items[2];
    ASSERT_TRUE(List->StartDownloads(List->GetStateIDsString(dsPause, dsPause, false)));
    EXPECT_EQ(a->State, dsDownloading);
    EXPECT_EQ(b->State, dsDownloading);
    EXPECT_EQ(c->State, dsQueue);

    int mostRunning = 0;
    qint64 largestTotal = 0;
    ASSERT_TRUE(RunUntil([&] {
        mostRunning = std::max(mostRunning, int(List->DownloadingList().size()));
        largestTotal = std::max(largestTotal, List->TotalDownloadingSize);
        EXPECT_LE(List->TotalDownloadingDownloadedSize, List->TotalDownloadingSize);
        EXPECT_LE(List->GetNumberInStates(dsDownloading, dsConverting), 2);
        return c->State != dsQueue;
    }));
    // c took the slot of one that had ended.
    EXPECT_TRUE(a->State == dsDownloaded || b->State == dsDownloaded);
    EXPECT_EQ(mostRunning, 2);
    // Both running downloads counted; the tool shows sizes rounded to a hundredth of a KiB.
    EXPECT_NEAR(double(largestTotal), 2.0 * double(SourceSize), 2 * 10.24);

    ASSERT_TRUE(RunUntil([&] { return AllDownloaded() && List->DownloadingList().isEmpty(); }));
    for (const TDownloadFileData* item : Items) {
        EXPECT_EQ(QFileInfo(item->FileName()).size(), SourceSize) << item->FileName().toStdString();
        EXPECT_EQ(item->Size, SourceSize);
    }
}

TEST_F(DownloadListE2E, AStoppedDownloadFreesItsSlotOnlyOnceItsToolHasEnded)
{
    List = NewList();
    AddThree();
    TDownloadFileData* a = Items[0];
    TDownloadFileData* c = Items[2];
    List->StartDownloads(List->GetStateIDsString(dsPause, dsPause, false));
    ASSERT_TRUE(RunUntil([&] { return a->DownloadedSize > 0; }));
    ASSERT_TRUE(ToolRunsFor("list-a"));

    ASSERT_TRUE(List->StopDownloads(QString::number(a->ID) + " ", false));
    EXPECT_EQ(c->State, dsQueue) << "the slot is still taken while the tool winds down";
    bool toolGoneWhenCStarted = false;
    ASSERT_TRUE(RunUntil([&] {
        if (c->State == dsQueue)
            return false;
        toolGoneWhenCStarted = !ToolRunsFor("list-a");
        return true;
    }));
    EXPECT_TRUE(toolGoneWhenCStarted);
    EXPECT_EQ(a->State, dsPause);
    EXPECT_EQ(c->State, dsDownloading);
    EXPECT_FALSE(List->DownloadingList().contains(a));
}

TEST_F(DownloadListE2E, ASavedListRestartsItsDownloadsWithinTheLimitAndLosesNothing)
{
    const QString listFile = AppDataDir + "lists/default.xml";
    List = NewList();
    List->SetNewXMLListFileName(listFile);
    AddThree();
    List->StartDownloads(List->GetStateIDsString(dsPause, dsPause, false));
    ASSERT_TRUE(RunUntil([&] { return Items[0]->DownloadedSize > 0 && Items[1]->DownloadedSize > 0; }));
    const int ids[3] = { Items[0]->ID, Items[1]->ID, Items[2]->ID };

    // What the main window does when it closes.
    ASSERT_TRUE(List->StopDownloads(List->GetStateIDsString(dsDownloading, dsQueue, false), true));
    ASSERT_TRUE(
        test::WaitUntil([&] { return List->GetNumberInStates(dsDownloading, dsConverting) == 0; }, ToolTimeoutMs));
    List.reset();
    ASSERT_FALSE(ToolRunsFor("list-a"));

    List = NewList();
    List->SetNewXMLListFileName(listFile);
    ASSERT_EQ(List->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        Items[i] = List->GetDownloadByID(ids[i]);
        ASSERT_NE(Items[i], nullptr);
    }
    EXPECT_EQ(List->DownloadingList().size(), 2);
    EXPECT_EQ(Items[0]->State, dsDownloading);
    EXPECT_EQ(Items[1]->State, dsDownloading);
    EXPECT_EQ(Items[2]->State, dsQueue);

    ASSERT_TRUE(RunUntil([&] {
        EXPECT_LE(List->DownloadingList().size(), 2);
        return AllDownloaded() && List->DownloadingList().isEmpty();
    }));
    for (const TDownloadFileData* item : Items) {
        EXPECT_EQ(QFileInfo(item->FileName()).size(), SourceSize) << item->FileName().toStdString();
        EXPECT_FALSE(QFileInfo::exists(item->FileName() + ".part"));
    }
    EXPECT_EQ(QDir(Options->DownloadsDir).entryList(QDir::Files).size(), 3);
}

}
