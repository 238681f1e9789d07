#include "support/Wait.h"
#include "util/HomeSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// Runs the real program, headless, inside a sandboxed home.
class ProgramInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.IsValid()); }

    void TearDown() override
    {
        for (auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    QProcess* Start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->setProgram(CLIPWELL_PROGRAM_FILE);
        process->start();
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    qint64 LockOwner() const
    {
        qint64 pid = 0;
        QString hostName, appName;
        QLockFile lock(sandbox.RuntimeDir() + "/Clipwell");
        return lock.getLockInfo(&pid, &hostName, &appName) ? pid : 0;
    }

    // Up once it holds the lock and its window has made the working folders; the termination
    // handlers are in place before that.
    bool WaitUntilUp(QProcess* process)
    {
        return test::WaitUntil([&] {
            return process->state() == QProcess::Running && LockOwner() == process->processId()
                && QFileInfo(Temp() + "pl").isDir();
        });
    }

    QString Temp() const { return sandbox.AppDataDir() + "temp/"; }

    static bool Touch(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly);
    }

    static bool WaitForEnd(QProcess* process)
    {
        return test::WaitUntil([&] { return process->state() == QProcess::NotRunning; });
    }

    test::THomeSandbox sandbox;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramInstanceTest, SecondStartEndsSilentlyAndLeavesTheFirstRunning)
{
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilUp(first));
    ASSERT_TRUE(Touch(Temp() + "11.ytdp"));

    QProcess* second = Start();
    ASSERT_TRUE(WaitForEnd(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardOutput(), "");
    EXPECT_EQ(second->readAllStandardError(), "");

    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(LockOwner(), first->processId());
    EXPECT_TRUE(QFileInfo::exists(Temp() + "11.ytdp")) << "the second start must not clean up the first's files";
}

TEST_F(ProgramInstanceTest, TerminationSignalsCloseTheProgramLikeItsWindow)
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(strsignal(signalNumber));
        // the folders are the sign that this run is up, so none may be left from the last one
        ASSERT_TRUE(QDir(sandbox.AppDataDir()).removeRecursively());
        QProcess* program = Start();
        ASSERT_TRUE(WaitUntilUp(program));
        for (const char* name : { "11.ytd", "11f.cmd", "11.ytdp", "pl/entry.jpg", "playlist.m3u", "OptSaveTo.hnt" })
            ASSERT_TRUE(Touch(Temp() + name));

        ASSERT_EQ(kill(pid_t(program->processId()), signalNumber), 0);
        ASSERT_TRUE(WaitForEnd(program));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        QStringList left = QDir(Temp()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left.join(' '), "OptSaveTo.hnt pl playlist.m3u");
        EXPECT_TRUE(QDir(Temp() + "pl").isEmpty());
        EXPECT_EQ(LockOwner(), 0) << "the lock goes with the program";
    }
}

TEST_F(ProgramInstanceTest, LockOfACrashedProgramIsTakenOver)
{
    QProcess* crashed = Start();
    ASSERT_TRUE(WaitUntilUp(crashed));
    crashed->kill();
    ASSERT_TRUE(WaitForEnd(crashed));
    ASSERT_TRUE(QFileInfo::exists(sandbox.RuntimeDir() + "/Clipwell"));

    QProcess* next = Start();
    EXPECT_TRUE(WaitUntilUp(next));
    kill(pid_t(next->processId()), SIGTERM);
    EXPECT_TRUE(WaitForEnd(next));
}

}
