/*
 * Tests TToolVersionQuery. VersionFromToolOutput picks a version out of a tool's printed text. A
 * query started on a program with arguments emits Answered once, with that version, or with an
 * empty string when the tool fails, is missing, cannot be executed or overruns its timeout. Shell
 * scripts written into a temporary folder play the tools. Answer starts one query and waits for
 * its answer, and Record collects every answer in order, so a cancelled or restarted query can be
 * shown to yield only the last one.
 */
#include "tool/ToolVersionQuery.h"

#include "support/TestFiles.h"
#include "support/Wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ToolVersionQueryTest, TakesTheVersionFromWhatTheToolsPrint)
{
    // Covers a bare version, one padded with blank lines, spaces and a carriage return, an ffmpeg
    // banner whose version follows the word version, and output with no text, which gives an empty
    // version.
    const struct {
        const char* output;
        const char* version;
    } cases[] = {
        { "2024.01.02\n", "2024.01.02" },
        { "\n\n  2023.03.04  \r\n", "2023.03.04" },
        { "ffmpeg version 5.1.4-0+deb12u1 Copyright (c) 2000-2023 the FFmpeg developers\nbuilt with gcc 12\n",
            "5.1.4-0+deb12u1" },
        { "ffmpeg version n6.1 Copyright", "n6.1" },
        { "", "" },
        { "\n \n", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(VersionFromToolOutput(QByteArray(c.output)), QString::fromUtf8(c.version));
    }
}

// Stand-in tools: shell scripts with a body each.
class ToolVersionQueryRunTest : public ::testing::Test {
protected:
    QString Script(const QByteArray& body)
    {
        // Each call numbers a new file, so the scripts made within one test never overwrite one
        // another.
        const QString fileName = Dir.filePath(QStringLiteral("tool%1").arg(++Count));
        EXPECT_TRUE(test::WriteExecutable(fileName, "#!/bin/sh\n" + body + "\n"));
        return fileName;
    }

    // Runs the query to its answer; false when none came.
    bool Answer(const QString& program, QString& version, int timeoutMs = TToolVersionQuery::DefaultTimeoutMs)
    {
        TToolVersionQuery query;
        // Connected before Start, so no answer can be missed; answers refers to the member list
        // that the handler fills.
        const QStringList& answers = Record(query);
        query.Start(program, { QStringLiteral("--version") }, timeoutMs);
        if (!test::WaitUntil([&] { return !answers.isEmpty(); }))
            return false;
        // Exactly one answer is expected, and by then the query must report itself stopped.
        EXPECT_EQ(answers.size(), 1);
        EXPECT_FALSE(query.IsRunning());
        version = answers.first();
        return true;
    }

    // The answers the query gives, in order.
    const QStringList& Record(TToolVersionQuery& query)
    {
        Answers.clear();
        // The handler captures this; each query here is a local that dies before the fixture does,
        // which ends the connection first.
        QObject::connect(&query, &TToolVersionQuery::Answered, [this](const QString& version) { Answers << version; });
        return Answers;
    }

    QTemporaryDir Dir;
    int Count = 0;
    QStringList Answers;
};

TEST_F(ToolVersionQueryRunTest, AnswersWithTheVersionOrEmptyWhenTheToolGivesNone)
{
    const struct {
        const char* what;
        QString program;
    } cases[] = {
        { "failing tool", Script("echo 2024.01.02; exit 1") },
        { "missing tool", Dir.filePath(QStringLiteral("missing")) },
        { "not executable",
            [&] {
                const QString name = Script("echo 1");
                // Owner read and write only: the script exists but cannot be executed.
                QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
                return name;
            }() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a non-empty marker, so an empty result proves that an answer was really
        // written.
        QString version = QStringLiteral("unset");
        ASSERT_TRUE(Answer(c.program, version));
        EXPECT_EQ(version, QString());
    }

    QString version;
    // The script prints a version only when its first argument is --version, so this also checks
    // that the arguments reach the tool.
    ASSERT_TRUE(Answer(Script("[ \"$1\" = --version ] && echo 2024.01.02"), version));
    EXPECT_EQ(version, "2024.01.02");
}

TEST_F(ToolVersionQueryRunTest, AToolThatHangsIsKilledAndGivesNoVersion)
{
    const QString pidFile = Dir.filePath(QStringLiteral("pid"));
    // The script writes its shell's pid, and exec then replaces the shell with sleep under the
    // same pid, so the file names the process the query must kill.
    const QString hanging = Script("echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60");
    QString version = QStringLiteral("unset");
    // A 300 ms timeout, far shorter than the 60 s sleep.
    ASSERT_TRUE(Answer(hanging, version, 300));
    EXPECT_EQ(version, QString());
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    // The process counts as gone once its /proc entry disappears; up to 5 s are allowed for that.
    const QString process = QStringLiteral("/proc/") + QString::fromLatin1(pid.readAll().trimmed());
    EXPECT_TRUE(test::WaitUntil([&] { return !QFile::exists(process); }, 5000));
}

TEST_F(ToolVersionQueryRunTest, ACancelledOrRestartedQueryGivesOnlyTheLastAnswer)
{
    TToolVersionQuery query;
    const QStringList& answers = Record(query);
    // No arguments; this run is cancelled before it could answer.
    query.Start(Script("exec sleep 60"), {});
    query.Cancel();
    EXPECT_FALSE(query.IsRunning());
    query.Start(Script("exec sleep 60"), {});
    // Starting again while a run is under way replaces it, so only the quick echo may answer.
    query.Start(Script("echo 7.0"), {});
    ASSERT_TRUE(test::WaitUntil([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QStringList { QStringLiteral("7.0") });
}

}
