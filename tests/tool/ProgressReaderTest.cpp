/*
 * Checks how the progress reader turns the tail of the download tool's log into a TProgressTail,
 * and how TDownloadFileData applies that result to its name, sizes, state and speed.
 * ParseProgressTail is tested on raw bytes plus a subtitle name carried over from an earlier poll,
 * and BytesDoneOfPercent on its rounding. The ProgressFileTest fixture writes the tool's progress
 * file into a temporary folder and polls it through UpdateDownloadFromYTDLProgressFile. The tests
 * show that a true argument to that method marks the last read, which looks past the tail and
 * deletes the file afterwards. Several cases create or remove files and folders between
 * iterations, so that each case sees only its own files.
 */
#include "tool/ProgressReader.h"

#include "model/DownloadFileData.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Encodes text the way the tool writes it, so names with non-ASCII characters reach the parser as
// UTF-8 bytes.
QByteArray Utf8(const QString& text) { return text.toUtf8(); }

using test::WriteBytes;

TEST(ParseProgressTail, ReadsSizeAndPercentOfTheLastLine)
{
    struct TCase {
        const char* lastLine;
        bool percentLine;
        double percent;
        std::int64_t total;
    };
    // A size is the number times 1024 per unit step, cut down to whole bytes: 78.21KiB is 80087.04
    // and 80.41KiB is 82339.84, which give 80087 and 82339. Of the units tried, only KiB, MiB and
    // GiB yield a size. TiB, MB and bare B give 0, and so do a comma decimal, a missing number, a
    // double overflow (1e400) and a value beyond the 64-bit range. An unreadable percentage reads
    // as 0 while its size is still taken.
    const TCase cases[] = {
        { "[download]  45.3% of  100.00MiB at  2.00MiB/s ETA 00:27", true, 45.3, 104857600 },
        { "[download]   5.0% of ~ 300.00MiB at 1.00MiB/s ETA 04:45", true, 5.0, 314572800 },
        { "[download] 100% of 2.50GiB in 00:10:00", true, 100, 2684354560 },
        // as the tool prints a fragmented stream whose size it estimates
        { "[download]  33.3% of ~  78.21KiB at    6.61MiB/s ETA 00:00 (frag 0/3)", true, 33.3, 80087 },
        { "[download] 100% of   80.41KiB in 00:00:00 at 4.90MiB/s               ", true, 100, 82339 },
        // sizes below a KiB carry no "iB" of their own: the speed's "KiB" must not be taken for them
        { "[download] 100% of    102.00B in 00:00:00 at 18.80KiB/s", true, 100, 0 },
        { "[download]  12.0% of 3.00TiB at 1.00MiB/s", true, 12, 0 },
        { "[download]  12.0% of 3.00MB", true, 12, 0 },
        { "[download]  abc% of 1.00MiB", true, 0, 1048576 },
        { "[download]  10.0% of 1,50MiB", true, 10, 0 },
        { "[download]  10.0% of iB", true, 10, 0 },
        { "[download]  10.0% of 1e400MiB", true, 10, 0 },
        { "[download]  10.0% of 99999999999999999999GiB", true, 10, 0 },
        // a percentage stays within 0 to 100, and a negative size is no size
        { "[download] 2e2% of 1.00MiB", true, 100, 1048576 },
        { "[download] -50.0% of 1.00MiB", true, 0, 1048576 },
        { "[download]  10.0% of -1.00MiB", true, 10, 0 },
        { "[download]  10.0% of ~-8.00GiB", true, 10, 0 },
        { "[download]   1.00MiB at  500.00KiB/s (00:00:02)", false, 0, 0 },
        { "[hlsnative] 50% done", false, 0, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.lastLine);
        // Each line is placed after an unrelated first line, so the expectations cover what is
        // read from the last line only.
        const TProgressTail tail = ParseProgressTail(QByteArray("[info] x\n") + c.lastLine, QString());
        EXPECT_EQ(tail.LastLineIsPercentLine, c.percentLine);
        EXPECT_DOUBLE_EQ(tail.Percent, c.percent);
        EXPECT_EQ(tail.TotalSize, c.total);
    }
}

TEST(ParseProgressTail, TakesTheLastFileNameAndSeesPostProcessing)
{
    struct TCase {
        const char* name;
        QByteArray text;
        QString candidate;
        bool postProcessing;
    };
    // Destination lines and Merging formats lines name the file, and quotes around a merged name
    // are stripped only as a pair. A Destination line under [ffmpeg], [Merger] or [ExtractAudio]
    // marks post-processing, while a Merging line does not. Trailing blanks and the carriage
    // return are trimmed from the name, and each invalid UTF-8 byte becomes one U+FFFD.
    const TCase cases[] = {
        { "destination", "[download] Destination: /d/a.[240p].mp4", "/d/a.[240p].mp4", false },
        { "merger keeps state", "[Merger] Merging formats into \"/d/a b.mp4\"", "/d/a b.mp4", false },
        { "ffmpeg merger", "[ffmpeg] Merging formats into \"/d/x.mkv\"", "/d/x.mkv", false },
        { "ffmpeg destination", "[ffmpeg] Destination: /d/a.mp4", "/d/a.mp4", true },
        { "merger destination", "[Merger] Destination: /d/a.mp4", "/d/a.mp4", true },
        { "extract audio", "[ExtractAudio] Destination: /d/a.mp3", "/d/a.mp3", true },
        { "only one quote kept", "[download] Destination: \"/d/a.mp4", "\"/d/a.mp4", false },
        { "later line wins",
            "[download] Destination: /d/a.f300.mp4\n[download] 100% of 1.00MiB\n"
            "[download] Destination: /d/a.faud.mp4\n[download] 100% of 1.00KiB\n"
            "[Merger] Merging formats into \"/d/a.mp4\"\nDeleting original file /d/a.f300.mp4 (pass -k to keep)\n",
            "/d/a.mp4", false },
        { "a cut first line matches nothing", "nation: /d/a.mp4\n[download]  5.0% of 1.00MiB", QString(), false },
        { "other tools' lines", "[FixupM3u8] Fixing MPEG-TS in MP4 container of \"/d/a.mp4\"\n[info] x: Downloading",
            QString(), false },
        { "non-ASCII name", Utf8(QString::fromUtf8("[download] Destination: /d/Ünï – 日本.mp4 \r\n")),
            QString::fromUtf8("/d/Ünï – 日本.mp4"), false },
        { "invalid UTF-8 is shown, not dropped",
            "[download] Destination: /d/a\xff\xfe"
            "b.mp4",
            QString::fromUtf8("/d/a\uFFFD\uFFFDb.mp4"), false },
        { "empty", QByteArray(), QString(), false },
        { "blanks only", " \r\n\t \n", QString(), false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TProgressTail tail = ParseProgressTail(c.text, QString());
        EXPECT_EQ(tail.FileNameCandidate, c.candidate);
        EXPECT_EQ(tail.PostProcessingSeen, c.postProcessing);
        // None of these texts has the already-downloaded phrase, so that flag must stay false in
        // every case.
        EXPECT_FALSE(tail.AlreadyDownloaded);
    }
}

TEST(ParseProgressTail, SplitsLinesAtCarriageReturnsOfRedrawnProgress)
{
    // The newline before the first carriage return still ends the destination line. The last
    // fragment breaks off mid-line, yet its 30% and ~2.00MiB are still read, giving 2 * 1048576
    // rather than the 1MiB of the earlier redraws.
    const QByteArray text = "[download] Destination: /d/a.mp4\n\r[download]  10.0% of ~  1.00MiB at 1.00KiB/s"
                            "\r[download]  20.0% of ~  1.00MiB at 1.00KiB/s\r[download]  30.0% of ~  2.00MiB at";
    const TProgressTail tail = ParseProgressTail(text, QString());
    EXPECT_EQ(tail.FileNameCandidate, "/d/a.mp4");
    EXPECT_DOUBLE_EQ(tail.Percent, 30.0);
    EXPECT_EQ(tail.TotalSize, 2 * 1048576);
}

TEST(ParseProgressTail, PercentLineBeforeAnotherLineDoesNotCount)
{
    // The percent line is followed by a post-processing line, so it is no longer the last line,
    // even though the text ends with a newline.
    const TProgressTail tail = ParseProgressTail(
        "[download] 100% of 1.00MiB in 00:00:01\n[ExtractAudio] Destination: /d/a.mp3\n", QString());
    EXPECT_FALSE(tail.LastLineIsPercentLine);
    EXPECT_TRUE(tail.PostProcessingSeen);
}

TEST(ParseProgressTail, AlreadyDownloadedNamesOnlyAnExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A real file, a missing name and a folder test the existence check: only the regular file is
    // accepted.
    const QString existing = dir.filePath("video [240p].mp4");
    ASSERT_TRUE(WriteBytes(existing, "data"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mp4"));
    // Short relative names show where the phrase may begin: not before the 16th character.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The prefix "[download] " is 11 characters. "abcd" therefore puts the phrase at index 15 and
    // is accepted, while "abc" puts it at index 14 and is not. Both files exist in the new current
    // directory, so only the position differs.
    ASSERT_TRUE(WriteBytes("abc", "data") && WriteBytes("abcd", "data"));

    struct TCase {
        QString name;
        bool taken;
    };
    const TCase cases[] = {
        { existing, true },
        { dir.filePath("gone.mp4"), false },
        { dir.filePath("folder.mp4"), false },
        { "abcd", true },
        { "abc", false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const TProgressTail tail = ParseProgressTail(
            Utf8("[download] " + c.name + " has already been downloaded\n[download] 100% of 1.00MiB"), QString());
        EXPECT_EQ(tail.FileNameCandidate, c.taken ? c.name : QString());
        EXPECT_EQ(tail.AlreadyDownloaded, c.taken);
    }
    // QDir::setCurrent is process-wide, so the earlier directory is put back before the temporary
    // one is removed.
    QDir::setCurrent(previous);
}

TEST(ParseProgressTail, SubtitleFileFollowsTheConversionWhenTheNewFileExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a folder whose name looks like the extension must keep its name
    ASSERT_TRUE(QDir(dir.path()).mkdir("clips.vtt"));
    // Both names lie inside the folder named clips.vtt, so only the file's own extension may
    // change from vtt to srt.
    const QString vtt = dir.filePath("clips.vtt/a.[360p].en.vtt");
    const QString srt = dir.filePath("clips.vtt/a.[360p].en.srt");
    const QByteArray written = Utf8("[info] Writing video subtitles to: " + vtt + "\n");

    struct TCase {
        const char* converterLine;
        bool srtExists;
        QString before;
        QString expected;
    };
    // Converter lines from SubtitlesConvertor, ffmpeg and Merger switch the name to the srt file
    // when that file exists. Without the srt file, or under another tag, the written vtt name
    // stays.
    const TCase cases[] = {
        { "[SubtitlesConvertor] Converting subtitles", true, QString(), srt },
        { "[ffmpeg] Converting subtitles", true, QString(), srt },
        { "[Merger] Converting subtitles", true, QString(), srt },
        { "[SubtitlesConvertor] Converting subtitles", false, QString(), vtt },
        { "[Other] Converting subtitles", true, QString(), vtt },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.converterLine);
        // Removed before each case, so the srt file exists only where the case asks for it.
        QFile::remove(srt);
        if (c.srtExists) {
            ASSERT_TRUE(WriteBytes(srt, "1\n"));
        }
        // The Deleting original file line for the vtt comes after the conversion and must not undo
        // the switch.
        const QByteArray text = written + c.converterLine + "\nDeleting original file " + Utf8(vtt) + "\n";
        EXPECT_EQ(ParseProgressTail(text, c.before).SubtitleFileName, c.expected);
    }

    // the conversion line alone renames the file known from an earlier poll, and nothing without one
    ASSERT_TRUE(WriteBytes(srt, "1\n"));
    // The second argument is the subtitle name known from an earlier poll. A conversion line with
    // no Writing line in the text applies to that name.
    EXPECT_EQ(ParseProgressTail("[SubtitlesConvertor] Converting subtitles", vtt).SubtitleFileName, srt);
    EXPECT_TRUE(ParseProgressTail("[SubtitlesConvertor] Converting subtitles", QString()).SubtitleFileName.isEmpty());
    // Without a conversion line, the earlier name is passed through unchanged, even one that does
    // not exist on disk.
    EXPECT_EQ(ParseProgressTail("[download] 1.0% of 1.00MiB", "/kept.vtt").SubtitleFileName, "/kept.vtt");

    // a folder of the converted name is not the converted file
    ASSERT_TRUE(QFile::remove(srt) && QDir().mkdir(srt));
    EXPECT_EQ(ParseProgressTail("[SubtitlesConvertor] Converting subtitles", vtt).SubtitleFileName, vtt);
}

TEST(BytesDoneOfPercent, RoundsToNearestWithTiesToEven)
{
    struct TCase {
        std::int64_t total;
        double percent;
        std::int64_t done;
    };
    // 45.3% of 104857600 is 47500492.8, which rounds to 47500493. The 25% and 75% cases on 1034
    // give the ties 258.5 and 775.5, which go to the even neighbours 258 and 776. 2^53 + 3 has no
    // exact double, yet 100% must still return it to the byte, and the int64 maximum checks the
    // same at the top of the range.
    const TCase cases[] = {
        { 104857600, 45.3, 47500493 },
        { 1034, 25.0, 258 }, // 258.5
        { 1034, 75.0, 776 }, // 775.5
        { 2684354560, 100, 2684354560 },
        { 1048576, 0, 0 },
        { 0, 50, 0 },
        // never outside 0 to the total, however the percentage or the size is
        { 1048576, 200, 1048576 },
        { 1048576, -50, 0 },
        { -1048576, 50, 0 },
        { (std::int64_t(1) << 53) + 3, 100, (std::int64_t(1) << 53) + 3 }, // not a double
        { std::numeric_limits<std::int64_t>::max(), 100, std::numeric_limits<std::int64_t>::max() },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.percent << "%");
        EXPECT_EQ(BytesDoneOfPercent(c.total, c.percent), c.done);
    }
}

// Each test gets a fresh temporary folder with a temp subfolder, and an item in the downloading
// state. The tests expect that item to read temp/11.ytdp, whose 11 matches the item's first
// constructor argument.
class ProgressFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkdir("temp"));
        Item = std::make_unique<TDownloadFileData>(11, 0, nullptr, Dir.path() + "/");
        Item->State = dsDownloading;
    }

    QString ProgressFileName() const { return Dir.path() + "/temp/11.ytdp"; }
    // Fails the current test if the progress file cannot be written.
    void WriteProgress(const QByteArray& bytes) { ASSERT_TRUE(WriteBytes(ProgressFileName(), bytes)); }

    QTemporaryDir Dir;
    std::unique_ptr<TDownloadFileData> Item;
};

TEST_F(ProgressFileTest, MissingFileChangesNothing)
{
    Item->Size = 5;
    // Even with the last-read flag set, a missing file returns false and leaves size and state as
    // they were.
    EXPECT_FALSE(Item->UpdateDownloadFromYTDLProgressFile(true));
    EXPECT_EQ(Item->Size, 5);
    EXPECT_EQ(Item->State, dsDownloading);
}

TEST_F(ProgressFileTest, PercentLineSetsSizesPercentAndSpeed)
{
    // 45.3% of 100MiB gives 47500493 bytes done and 45 as the whole percentage. The name from the
    // Destination line also sets the short name.
    WriteProgress("[download] Destination: /d/a.mp4\n\r[download]  45.3% of  100.00MiB at  2.00MiB/s ETA 00:27");
    EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(false));
    EXPECT_EQ(Item->FileName(), "/d/a.mp4");
    EXPECT_EQ(Item->ShortFileName(), "a.mp4");
    EXPECT_EQ(Item->Size, 104857600);
    EXPECT_EQ(Item->DownloadedSize, 47500493);
    EXPECT_EQ(Item->DownloadedPercent, 45);
    EXPECT_EQ(Item->State, dsDownloading);
    // A poll without the last-read flag leaves the file in place.
    EXPECT_TRUE(QFile::exists(ProgressFileName()));

    // one sample a poll: the speed is the growth over the samples held
    WriteProgress(
        "[download] Destination: /d/a.mp4\n\r[download]  45.3% of  100.00MiB\r[download]  46.3% of  100.00MiB");
    EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(false));
    // Only the final redraw is this poll's sample. 46.3% of 104857600 is 48549069, which is
    // 1048576 more than the first poll, and the expected speed halves that to 524288.
    EXPECT_EQ(Item->SpeedBytesSec, (48549069 - 47500493) / 2);

    // the next stream of a merged format starts from zero: no negative speed
    WriteProgress("[download] Destination: /d/a.f2.mp4\n\r[download]   1.0% of  1.00MiB");
    EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(false));
    EXPECT_EQ(Item->Size, 1048576);
    // Bytes done fall from 48549069 to 10486 (1% of 1048576), and the expected speed is 0 rather
    // than negative.
    EXPECT_EQ(Item->SpeedBytesSec, 0);
}

TEST_F(ProgressFileTest, PercentOutOfRangeKeepsBytesDoneWithinTheSize)
{
    struct TCase {
        const char* lastLine;
        std::int64_t done;
        int percent;
    };
    const TCase cases[] = {
        { "[download] 2e2% of 1.00MiB", 1048576, 100 },
        { "[download] -50.0% of 1.00MiB", 0, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.lastLine);
        // Speed samples are cleared, so each case starts without the other's history.
        Item->ResetSpeedCalc();
        WriteProgress(c.lastLine);
        EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(false));
        EXPECT_EQ(Item->Size, 1048576);
        EXPECT_EQ(Item->DownloadedSize, c.done);
        EXPECT_EQ(Item->DownloadedPercent, c.percent);
    }
}

TEST_F(ProgressFileTest, UnreadableSizeLeavesSizesAndSpeed)
{
    Item->Size = 7;
    Item->DownloadedSize = 3;
    Item->DownloadedPercent = 42;
    Item->SpeedBytesSec = 9;
    WriteProgress("[download] 100% of    102.00B in 00:00:00 at 18.80KiB/s");
    // The 102.00B size reads as 0, so the poll reports no change. The values set above, including
    // the percent, are all kept despite the 100%.
    EXPECT_FALSE(Item->UpdateDownloadFromYTDLProgressFile(false));
    EXPECT_EQ(Item->Size, 7);
    EXPECT_EQ(Item->DownloadedSize, 3);
    EXPECT_EQ(Item->DownloadedPercent, 42);
    EXPECT_EQ(Item->SpeedBytesSec, 9);
}

TEST_F(ProgressFileTest, PostProcessingTurnsADownloadIntoConverting)
{
    struct TCase {
        TDownloadStates before;
        TDownloadStates after;
    };
    // A downloading item becomes converting on post-processing, while a paused one keeps its
    // state. In both cases sizes and speed go to 0, and the name follows the ExtractAudio
    // destination.
    for (const TCase c : { TCase { dsDownloading, dsConverting }, TCase { dsPause, dsPause } }) {
        SCOPED_TRACE(static_cast<int>(c.before));
        Item->State = c.before;
        Item->Size = 100;
        Item->DownloadedSize = 50;
        Item->SpeedBytesSec = 10;
        WriteProgress("[download] 100% of 1.00MiB in 00:00:01\n[ExtractAudio] Destination: /d/a.[128k].mp3\n"
                      "Deleting original file /d/a.[128k].m4a (pass -k to keep)\n");
        Item->UpdateDownloadFromYTDLProgressFile(false);
        EXPECT_EQ(Item->FileName(), "/d/a.[128k].mp3");
        EXPECT_EQ(Item->State, c.after);
        EXPECT_EQ(Item->Size, 0);
        EXPECT_EQ(Item->DownloadedSize, 0);
        EXPECT_EQ(Item->SpeedBytesSec, 0);
    }

    // a later transfer (the next stream) brings the sizes back but not the downloading state
    Item->State = dsConverting;
    // The [ffmpeg] Destination line is post-processing, so the state stays converting. The percent
    // line still sets the size to 2048 and bytes done to 50% of it, 1024.
    WriteProgress("[ffmpeg] Destination: /d/a.mp4\n[download]  50.0% of 2.00KiB\n");
    EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(false));
    EXPECT_EQ(Item->State, dsConverting);
    EXPECT_EQ(Item->Size, 2048);
    EXPECT_EQ(Item->DownloadedSize, 1024);
}

TEST_F(ProgressFileTest, MergingKeepsDownloadingAndResultTellsAboutNameChanges)
{
    // A Merging formats line names the file but, unlike a post-processing Destination line, keeps
    // the downloading state. The call returns true because the name changed.
    WriteProgress("[download] 100% of 1.00MiB in 00:00:01\n[Merger] Merging formats into \"/d/a.mp4\"\n");
    EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(false));
    EXPECT_EQ(Item->FileName(), "/d/a.mp4");
    EXPECT_EQ(Item->State, dsDownloading);
    // the same name again is no change
    EXPECT_FALSE(Item->UpdateDownloadFromYTDLProgressFile(false));

    const QString existing = Dir.filePath("a.mp4");
    ASSERT_TRUE(WriteBytes(existing, "data"));
    // The name is already set to this existing file, yet the already-downloaded report below still
    // makes the poll return true.
    Item->SetFileName(existing);
    WriteProgress(Utf8("[download] " + existing + " has already been downloaded\n"));
    EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(false));
}

TEST_F(ProgressFileTest, ReadsOnlyTheLast2048Bytes)
{
    // The destination line counts only when it lies wholly inside the tail.
    const QByteArray older = QByteArray(100000, 'y') + "\n[download] Destination: /d/older.mp4\n";
    const QByteArray destination = "[download] Destination: /d/inside.mp4\n";
    const QByteArray progress = "\r[download]  10.0% of 1.00MiB at 1.00KiB/s";
    for (const int cut : { 0, 1 }) {
        SCOPED_TRACE(cut);
        // The name is cleared, so a name from the previous iteration cannot satisfy the check.
        Item->SetFileName(QString());
        // With cut 0, the destination, filler and progress fill exactly ProgressTailBytes, so the
        // destination line starts the tail. With cut 1, its first byte falls outside and the
        // shortened line names nothing. The 100000-byte run keeps the older destination far from
        // the tail, and the size comes from the progress line either way.
        const QByteArray filler = QByteArray(ProgressTailBytes - destination.size() - progress.size() + cut, 'x');
        WriteProgress(older + destination + filler + progress);
        Item->UpdateDownloadFromYTDLProgressFile(false);
        EXPECT_EQ(Item->FileName(), cut == 0 ? QString("/d/inside.mp4") : QString());
        EXPECT_EQ(Item->Size, 1048576);
    }
}

TEST_F(ProgressFileTest, LastReadFindsSubtitleLinesThatLeftTheTail)
{
    const QString vtt = Dir.filePath("a.en.vtt");
    const QString srt = Dir.filePath("a.en.srt");
    ASSERT_TRUE(WriteBytes(srt, "1\n"));
    QByteArray text = Utf8("[info] Writing video subtitles to: " + vtt
        + "\n[SubtitlesConvertor] Converting subtitles\n"
          "Deleting original file "
        + vtt + " (pass -k to keep)\n[download] Destination: /d/a.mp4\n");
    // Redraws are appended until the text is three times the tail length, so the subtitle lines
    // lie well before the tail.
    while (text.size() < 3 * ProgressTailBytes)
        text += "\r[download]  50.0% of ~  80.41KiB at    3.22MiB/s ETA 00:00 (frag 2/3)";
    text += "\r[download] 100% of   80.41KiB in 00:00:00 at 4.90MiB/s\n";
    WriteProgress(text);

    // A regular poll reads only the tail and finds no subtitle. The last-read poll finds the
    // Writing, Converting and Deleting lines and, with the srt on disk, takes the srt name, while
    // the file name and size still come from the end.
    Item->UpdateDownloadFromYTDLProgressFile(false);
    EXPECT_TRUE(Item->SubtitleFileName.isEmpty());
    Item->UpdateDownloadFromYTDLProgressFile(true);
    EXPECT_EQ(Item->SubtitleFileName, srt);
    EXPECT_EQ(Item->FileName(), "/d/a.mp4");
    EXPECT_EQ(Item->Size, 82339);
}

TEST_F(ProgressFileTest, DeletesTheFileWhenAskedAfterReadingIt)
{
    WriteProgress("[download] Destination: /d/a.mp4\n");
    // The file is read before it is deleted, so its name is still taken.
    EXPECT_TRUE(Item->UpdateDownloadFromYTDLProgressFile(true));
    EXPECT_EQ(Item->FileName(), "/d/a.mp4");
    EXPECT_FALSE(QFile::exists(ProgressFileName()));

    WriteProgress(QByteArray());
    // An empty file gives false, but it is deleted all the same.
    EXPECT_FALSE(Item->UpdateDownloadFromYTDLProgressFile(true));
    EXPECT_FALSE(QFile::exists(ProgressFileName()));
}

}
