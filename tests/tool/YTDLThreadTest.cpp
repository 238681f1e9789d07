/*
 * Tests TYTDLThread, a worker that runs a command file and reports one result string through a
 * handler. The result is empty for a run that ends by itself, carries a pause state after
 * StopDownload, a timeout state after the given seconds, and an error state when the command
 * cannot start. Each test writes a command file that runs /bin/sh on a script from the fixtures
 * folder, and uses the pid the script writes to watch its process group. At the moment of the
 * report, the handler snapshots the group's live members and DownloadingNow, so the tests can
 * check that everything had ended before the result came.
 */
#include "tool/YTDLThread.h"
#include "support/ProcessProbe.h"
#include "support/Wait.h"
#include "tool/CommandFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A pause report may hold this tag more than once; the stop test checks that the result holds
// nothing else.
const QString PauseTag = "<state>pause</state>";
const QString TimeOutTag = "<state>timeout</state>";

// CLIPWELL_TEST_SOURCE_DIR is a string macro given at build time, so fixtures are read from the
// source tree.
QString Fixture(const QString& name) { return QStringLiteral(CLIPWELL_TEST_SOURCE_DIR "/tool/fixtures/") + name; }

class YTDLThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString WriteCommand(const QString& program, const QStringList& switches)
    {
        const QString commandFile = dir.filePath("12.cmd");
        EXPECT_TRUE(
            WriteCommandFile(commandFile, BuildCommandLine("/bin/sh", QStringList(program) + switches, "", "")));
        return commandFile;
    }

    // Starts a worker whose handler records the result, the live processes of the watched group at
    // the moment of the report, and whether the worker still said it was downloading.
    QPointer<TYTDLThread> Start(const QString& commandFile, int timeOutSec)
    {
        // Allocated with new and not owned here: the worker is freed after its report, and the
        // QPointer then turns null instead of dangling.
        QPointer<TYTDLThread> worker = new TYTDLThread();
        worker->StartDownload(
            12, commandFile,
            [this, worker](const QString& ResInfoStr) {
                result = ResInfoStr;
                // Only tests that watched a group take the snapshot; otherwise liveAtReport stays
                // empty.
                if (watchedGroup)
                    liveAtReport = test::LiveGroupMembers(watchedGroup);
                downloadingAtReport = worker && worker->DownloadingNow();
            },
            timeOutSec);
        return worker;
    }

    // The fixture writes the pid of its shell; its group is the one the runner made.
    bool WatchGroupOfFixture()
    {
        const QString pidFile = dir.filePath("tool.pid");
        qint64 pid = 0;
        // The assignment inside the lambda keeps the pid as soon as the file holds a non-zero one.
        if (!test::WaitUntil([&] { return (pid = test::ReadPidFile(pidFile)) != 0; }))
            return false;
        watchedGroup = test::ProcessGroupOf(pid);
        // The fixture's own child must be running too before the stop means anything.
        return watchedGroup != 0
            && test::WaitUntil([this] { return test::LiveGroupMembers(watchedGroup, "sleep").size() == 1; });
    }

    bool WaitForReport()
    {
        return test::WaitUntil([this] { return result.has_value(); }, 60000);
    }

    QTemporaryDir dir;
    std::optional<QString> result;
    qint64 watchedGroup = 0;
    QList<qint64> liveAtReport;
    // Starts true, so a check for false passes only if the handler really wrote it.
    bool downloadingAtReport = true;
};

TEST_F(YTDLThreadTest, QuickProcessReportsEmptyDeletesCommandFileAndFreesItself)
{
    const QString commandFile = WriteCommand("-c", { "exit 3" });
    // Exit status 3 is a failure, yet a process that ends by itself still reports an empty result.
    QPointer<TYTDLThread> worker = Start(commandFile, 0);
    EXPECT_TRUE(worker->DownloadingNow());

    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(*result, "");
    EXPECT_FALSE(downloadingAtReport);
    EXPECT_FALSE(QFile::exists(commandFile));
    EXPECT_TRUE(test::WaitUntil([&] {
        // Deferred deletes run only through the event loop; posting them here lets the worker's
        // deletion take effect inside the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return worker.isNull();
    }));
}

TEST_F(YTDLThreadTest, StopInterruptsTheToolAndItsChildAndReportsPauseOnlyAfterAllEnded)
{
    const QString commandFile = WriteCommand(Fixture("tool_with_child.sh"), { dir.filePath("tool.pid") });
    QPointer<TYTDLThread> worker = Start(commandFile, 0);
    ASSERT_TRUE(WatchGroupOfFixture());
    // The command file goes once the process is under way, not only at the end.
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(commandFile); }));
    EXPECT_TRUE(worker->DownloadingNow());
    EXPECT_FALSE(result.has_value());

    worker->StopDownload();
    ASSERT_TRUE(WaitForReport());
    EXPECT_TRUE(result->startsWith(PauseTag)) << result->toStdString();
    // The tag count times the tag length equals the whole length only if the result is nothing but
    // pause tags; for example, two 20-character tags give 40.
    EXPECT_EQ(result->count(PauseTag) * PauseTag.size(), result->size());
    EXPECT_TRUE(liveAtReport.isEmpty());
    EXPECT_FALSE(downloadingAtReport);
}

TEST_F(YTDLThreadTest, StopEscalatesUntilEvenAToolThatIgnoresSignalsIsGone)
{
    const QString commandFile = WriteCommand(Fixture("stubborn_tool.sh"), { dir.filePath("tool.pid") });
    QPointer<TYTDLThread> worker = Start(commandFile, 0);
    ASSERT_TRUE(WatchGroupOfFixture());

    worker->StopDownload();
    ASSERT_TRUE(WaitForReport());
    EXPECT_TRUE(result->contains(PauseTag));
    EXPECT_TRUE(liveAtReport.isEmpty());
    // Checked again after the report: nothing in the group may survive the escalation.
    EXPECT_TRUE(test::LiveGroupMembers(watchedGroup).isEmpty());
}

TEST_F(YTDLThreadTest, TimeOutStopsTheRunAndReportsTimeOut)
{
    const QString commandFile = WriteCommand(Fixture("tool_with_child.sh"), { dir.filePath("tool.pid") });
    // A one-second limit; the worker is not kept, because the run ends on its limit.
    Start(commandFile, 1);
    ASSERT_TRUE(WatchGroupOfFixture());

    ASSERT_TRUE(WaitForReport());
    EXPECT_TRUE(result->startsWith(TimeOutTag)) << result->toStdString();
    // A timeout must not also be reported as a pause.
    EXPECT_FALSE(result->contains(PauseTag));
    EXPECT_TRUE(liveAtReport.isEmpty());
}

TEST_F(YTDLThreadTest, CommandThatCannotStartIsReportedAsError)
{
    // This command file was never written, so nothing can start.
    Start(dir.filePath("missing.cmd"), 0);
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(*result, "<state>error</state>");
    EXPECT_FALSE(downloadingAtReport);
}

TEST_F(YTDLThreadTest, DestroyedWhileRunningKillsTheGroupAndReportsNothing)
{
    const QString commandFile = WriteCommand(Fixture("stubborn_tool.sh"), { dir.filePath("tool.pid") });
    QPointer<TYTDLThread> worker = Start(commandFile, 0);
    ASSERT_TRUE(WatchGroupOfFixture());

    // As the application does with the workers it still owns when it quits.
    delete worker.data();
    // Deleting the worker ends the group before delete returns: the group has no members straight
    // afterwards.
    EXPECT_TRUE(test::LiveGroupMembers(watchedGroup).isEmpty());
    // Delivers any queued event first, so a report sent during destruction would show up here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value());
}

TEST(YTDLThreadTimeOut, CountsCyclesOfThreeTenthsNotTheClock)
{
    const struct {
        int timeOutSec;
        int firstCycle;
    } cases[] = {
        { 53, 181 },
        { 1, 7 },
        { 10, 37 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeOutSec);
        double DownloadTimeSec = 0;
        int cycle = 0;
        do {
            // Sums cycle lengths the way a counting loop would; at three tenths per cycle, 7
            // cycles make about 2.1 s for a 1 s limit and 37 make about 11.1 s for 10 s.
            DownloadTimeSec += TYTDLThread::CycleSec;
            ++cycle;
        } while (!TYTDLThread::TimeOutReached(DownloadTimeSec, c.timeOutSec) && cycle < 10000);
        EXPECT_EQ(cycle, c.firstCycle);
    }
    // A limit of zero or below never times out, however long the run has gone.
    EXPECT_FALSE(TYTDLThread::TimeOutReached(1e6, 0));
    EXPECT_FALSE(TYTDLThread::TimeOutReached(1e6, -5));
}

}
