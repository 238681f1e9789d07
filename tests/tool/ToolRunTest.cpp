#include "tool/ToolRun.h"
#include "platform/ProcessGroup.h"
#include "platform/ProcessIdentity.h"
#include "support/ProcessProbe.h"
#include "support/Wait.h"
#include "util/WorkingFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ToolRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        AppDataDir = Dir.path() + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(AppDataDir + QStringLiteral("temp/pl")));
    }

    void TearDown() override
    {
        // what a failed check left running
        for (const qint64 pid : Started)
            if (test::IsLiveProcess(pid))
                KillProcessGroup(pid);
    }

    QString CommandFile(const QString& name) const { return AppDataDir + QStringLiteral("temp/") + name; }

    // Writes the one-line command file and starts it as a group of its own: a plain group, or a
    // tool run that records itself.
    qint64 StartGroup(const QString& commandFileName, const QByteArray& line)
    {
        return Start(commandFileName, line, &StartCommandFile);
    }

    qint64 StartRun(const QString& commandFileName, const QByteArray& line)
    {
        return Start(commandFileName, line, &StartToolRun);
    }

    qint64 Start(const QString& commandFileName, const QByteArray& line, qint64 (*starter)(const QString&))
    {
        WriteFile(commandFileName, line + '\n');
        const qint64 pid = starter(commandFileName);
        if (pid > 0)
            Started << pid;
        return pid;
    }

    static void WriteFile(const QString& fileName, const QByteArray& bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir Dir;
    QString AppDataDir;
    QList<qint64> Started;
};

TEST(ToolRunRecordFileName, SitsBesideTheCommandFileUnderItsName)
{
    EXPECT_EQ(ToolRunRecordFileName("/w/temp/12.cmd"), "/w/temp/12.pid");
    EXPECT_EQ(ToolRunRecordFileName("/w/temp/12f.cmd"), "/w/temp/12f.pid");
    EXPECT_EQ(ToolRunRecordFileName("/w/temp/playlist.cmd"), "/w/temp/playlist.pid");
}

// Every record below names a live process in a group of its own; only the one that really names
// it, start time and boot alike, may stop it. Whatever the record held, it is used up.
TEST_F(ToolRunTest, OnlyARecordThatNamesTheSameProcessStopsIt)
{
    const struct {
        const char* name;
        const char* record;
        bool stops;
    } cases[] = {
        { "the same process", "{pid} {start} {boot}\n", true },
        { "the id now belongs to a process started later", "{pid} {later} {boot}\n", false },
        { "another boot", "{pid} {start} 0f0e0d0c-0000-4000-8000-000000000000\n", false },
        { "no boot", "{pid} {start}\n", false },
        { "the start time is no number", "{pid} x{start} {boot}\n", false },
        { "the id is no number", "x{pid} {start} {boot}\n", false },
        { "a negative id", "-{pid} {start} {boot}\n", false },
        { "extra fields", "{pid} {start} {boot} {pid}\n", false },
        { "empty", "", false },
        { "garbage", "\x01\xff pid\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString commandFile = CommandFile(QStringLiteral("12.cmd"));
        const qint64 pid = StartGroup(AppDataDir + QStringLiteral("other.cmd"), "exec sleep 300");
        ASSERT_GT(pid, 0);
        quint64 start = 0;
        ASSERT_TRUE(ReadProcessStartTime(pid, start));
        QString record = QString::fromLatin1(c.record);
        record.replace(QStringLiteral("{pid}"), QString::number(pid))
            .replace(QStringLiteral("{start}"), QString::number(start))
            .replace(QStringLiteral("{later}"), QString::number(start + 1))
            .replace(QStringLiteral("{boot}"), QString::fromLatin1(CurrentBootID()));
        WriteFile(ToolRunRecordFileName(commandFile), record.toLatin1());

        EXPECT_TRUE(StopEarlierToolRun(commandFile));
        EXPECT_EQ(!IsProcessGroupRunning(pid), c.stops);
        EXPECT_FALSE(QFile::exists(ToolRunRecordFileName(commandFile)));
        if (!c.stops)
            KillProcessGroup(pid);
    }
}

TEST_F(ToolRunTest, NoRecordNothingToStop) { EXPECT_TRUE(StopEarlierToolRun(CommandFile(QStringLiteral("12.cmd")))); }

// A program that ends without closing leaves its tool and the record of it behind; the next start
// of the same command file stops that tool (SIGKILL for one that shrugs off the milder signals)
// before its own starts, so that two tools never write one file.
TEST_F(ToolRunTest, TheNextStartStopsTheToolAnEarlierRunLeftBehindFirst)
{
    const QString commandFile = CommandFile(QStringLiteral("12.cmd"));
    const QString firstPidFile = Dir.filePath(QStringLiteral("first.pid"));
    const qint64 first = StartRun(commandFile,
        "trap '' INT TERM; echo $$ > '" + QFile::encodeName(firstPidFile) + "'; while :; do sleep 0.05; done");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return test::ReadPidFile(firstPidFile) == first; }));
    ASSERT_TRUE(QFile::exists(ToolRunRecordFileName(commandFile)));
    // Exit deletes the temporary files of the tool runs; the record must outlive that.
    DeleteTemporaryFiles(AppDataDir);
    ASSERT_TRUE(QFile::exists(ToolRunRecordFileName(commandFile)));

    const qint64 second = StartRun(commandFile, "exec sleep 300");
    ASSERT_GT(second, 0);
    EXPECT_FALSE(test::IsLiveProcess(first)) << "the earlier tool was still there when the new one started";
    EXPECT_TRUE(test::IsLiveProcess(second));

    // An end names its own run: the record of the one that runs now stays until that one ends.
    EndToolRun(commandFile, first);
    EXPECT_TRUE(QFile::exists(ToolRunRecordFileName(commandFile)));
    KillProcessGroup(second);
    EndToolRun(commandFile, second);
    EXPECT_FALSE(QFile::exists(ToolRunRecordFileName(commandFile)));
}

// The tool files are replaced only while nothing runs: every run counts until its own end.
TEST_F(ToolRunTest, ARunCountsAsActiveUntilItsEnd)
{
    ASSERT_FALSE(AnyToolRunActive());
    const QString download = CommandFile(QStringLiteral("1.cmd"));
    const QString information = CommandFile(QStringLiteral("2f.cmd"));
    const qint64 first = StartRun(download, "exec sleep 300");
    const qint64 second = StartRun(information, "exec sleep 300");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(AnyToolRunActive());

    KillProcessGroup(first);
    EndToolRun(download, first);
    EndToolRun(download, first);
    EXPECT_TRUE(AnyToolRunActive()) << "an end counted twice, or for the wrong run";
    KillProcessGroup(second);
    EndToolRun(information, second);
    EXPECT_FALSE(AnyToolRunActive());
}

}
