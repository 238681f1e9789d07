/*
 * Tests the function that turns one download item and the language's row texts into what a list
 * row shows: status line, percent, bar, fonts and button caption. The fixture holds a single item
 * and the English row texts, and forces an English (United States) locale so numbers format the
 * same everywhere. The system locale is put back after each test. Each test sets fields on the
 * item and calls DescribeListRow, mostly in a loop over a table, with SCOPED_TRACE naming the
 * failing case.
 */
#include "shell/ListRowText.h"

#include "model/DownloadFileData.h"
#include "shell/DownloadListTestFixture.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace {

class ListRowText : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The item's folder does not exist, so no file on disk can take part in the row.
    TDownloadFileData Item { 12, 0, nullptr, QStringLiteral("/nonexistent/") };
    // Loaded from the English language file in the source tree, so the expected strings below are
    // the English words.
    const TListRowTexts Texts = test::EnglishRowTexts();
};

TEST_F(ListRowText, LanguageGivesTheWordsOfEveryState)
{
    EXPECT_EQ(Texts.StateWords[dsPause], "Paused");
    EXPECT_EQ(Texts.StateWords[dsConverting], "Converting");
    EXPECT_EQ(Texts.ButtonCaptions[dsDownloaded], "Play");
    EXPECT_EQ(Texts.ButtonCaptions[dsError], "Retry");
    EXPECT_EQ(Texts.PausedSizeUnknown, "size not known yet");
    EXPECT_EQ(Texts.DownloadingSizeUnknown, "preparing");
}

TEST_F(ListRowText, StatusLineShowsWordPercentSizesAndSpeed)
{
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = 1024 * KiB;
    // 5 TiB in the huge case is expected as 5120.00 GB, so no larger unit than GB is expected.
    constexpr qint64 TiB = MiB * MiB;
    // Percent is -1 wherever the total is unknown: zero, negative, or the largest qint64. Worked
    // values: 1536 bytes shows as 1.5 KB, 123456789 / 1048576 gives 117.74 MB, and 2000 bytes of a
    // 1000 total caps at 100.
    struct Case {
        const char* what;
        TDownloadStates state;
        qint64 size;
        qint64 downloaded;
        int speed;
        const char* status;
        int percent;
    } const cases[] = {
        { "downloading, size not known yet", dsDownloading, 0, 0, 0, "Downloading - preparing    0.0 KB", -1 },
        { "downloading, bytes but no total", dsDownloading, 0, 1536, 2048,
            "1.5 KB Downloading - preparing    1.5 KB    з    0.0 KB    2.0 KB/s", -1 },
        { "downloading half", dsDownloading, 10 * MiB, 5 * MiB, int(MiB),
            "Downloading  50%     5.00 MB    з    10.00 MB    1024.0 KB/s", 50 },
        { "speed of zero is not shown", dsDownloading, 4 * KiB, KiB, 0, "Downloading  25%     1.0 KB    з    4.0 KB",
            25 },
        { "finished: full size, no percent", dsDownloaded, 123456789, 123456789, 0, "Downloaded    117.74 MB", 100 },
        { "paused, size not known", dsPause, 0, 0, 0, "Paused - size not known yet    0.0 KB", -1 },
        { "paused half way", dsPause, 2 * KiB, KiB, 0, "Paused  50%     1.0 KB    з    2.0 KB", 50 },
        { "pausing takes no suffix", dsPausing, 0, 0, 0, "Pausing    0.0 KB", -1 },
        { "failed", dsError, 4 * KiB, KiB, 0, "Error  25%     1.0 KB    з    4.0 KB", 25 },
        { "queued", dsQueue, 0, 0, 0, "Queued    0.0 KB", -1 },
        { "converting shows no sizes", dsConverting, 0, 0, 0, "Converting", -1 },
        { "converting with the sizes kept", dsConverting, 2 * KiB, 2 * KiB, 0, "Converting  100% ", 100 },
        { "huge sizes", dsDownloading, 5 * TiB, 5 * TiB / 2, 0, "Downloading  50%     2560.00 GB    з    5120.00 GB",
            50 },
        { "more arrived than the total", dsDownloading, 1000, 2000, 0, "Downloading  100%     2.0 KB    з    1.0 KB",
            100 },
        { "largest size stands for unknown", dsDownloading, std::numeric_limits<qint64>::max(), KiB, 0,
            "1.0 KB Downloading - preparing    1.0 KB    з    0.0 KB", -1 },
        { "negative size from a damaged list file", dsPause, -5, 0, 0, "Paused - size not known yet    0.0 KB", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Item.State = c.state;
        Item.Size = c.size;
        Item.DownloadedSize = c.downloaded;
        Item.SpeedBytesSec = c.speed;
        const TListRow row = DescribeListRow(Item, Texts);
        EXPECT_EQ(row.StatusLine, QString::fromUtf8(c.status));
        EXPECT_EQ(row.Percent, c.percent);
        // DownloadPercent must agree with the percent inside the row, so both are checked against
        // the same number.
        EXPECT_EQ(DownloadPercent(Item), c.percent);
    }
}

// Only a finished row has a bold name and only a downloading one an italic name. The Play button
// is bold only while PlayedCnt is 0, and the Pause button of a downloading row is italic.
TEST_F(ListRowText, FontsAndButtonFollowTheStateAndWhetherTheFileWasPlayed)
{
    struct Case {
        TDownloadStates state;
        int playedCnt;
        bool nameBold, nameItalic;
        const char* caption;
        bool buttonBold, buttonItalic;
    } const cases[] = {
        { dsPause, 0, false, false, "Start", false, false },
        { dsPausing, 0, false, false, "Wait", false, false },
        { dsDownloaded, 0, true, false, "Play", true, false },
        { dsDownloaded, 1, true, false, "Play", false, false },
        { dsDownloading, 0, false, true, "Pause", false, true },
        { dsError, 0, false, false, "Retry", false, false },
        { dsErroring, 0, false, false, "Wait", false, false },
        { dsQueue, 0, false, false, "Pause", false, false },
        { dsConverting, 0, false, false, "Wait", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << ", played " << c.playedCnt);
        Item.State = c.state;
        Item.PlayedCnt = c.playedCnt;
        const TListRow row = DescribeListRow(Item, Texts);
        EXPECT_EQ(row.NameBold, c.nameBold);
        EXPECT_EQ(row.NameItalic, c.nameItalic);
        EXPECT_EQ(row.ButtonCaption, QString::fromLatin1(c.caption));
        EXPECT_EQ(row.ButtonBold, c.buttonBold);
        EXPECT_EQ(row.ButtonItalic, c.buttonItalic);
    }
}

TEST_F(ListRowText, BarShowsTheStoredPercentOfPausedRunningFailedAndConvertingRowsOnly)
{
    struct Case {
        TDownloadStates state;
        int storedPercent;
        // The bar uses the stored DownloadedPercent, not the sizes. States other than pause,
        // downloading, error and converting give 0. The stored value is clamped to 0..100, so -3
        // gives 0 and 250 gives 100.
        int bar;
    } const cases[] = {
        { dsPause, 40, 40 },
        { dsDownloading, 40, 40 },
        { dsError, 40, 40 },
        { dsConverting, 100, 100 },
        { dsDownloaded, 100, 0 },
        { dsQueue, 40, 0 },
        { dsPausing, 40, 0 },
        { dsErroring, 40, 0 },
        { dsDownloading, 0, 0 },
        { dsDownloading, -3, 0 },
        { dsDownloading, 250, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << ", stored " << c.storedPercent);
        Item.State = c.state;
        Item.DownloadedPercent = c.storedPercent;
        EXPECT_EQ(DescribeListRow(Item, Texts).BarPercent, c.bar);
    }
}

// The sizes give 50% while the stored percent is 7; the 7 must survive, showing that
// DescribeListRow does not write back into the item.
TEST_F(ListRowText, NameLineIsTheShortNameAndTheItemIsLeftAlone)
{
    Item.SetShortFileName(QStringLiteral("Clip [720p].mp4"));
    Item.State = dsDownloading;
    Item.Size = 1000;
    Item.DownloadedSize = 500;
    Item.DownloadedPercent = 7;
    EXPECT_EQ(DescribeListRow(Item, Texts).NameLine, "Clip [720p].mp4");
    EXPECT_EQ(Item.DownloadedPercent, 7);
}

// With no state word, the status line is expected to be only the size part and the caption empty.
TEST_F(ListRowText, StateOutsideTheTableShowsNoWord)
{
    Item.State = TDownloadStates(9);
    const TListRow row = DescribeListRow(Item, Texts);
    EXPECT_EQ(row.StatusLine, "    0.0 KB");
    EXPECT_TRUE(row.ButtonCaption.isEmpty());
}

}
