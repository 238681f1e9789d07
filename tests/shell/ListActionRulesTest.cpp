/*
 * Checks the rules that decide which list commands are enabled for the current row, using a real
 * item in a temporary folder. A table test crosses download states with what lies on disk:
 * nothing, the finished file, a partial file with a ".part" suffix, or no file name at all. It
 * then compares every command flag. Two smaller tests pass no row and check how group captions
 * take a count.
 */
#include "shell/ListActionRules.h"
#include "model/DownloadFileData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// fdNone still sets a file name that has no file behind it, while fdNoName leaves the name unset.
enum TFileOnDisk { fdNone, fdWhole, fdPart, fdNoName };

// Delete, CopyURL and OpenInBrowser are not in the table because every row expects them on.
struct RuleCase {
    TDownloadStates state;
    TFileOnDisk file;
    bool start, stop, play, openFolder, deleteWithFile;
};

TEST(ListActionRules, EachCommandFollowsTheCurrentRow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const RuleCase cases[] = {
        { dsPause, fdPart, true, false, false, true, true },
        { dsError, fdNone, true, false, false, true, false },
        { dsDownloading, fdPart, false, true, false, true, true },
        { dsQueue, fdNoName, false, true, false, false, false },
        { dsDownloaded, fdWhole, false, false, true, true, true },
        { dsDownloaded, fdNone, false, false, true, true, false },
        { dsPausing, fdPart, false, false, false, true, true },
        { dsErroring, fdNone, false, false, false, true, false },
        { dsConverting, fdWhole, false, false, false, true, true },
    };
    // n gives each case its own item ID (11, 12, ...) and its own file video0.mp4, video1.mp4,
    // ..., so a file made for one case is never seen by the next.
    int n = 0;
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << ", file " << int(c.file));
        TDownloadFileData item(11 + n, 0, nullptr, folder.path() + "/");
        const QString name = folder.filePath(QStringLiteral("video%1.mp4").arg(n++));
        if (c.file != fdNoName)
            item.SetFileName(name);
        // Opening for writing creates an empty file, and the temporary QFile closes it at once.
        if (c.file == fdWhole)
            QFile(name).open(QIODevice::WriteOnly);
        if (c.file == fdPart)
            QFile(name + ".part").open(QIODevice::WriteOnly);
        item.State = c.state;
        const TItemActionsEnabled enabled = ItemActionsFor(&item);
        EXPECT_EQ(enabled.Start, c.start);
        EXPECT_EQ(enabled.Stop, c.stop);
        EXPECT_EQ(enabled.Play, c.play);
        EXPECT_EQ(enabled.OpenFolder, c.openFolder);
        EXPECT_EQ(enabled.DeleteWithFile, c.deleteWithFile);
        EXPECT_TRUE(enabled.Delete);
        EXPECT_TRUE(enabled.CopyURL);
        EXPECT_TRUE(enabled.OpenInBrowser);
    }
}

TEST(ListActionRules, NothingAppliesWithoutACurrentRow)
{
    const TItemActionsEnabled enabled = ItemActionsFor(nullptr);
    EXPECT_FALSE(enabled.Start || enabled.Stop || enabled.Play || enabled.OpenFolder || enabled.Delete
        || enabled.DeleteWithFile || enabled.CopyURL || enabled.OpenInBrowser);
}

TEST(ListActionRules, GroupCaptionsCarryTheCountOnlyWhenThereIsOne)
{
    // A count of 0 leaves the caption bare instead of adding "(0)".
    EXPECT_EQ(GroupActionCaption("Start all", 3), "Start all (3)");
    EXPECT_EQ(GroupActionCaption("Start all", 0), "Start all");
}

}
