/*
 * Tests SwapInNewTool, which moves a downloaded file waiting under NewToolFileName over the tool
 * file and reports Swapped, NoNewFile, InUse or Failed. Each case writes old and new contents into
 * a fresh temporary folder, so the outcome shows in the bytes the tool file holds and in whether
 * the waiting file remains.
 */
#include "update/ToolSwap.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SwapInNewTool, PutsTheNewFileInPlaceOnlyWhenNothingRuns)
{
    using R = TToolSwapResult;
    // NoNewFile takes precedence over InUse: with nothing waiting, a running tool changes nothing.
    const struct {
        const char* name;
        bool oldTool;
        bool newTool;
        bool inUse;
        R result;
    } cases[] = {
        { "new over old", true, true, false, R::Swapped },
        { "new where there was none", false, true, false, R::Swapped },
        { "nothing waits", true, false, false, R::NoNewFile },
        { "nothing waits while a run goes", true, false, true, R::NoNewFile },
        { "a run goes", true, true, true, R::InUse },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString tool = dir.filePath("yt-dlp");
        if (c.oldTool) {
            ASSERT_TRUE(test::WriteBytes(tool, "old"));
        }
        if (c.newTool) {
            ASSERT_TRUE(test::WriteBytes(NewToolFileName(tool), "new"));
        }
        EXPECT_EQ(SwapInNewTool(tool, c.inUse), c.result);
        const bool swapped = c.result == R::Swapped;
        EXPECT_EQ(test::ReadBytes(tool), swapped ? "new" : (c.oldTool ? "old" : ""));
        EXPECT_EQ(QFile::exists(NewToolFileName(tool)), c.newTool && !swapped);
        if (swapped) {
            // The swapped-in file must be executable, though it was written as plain bytes.
            EXPECT_TRUE(QFileInfo(tool).isExecutable());
        }
    }
}

TEST(SwapInNewTool, AFileSystemRefusalKeepsTheNewFileWaiting)
{
    QTemporaryDir dir;
    // a folder full of files stands where the tool should go, and cannot be renamed over
    const QString tool = dir.filePath("ffmpeg");
    // A non-empty folder standing in the tool's place makes the rename fail.
    ASSERT_TRUE(QDir().mkpath(tool));
    ASSERT_TRUE(test::WriteBytes(tool + "/inside", "x"));
    ASSERT_TRUE(test::WriteBytes(NewToolFileName(tool), "new"));
    EXPECT_EQ(SwapInNewTool(tool, false), TToolSwapResult::Failed);
    // After a failure the waiting file is kept, ready for a later try.
    EXPECT_EQ(test::ReadBytes(NewToolFileName(tool)), "new");
}

}
