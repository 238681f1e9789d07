#include "MediaFixture.h"
#include "ProgramSandbox.h"

#include "support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>

namespace {

namespace media = test::media;

constexpr int DownloadsTimeoutMs = 180000;
constexpr int ExitTimeoutMs = 60000;
// The close waits for the tools it stopped, and the watchdog ends any that are left.
constexpr int ToolsGoneTimeoutMs = 5000;
constexpr int ScanEveryMs = 50;
constexpr int ItemCount = 3;
// Slower than the throttled server, so that a signal finds the downloads well under way.
constexpr int SlowerRate = 8192;

// The real program, started as a session would start it, with three queued downloads of the
// loopback media in its list and a limit of two at once. Everything is watched from outside:
// the tools through /proc, the outcome through the list file and the downloaded files.
class ProgramE2E : public testing::Test {
protected:
    void SetUp() override
    {
        Media = &test::TMediaFixture::Get();
        ASSERT_TRUE(Media->Ready()) << Media->Error.toStdString();
        for (int i = 0; i < ItemCount; ++i)
            ASSERT_TRUE(Media->ServeDirectMp4As(MediaName(i)));
        QFile source(Media->FilePath(media::DirectMp4));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        SourceBytes = source.readAll();
        // after the media fixture, whose servers must not carry the sandbox's home
        Sandbox = std::make_unique<test::TProgramSandbox>();
        ASSERT_TRUE(Sandbox->IsValid());
        ASSERT_TRUE(Sandbox->WriteSettings(2));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cout << "The program said:\n" << Sandbox->Output().toStdString() << std::endl;
        Sandbox.reset();
    }

    static QString MediaName(int i) { return QStringLiteral("program-%1.mp4").arg(QChar('a' + i)); }

    // The first ends up on top, so that the first two start and the third waits.
    void WriteQueuedItems(const std::function<QString(const QString&)>& address)
    {
        std::vector<test::TListEntry> entries;
        for (int i = 0; i < ItemCount; ++i) {
            Urls[i] = address(MediaName(i));
            entries.push_back({ Urls[i], MediaName(i), dsQueue });
        }
        ASSERT_TRUE(Sandbox->WriteList(entries));
    }

    // The items whose download runs now: a tool with the item's address and the downloads folder in
    // its arguments. The program also asks the tool about items it has no picture for, without
    // downloading anything.
    QSet<int> Running() const
    {
        const QByteArray folder = QFile::encodeName(Sandbox->DownloadsDir());
        QSet<int> running;
        for (const test::TProcessInfo& process : Sandbox->LiveProcesses()) {
            for (int i = 0; i < ItemCount; ++i) {
                if (process.CommandLine.contains(Urls[i].toUtf8()) && process.CommandLine.contains(folder))
                    running.insert(i);
            }
        }
        return running;
    }

    bool AllDownloaded() const
    {
        int downloaded = 0;
        for (const test::TSavedItem& item : Sandbox->ReadList()) {
            if (item.State == dsDownloaded && std::find(std::begin(Urls), std::end(Urls), item.URL) != std::end(Urls))
                ++downloaded;
        }
        return downloaded == ItemCount;
    }

    // Runs until the list file says every item is downloaded and no tool runs, scanning the tools
    // meanwhile; reports the most that ran at once.
    bool RunToTheEnd(int& mostAtOnce, const std::function<void(const QSet<int>&)>& onScan = nullptr)
    {
        QElapsedTimer sinceScan;
        return test::WaitUntil(
            [&] {
                if (sinceScan.isValid() && sinceScan.elapsed() < ScanEveryMs)
                    return false;
                sinceScan.start();
                const QSet<int> running = Running();
                mostAtOnce = std::max(mostAtOnce, int(running.size()));
                if (onScan)
                    onScan(running);
                return running.isEmpty() && AllDownloaded();
            },
            DownloadsTimeoutMs);
    }

    QStringList PartFiles() const
    {
        QStringList parts;
        for (const QFileInfo& file : QDir(Sandbox->DownloadsDir()).entryInfoList({ "*.part" }, QDir::Files)) {
            if (file.size() > 0)
                parts << file.fileName();
        }
        return parts;
    }

    void ExpectFilesExact() const
    {
        const std::vector<test::TSavedItem> items = Sandbox->ReadList();
        ASSERT_EQ(int(items.size()), ItemCount);
        for (const test::TSavedItem& item : items) {
            SCOPED_TRACE(item.URL.toStdString());
            ASSERT_FALSE(item.FileName.isEmpty());
            QFile file(item.FileName);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == SourceBytes) << "not the served bytes";
        }
        EXPECT_EQ(PartFiles(), QStringList());
        EXPECT_EQ(QDir(Sandbox->DownloadsDir()).entryList(QDir::Files).size(), ItemCount);
    }

    // A session's end or a kill: the program closes as its window does.
    void TerminateAndExpectNothingLeft()
    {
        ASSERT_TRUE(Sandbox->Signal(SIGTERM));
        EXPECT_EQ(Sandbox->WaitForExit(ExitTimeoutMs), 0);
        ExpectNothingLeft();
    }

    void ExpectNothingLeft() const
    {
        EXPECT_TRUE(test::WaitUntil([this] { return Sandbox->LiveProcesses().isEmpty(); }, ToolsGoneTimeoutMs))
            << "still running: " << Describe(Sandbox->LiveProcesses());
    }

    static std::string Describe(const QList<test::TProcessInfo>& processes)
    {
        std::string text;
        for (const test::TProcessInfo& process : processes)
            text += std::to_string(process.Pid) + " " + process.CommandLine.toStdString() + "; ";
        return text;
    }

    test::TMediaFixture* Media = nullptr;
    QByteArray SourceBytes;
    std::unique_ptr<test::TProgramSandbox> Sandbox;
    QString Urls[ItemCount];
};

TEST_F(ProgramE2E, TwoDownloadAtOnceTheThirdStartsWhenOneEndsAndAllArriveExact)
{
    WriteQueuedItems([this](const QString& name) { return Media->SlowUrl(name); });
    ASSERT_TRUE(Sandbox->Start());
    ASSERT_TRUE(Sandbox->WaitUntilUp()) << Sandbox->Output().toStdString();

    QSet<int> seen;
    int third = -1;
    bool thirdWaitedForAnEnd = false;
    int mostAtOnce = 0;
    ASSERT_TRUE(RunToTheEnd(mostAtOnce,
        [&](const QSet<int>& running) {
            for (int i : running) {
                if (seen.contains(i))
                    continue;
                seen.insert(i);
                if (seen.size() == ItemCount) {
                    third = i;
                    // the other two were seen running, and one of them is no longer
                    thirdWaitedForAnEnd = running.size() < ItemCount;
                }
            }
        }))
        << "list file states: " << Sandbox->SavedState(Urls[0]) << Sandbox->SavedState(Urls[1])
        << Sandbox->SavedState(Urls[2]);
    EXPECT_EQ(mostAtOnce, 2);
    EXPECT_EQ(third, 2) << "the bottom item waits while the two above it run";
    EXPECT_TRUE(thirdWaitedForAnEnd);
    ExpectFilesExact();
    TerminateAndExpectNothingLeft();
}

TEST_F(ProgramE2E, ATermSignalKeepsTheDownloadsForTheNextStartWhichCompletesThem)
{
    WriteQueuedItems([this](const QString& name) { return Media->Url(name) + "?rate=" + QString::number(SlowerRate); });
    ASSERT_TRUE(Sandbox->Start());
    ASSERT_TRUE(Sandbox->WaitUntilUp()) << Sandbox->Output().toStdString();
    ASSERT_TRUE(test::WaitUntil(
        [this] {
            return Running() == QSet<int> { 0, 1 } && PartFiles().size() == 2;
        },
        DownloadsTimeoutMs));

    ASSERT_TRUE(Sandbox->Signal(SIGTERM));
    ASSERT_EQ(Sandbox->WaitForExit(ExitTimeoutMs), 0);
    // saved before anything was stopped, so that the next start takes them up again
    EXPECT_EQ(Sandbox->SavedState(Urls[0]), dsDownloading);
    EXPECT_EQ(Sandbox->SavedState(Urls[1]), dsDownloading);
    EXPECT_EQ(Sandbox->SavedState(Urls[2]), dsQueue);
    ExpectNothingLeft();
    EXPECT_EQ(PartFiles().size(), 2) << "a stopped download keeps what it has";

    ASSERT_TRUE(Sandbox->Start());
    ASSERT_TRUE(Sandbox->WaitUntilUp()) << Sandbox->Output().toStdString();
    int mostAtOnce = 0;
    ASSERT_TRUE(RunToTheEnd(mostAtOnce));
    EXPECT_LE(mostAtOnce, 2);
    ExpectFilesExact();
    TerminateAndExpectNothingLeft();
}

}
