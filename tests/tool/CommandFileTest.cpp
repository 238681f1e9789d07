/*
 * Tests the shell command file that starts the download tool: how each argument is single-quoted,
 * the order of program, switches, "--", address and redirect, how doubled percent signs are
 * undone, and how the file is written. The last test uses the fake tool to show that hostile
 * addresses run through a real command file reach it unchanged.
 */
#include "tool/CommandFile.h"
#include "platform/ProcessGroup.h"
#include "support/FakeTool.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(QuoteForShell, WrapsInSingleQuotesAndEscapesOnlyTheQuote)
{
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // reopens them: it's gives 'it'\''s'. Nothing else inside single quotes is expanded by the
    // shell.
    const struct {
        QString argument;
        QString quoted;
    } cases[] = {
        { "", "''" },
        { "plain", "'plain'" },
        { "it's", "'it'\\''s'" },
        { "''", "''\\'''\\'''" },
        { "$(x) `y` \"z\" \\", "'$(x) `y` \"z\" \\'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        EXPECT_EQ(QuoteForShell(c.argument), c.quoted);
    }
}

TEST(BuildCommandLine, PutsTheAddressLastAfterTheSwitchesAndTheRedirectAfterIt)
{
    EXPECT_EQ(BuildCommandLine("/opt/yt-dlp", { "-o", "/d/%(title)s" }, "https://x.example/v", "/t/12.ytdp"),
        "'/opt/yt-dlp' '-o' '/d/%(title)s' -- 'https://x.example/v' > '/t/12.ytdp'");
    // An empty address drops "--" and the address, and an empty output file drops the redirect.
    // "--" keeps an address such as --help from being read as a switch.
    EXPECT_EQ(BuildCommandLine("yt-dlp", { "-U" }, "", ""), "'yt-dlp' '-U'");
    EXPECT_EQ(BuildCommandLine("yt-dlp", {}, "--help", ""), "'yt-dlp' -- '--help'");
}

TEST(UndoubleStoredPercent, TurnsEachDoubledPercentIntoOne)
{
    // Pairs are undone from the left, so %%%% gives %% and %%% gives %% with the odd percent kept.
    const struct {
        QString stored;
        QString undoubled;
    } cases[] = {
        { "%%(title).187s.[%%(height)sp].%%(ext)s", "%(title).187s.[%(height)sp].%(ext)s" },
        { "100%%%% sure", "100%% sure" },
        { "%(ext)s", "%(ext)s" },
        { "%%%", "%%" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(UndoubleStoredPercent(c.stored), c.undoubled);
    }
}

TEST(WriteCommandFile, WritesOneUtf8LineEndingInABareNewline)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("1.cmd");
    // The second write replaces the first, leaving one line; a missing folder makes the write
    // fail.
    ASSERT_TRUE(WriteCommandFile(fileName, "'tool' -- 'видео'"));
    ASSERT_TRUE(WriteCommandFile(fileName, "'tool' -- 'ビデオ'"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QString("'tool' -- 'ビデオ'\n").toUtf8());
    EXPECT_FALSE(WriteCommandFile(dir.filePath("missing/1.cmd"), "'tool'"));
}

// Runs each hostile address through a real command file: the tool must receive it as one
// unchanged argument after "--", and nothing in it may run.
TEST(CommandFileRun, HostileAddressesReachTheToolAsOneUnchangedArgumentAndRunNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The tool's own path holds a space and a quote, so quoting the program is tested as well.
    const QString tool = dir.filePath("yt dlp's tool");
    ASSERT_TRUE(test::InstallFakeTool(tool));
    const QString canary = dir.filePath("canary");
    const QString outputTemplate = dir.path() + "/it's a \"$(folder)\"/%(title)s.%(ext)s";

    // The cases cover shell separators, quotes, substitutions, percent signs that must not be
    // undoubled, addresses that look like switches, non-ASCII text, an embedded newline and globs.
    // Several would create the canary if the shell ran any part of them.
    const QString addresses[] = {
        "https://example.com/watch?v=abc&list=x|y;z",
        "https://example.com/it's'quoted\"twice\"",
        "https://example.com/$(touch " + canary + ")",
        "https://example.com/`touch " + canary + "`",
        "https://example.com/;touch " + canary + ";",
        "https://example.com/a&&touch " + canary + "||touch " + canary,
        "https://example.com/x' ; touch " + canary + " ; echo '",
        "https://example.com/100%25%%done%(title)s",
        "--exec=touch " + canary,
        "-o/tmp/elsewhere",
        "https://пример.рф/видео?название=ビデオ",
        "https://example.com/line\ntouch " + canary,
        "https://example.com/$HOME/${PATH}/*?[a]",
    };
    int run = 0;
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const QString commandFile = dir.filePath(QString("%1.cmd").arg(run));
        const QString outputFile = dir.filePath(QString("%1 it's.ytdp").arg(run++));
        // Removing the last record keeps a run that never reached the tool from passing on the
        // previous arguments.
        QFile::remove(tool + ".args");
        ASSERT_TRUE(
            WriteCommandFile(commandFile, BuildCommandLine(tool, { "-o", outputTemplate }, address, outputFile)));

        const qint64 pid = StartCommandFile(commandFile);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(test::WaitUntil([pid] { return !IsProcessRunning(pid); }));

        // The address arrives as one argument, unchanged, right after "--".
        EXPECT_EQ(test::FakeToolArguments(tool), QStringList({ "-o", outputTemplate, "--", address }));
        QFile output(outputFile);
        ASSERT_TRUE(output.open(QIODevice::ReadOnly));
        // The redirect worked even though the output file's name holds a space and a quote.
        EXPECT_EQ(output.readAll(), "fake tool ran\n");
        EXPECT_FALSE(QFile::exists(canary));
    }
    EXPECT_FALSE(QDir(dir.path() + "/it's a \"$(folder)\"").exists());
}

}
