#include "platform/ProcessGroup.h"
#include "support/ProcessProbe.h"
#include "support/Wait.h"
#include "util/ShellExecute.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

class ProcessGroupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        for (qint64 pid : started)
            KillProcessGroup(pid);
    }

    qint64 Run(const QByteArray& line, const QString& name = "1.cmd")
    {
        const QString commandFile = dir.filePath(name);
        QFile file(commandFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(line + "\n");
        file.close();
        const qint64 pid = StartCommandFile(commandFile);
        if (pid > 0)
            started << pid;
        return pid;
    }

    QTemporaryDir dir;
    QList<qint64> started;
};

TEST_F(ProcessGroupTest, RunsInANewSessionWithoutTerminalAndWithStdinFromDevNull)
{
    const qint64 pid = Run("exec sleep 300");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(getpgid(static_cast<pid_t>(pid)), pid);
    EXPECT_EQ(getsid(static_cast<pid_t>(pid)), pid);
    EXPECT_EQ(QFile::symLinkTarget(QString("/proc/%1/fd/0").arg(pid)), "/dev/null");
    EXPECT_TRUE(IsProcessRunning(pid));
}

TEST_F(ProcessGroupTest, MissingCommandFileStartsNothing)
{
    EXPECT_EQ(StartCommandFile(dir.filePath("none.cmd")), 0);
    EXPECT_EQ(StartCommandFile(""), 0);
}

TEST_F(ProcessGroupTest, InterruptReachesTheToolEvenWhenWeIgnoreIt)
{
    // Started from a shell in the background, the program ignores SIGINT; the tool must not inherit that.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &previous);
    const qint64 pid = Run("sleep 300");
    sigaction(SIGINT, &previous, nullptr);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return test::LiveGroupMembers(pid, "sleep").size() == 1; }));

    EXPECT_TRUE(StopProcessGroup(pid, 0));
    EXPECT_TRUE(WaitForProcessGroup(pid, 10000));
    EXPECT_TRUE(test::LiveGroupMembers(pid).isEmpty());
    EXPECT_FALSE(StopProcessGroup(pid, 0));
}

TEST_F(ProcessGroupTest, GroupLivesOnAfterItsLeaderUntilTheLastMemberEnds)
{
    const QString go = dir.filePath("go");
    const qint64 pid = Run("(while [ ! -e '" + go.toUtf8() + "' ]; do sleep 0.05; done) & exit 0");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !IsProcessRunning(pid); }));
    EXPECT_TRUE(IsProcessGroupRunning(pid));
    EXPECT_FALSE(WaitForProcessGroup(pid, 50));

    QFile(go).open(QIODevice::WriteOnly);
    // The orphan ends as a zombie that nobody may reap; it counts as ended all the same.
    EXPECT_TRUE(WaitForProcessGroup(pid, 10000));
    EXPECT_FALSE(IsProcessGroupRunning(pid));
}

TEST_F(ProcessGroupTest, KillEndsEveryMemberAtOnce)
{
    const qint64 pid = Run("trap '' INT TERM; sleep 300 & sleep 300");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return test::LiveGroupMembers(pid, "sleep").size() == 2; }));
    KillProcessGroup(pid);
    EXPECT_TRUE(WaitForProcessGroup(pid, 10000));
    EXPECT_FALSE(IsProcessRunning(pid));
}

TEST(StopSignalAfter, InterruptsFirstThenTerminatesThenKills)
{
    const struct {
        double seconds;
        TStopSignal signal;
    } cases[] = {
        { 0, ssInterrupt },
        { 2.9, ssInterrupt },
        { 3.0, ssTerminate },
        { 5.9, ssTerminate },
        { 6.0, ssKill },
        { 600, ssKill },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(StopSignalAfter(c.seconds), c.signal);
    }
}

TEST_F(ProcessGroupTest, ShellExecuteFileStartsACommandFileAndGivesItsPid)
{
    const QString commandFile = dir.filePath("7f.cmd");
    const QString output = dir.filePath("7.ytd");
    QFile file(commandFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("echo '{}' > '" + output.toUtf8() + "'\n");
    file.close();

    const qint64 pid = ShellExecuteFile(commandFile, "", "", 3);
    ASSERT_GT(pid, 32);
    started << pid;
    ASSERT_TRUE(test::WaitUntil([&] { return !IsProcessRunning(pid); }));
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "{}\n");
}

}
