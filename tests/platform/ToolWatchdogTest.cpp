#include "platform/ToolWatchdog.h"
#include "platform/ProcessGroup.h"
#include "platform/ProcessIdentity.h"
#include "support/ProcessProbe.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const char* const FolderVariable = "CLIPWELL_WATCHDOG_CHILD_FOLDER";

// The tools of the child below, each writing its pid into "<name>.pid" in the folder.
struct TToolLine {
    const char* Name;
    const char* Line;
};
const TToolLine ToolLines[] = {
    // Notes the first signal it gets: a stop must interrupt first, so that the tool keeps its .part.
    { "polite",
        "trap 'echo INT > polite.signal; exit 0' INT; trap 'echo TERM > polite.signal; exit 0' TERM; "
        "echo $$ > polite.pid; while :; do sleep 0.05; done" },
    // Notes every signal and shrugs it off: only SIGKILL ends it.
    { "stubborn",
        "trap 'echo INT >> stubborn.signal' INT; trap 'echo TERM >> stubborn.signal' TERM; "
        "echo $$ > stubborn.pid; while :; do sleep 0.05; done" },
    // Ended before the program went: the watchdog must leave its id alone.
    { "forgotten", "echo $$ > forgotten.pid; exec sleep 300" },
};

QString PidFile(const QString& folder, const char* name) { return folder + QLatin1Char('/') + name + ".pid"; }

// Run by the test below as a separate process: starts the watchdog and the tools, then waits to be
// killed.
TEST(ToolWatchdogChild, StartsToolsAndWaitsToBeKilled)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of AKilledProgramsToolsAreStopped";
    ASSERT_EQ(chdir(QFile::encodeName(folder).constData()), 0);
    ASSERT_TRUE(StartToolWatchdog());
    for (const TToolLine& tool : ToolLines) {
        const QString commandFile = folder + QLatin1Char('/') + tool.Name + ".cmd";
        QFile file(commandFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(tool.Line) + '\n');
        file.close();
        const qint64 pid = StartCommandFile(commandFile);
        ASSERT_GT(pid, 0);
        quint64 start = 0;
        ASSERT_TRUE(ReadProcessStartTime(pid, start));
        WatchProcessGroup(pid, start);
        if (QByteArray(tool.Name) == "forgotten")
            UnwatchProcessGroup(pid);
    }
    // Waits for the pid files; the parent kills this process once it has seen them too.
    for (;;)
        pause();
}

class ToolWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    void TearDown() override
    {
        for (const TToolLine& tool : ToolLines)
            if (const qint64 pid = test::ReadPidFile(PidFile(Dir.path(), tool.Name)); test::IsLiveProcess(pid))
                KillProcessGroup(test::ProcessGroupOf(pid));
    }

    QStringList SignalsSeen(const char* name) const
    {
        QFile file(Dir.filePath(QString::fromLatin1(name) + ".signal"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir Dir;
};

TEST_F(ToolWatchdogTest, AKilledProgramsToolsAreStoppedInterruptFirstAndEscalating)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FolderVariable), Dir.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=ToolWatchdogChild.StartsToolsAndWaitsToBeKilled") });
    ASSERT_TRUE(child.waitForStarted());
    qint64 pids[std::size(ToolLines)] {};
    ASSERT_TRUE(test::WaitUntil([&] {
        for (size_t i = 0; i < std::size(ToolLines); ++i)
            pids[i] = test::ReadPidFile(PidFile(Dir.path(), ToolLines[i].Name));
        return std::all_of(std::begin(pids), std::end(pids), [](qint64 pid) { return pid > 0; });
    }));

    child.kill();
    QElapsedTimer sinceKill;
    sinceKill.start();
    ASSERT_TRUE(child.waitForFinished());
    const qint64 polite = pids[0];
    const qint64 stubborn = pids[1];
    const qint64 forgotten = pids[2];
    ASSERT_TRUE(test::WaitUntil([&] { return !test::IsLiveProcess(polite); }));
    const qint64 politeLivedMs = sinceKill.elapsed();
    ASSERT_TRUE(test::WaitUntil([&] { return !test::IsLiveProcess(stubborn); }));
    const qint64 stubbornLivedMs = sinceKill.elapsed();
    RecordProperty("polite_tool_lived_ms", int(politeLivedMs));
    RecordProperty("stubborn_tool_lived_ms", int(stubbornLivedMs));

    EXPECT_EQ(SignalsSeen("polite"), QStringList { "INT" });
    // Interrupted until the time for SIGTERM, then terminated until the time for SIGKILL.
    const QStringList stubbornSignals = SignalsSeen("stubborn");
    ASSERT_FALSE(stubbornSignals.isEmpty());
    EXPECT_EQ(stubbornSignals.first(), "INT");
    EXPECT_EQ(stubbornSignals.last(), "TERM");
    EXPECT_EQ(stubbornSignals.indexOf("TERM"), stubbornSignals.lastIndexOf("INT") + 1)
        << stubbornSignals.join(' ').toStdString();
    EXPECT_TRUE(test::IsLiveProcess(forgotten));
}

}
