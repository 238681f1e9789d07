#include "DownloadFileListTestFixture.h"

#include <QElapsedTimer>

#include <functional>
#include <limits>

namespace {

constexpr qint64 PromptSaveIntervalMs = 1000;

class PromptSaveTest : public test::TListFixture {
protected:
    QString ListFile() const { return AppDataDir + QStringLiteral("lists/default.xml"); }

    std::unique_ptr<TDownloadFileList> NewList()
    {
        auto list = MakeList();
        list->SetNewXMLListFileName(ListFile());
        return list;
    }

    // What the file holds now, read by a list that never writes.
    std::unique_ptr<TDownloadFileList> Saved()
    {
        auto list = MakeList();
        list->CanSaveFileListFlag = false;
        QFile file(ListFile());
        if (file.open(QIODevice::ReadOnly))
            list->LoadFromXMLBytes(file.readAll());
        return list;
    }
};

// Each change of the user's reaches the file by the ticks of the next second or so, without the
// periodic save. The list was saved just before the change, so each save waits out its second.
TEST_F(PromptSaveTest, EveryChangeOfTheUsersIsSavedWithinAboutASecond)
{
    const struct {
        const char* name;
        std::function<void(TDownloadFileList&)> prepare;
        std::function<void(TDownloadFileList&)> change;
        std::function<bool(TDownloadFileList&)> saved;
    } cases[] = {
        {
            "add",
            [](TDownloadFileList& list) { Add(list, QStringLiteral("add-old")); },
            [](TDownloadFileList& list) { Add(list, QStringLiteral("add-new")); },
            [](TDownloadFileList& saved) { return saved.Count() == 2; },
        },
        {
            "add an address that is there",
            [](TDownloadFileList& list) {
                Add(list, QStringLiteral("again"))->State = dsDownloaded;
                Add(list, QStringLiteral("other"));
            },
            [](TDownloadFileList& list) { Add(list, QStringLiteral("again")); },
            [](TDownloadFileList& saved) { return saved.Item(0)->ID == 11 && saved.Item(0)->State == dsPause; },
        },
        {
            "start",
            [](TDownloadFileList& list) { Add(list, QStringLiteral("start")); },
            [](TDownloadFileList& list) { list.StartDownloads(QStringLiteral("11 ")); },
            [](TDownloadFileList& saved) { return saved.Item(0)->State == dsDownloading; },
        },
        {
            "stop",
            [this](TDownloadFileList& list) {
                Options.MaxNumberSimultaneouslyDownloads = 1;
                Add(list, QStringLiteral("stop-waiting"));
                Add(list, QStringLiteral("stop-running"));
                list.StartDownloads(QStringLiteral("11 12 "));
            },
            [](TDownloadFileList& list) { list.StopDownloads(QStringLiteral("11 "), false); },
            [](TDownloadFileList& saved) { return saved.GetDownloadByID(11)->State == dsPause; },
        },
        {
            "delete",
            [](TDownloadFileList& list) {
                Add(list, QStringLiteral("delete-kept"));
                Add(list, QStringLiteral("delete-gone"));
            },
            [](TDownloadFileList& list) { list.DeleteDownloadSelected(QStringLiteral("12 "), false, false); },
            [](TDownloadFileList& saved) { return saved.Count() == 1 && saved.GetDownloadByID(11); },
        },
        {
            "a download ends",
            [this](TDownloadFileList& list) {
                Add(list, QStringLiteral("ends"));
                list.StartDownloads(QStringLiteral("11 "));
                ASSERT_TRUE(PollUntil(list, [&] { return Marked(QStringLiteral("run-ends")); }));
            },
            [this](TDownloadFileList& list) {
                Release(QStringLiteral("ends"));
                ASSERT_TRUE(PollUntil(list, [&] { return list.DownloadingList().isEmpty(); }));
            },
            [](TDownloadFileList& saved) { return saved.Item(0)->State == dsDownloaded; },
        },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ListFile());
        Options.MaxNumberSimultaneouslyDownloads = 2;
        auto list = NewList();
        c.prepare(*list);
        ASSERT_TRUE(list->SaveToXMLFile());
        ASSERT_FALSE(c.saved(*Saved()));

        c.change(*list);
        ASSERT_TRUE(test::WaitUntil([&] { return list->CheckForPromptSave(); }, 5000));
        EXPECT_TRUE(c.saved(*Saved()));
        EXPECT_FALSE(list->CheckForPromptSave()) << "saved again with nothing new";
    }
}

TEST_F(PromptSaveTest, ARowUpdateIsLeftToThePeriodicSave)
{
    auto list = NewList();
    list->EnableSaveToXMLFileFlag();
    EXPECT_FALSE(list->CheckForPromptSave());
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    // The first change of a run is saved on the first tick.
    Add(*list, QStringLiteral("a"));
    EXPECT_TRUE(list->CheckForPromptSave());
    EXPECT_EQ(Saved()->Count(), 1);
    // That save held the row update too.
    EXPECT_FALSE(list->CheckForSaveToXMLFile());
}

// A user who adds an item every 50 ms for three seconds: the file follows along, never more than
// once a second, and ends up with every item.
TEST_F(PromptSaveTest, AQuickRunOfChangesSavesAtMostOnceASecondAndLosesNothing)
{
    auto list = NewList();
    QElapsedTimer run;
    run.start();
    int added = 0;
    int saves = 0;
    // From the call that saved to the end of the call that saved next: the list's own clock of
    // the last save lies between.
    qint64 lastSavingCallAt = -1;
    qint64 shortestGap = std::numeric_limits<qint64>::max();
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            if (run.elapsed() >= added * 50)
                Add(*list, QStringLiteral("quick-%1").arg(added++));
            const qint64 callAt = run.elapsed();
            if (list->CheckForPromptSave()) {
                if (lastSavingCallAt >= 0)
                    shortestGap = std::min(shortestGap, run.elapsed() - lastSavingCallAt);
                lastSavingCallAt = callAt;
                ++saves;
            }
            return run.elapsed() >= 3000;
        },
        10000));
    EXPECT_GE(saves, 3);
    EXPECT_GE(shortestGap, PromptSaveIntervalMs);
    // The last item may already be in the run's last save, leaving nothing pending: the file is
    // awaited, not one more save.
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            list->CheckForPromptSave();
            return Saved()->Count() == added;
        },
        5000))
        << "saved " << Saved()->Count() << " of " << added;
}

TEST_F(PromptSaveTest, AFailedSaveIsTriedAgainASecondLater)
{
    auto list = MakeList();
    const QString fileName = Dir.path() + QStringLiteral("/new/deeper/default.xml");
    list->SetNewXMLListFileName(fileName);
    Add(*list, QStringLiteral("a"));
    QElapsedTimer sinceFailure;
    sinceFailure.start();
    // The folder is missing: this save fails and makes it.
    EXPECT_FALSE(list->CheckForPromptSave());
    EXPECT_FALSE(list->CheckForPromptSave());
    ASSERT_TRUE(test::WaitUntil([&] { return list->CheckForPromptSave(); }, 5000));
    EXPECT_GE(sinceFailure.elapsed(), PromptSaveIntervalMs);
    EXPECT_TRUE(QFileInfo::exists(fileName));
}

TEST_F(PromptSaveTest, NothingIsSavedOnceClosingHasSavedTheStates)
{
    auto list = NewList();
    Add(*list, QStringLiteral("a"));
    list->StartDownloads(QStringLiteral("11 "));
    QElapsedTimer sinceClose;
    sinceClose.start();
    ASSERT_TRUE(list->StopDownloads(QStringLiteral("11 "), true));
    Add(*list, QStringLiteral("late"));
    // Past the second that any save waits out, still nothing.
    bool saved = false;
    ASSERT_TRUE(test::WaitUntil([&] {
        saved = saved || list->CheckForPromptSave();
        return sinceClose.elapsed() > PromptSaveIntervalMs + 200;
    }));
    EXPECT_FALSE(saved);
    EXPECT_EQ(Saved()->Count(), 1);
}

}
