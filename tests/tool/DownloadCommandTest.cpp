/*
 * Tests how the tool's arguments for one download are derived: the format selector and sort from
 * the item's own choice or the stored one, sort values, codec names, subtitle switches and the
 * title limit in the output template. StartDownloadTest then calls StartDownload on a real item
 * with the fake tool and globally installed options. It checks the recorded arguments, the item's
 * state and its worker pointer, which goes back to null once the run is over.
 */
#include "tool/DownloadCommand.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "support/FakeTool.h"
#include "support/Wait.h"
#include "tool/YTDLThread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Stored templates double each percent and mark the title limit with [MaxLen]. With a folder
// length of 33, %%(title)[MaxLen]s becomes %(title).187B.
const QString VideoTemplate = "%%(title)[MaxLen]s.[%%(height)sp].%%(ext)s";
const QString AudioTemplate = "%%(title)[MaxLen]s.[%%(abr)sk].%%(ext)s";
const QStringList Mp3 = { "-x", "--audio-quality", "0", "--audio-format", "mp3" };

TFormatArgsInput Defaults()
{
    TFormatArgsInput input;
    input.OutputVideoFileNameFormat = VideoTemplate;
    input.OutputAudioFileNameFormat = AudioTemplate;
    input.ConvertAudioToMP3 = true;
    // A folder length of 33 leaves a title limit of 220 - 33 = 187, the .187B in every expected
    // template.
    input.FolderLength = 33;
    return input;
}

TStoredFormatChoice Stored(bool flag, int itag, int itagA, const QString& res, const QString& ext, int fps)
{
    TStoredFormatChoice stored;
    stored.Flag = flag;
    stored.ITag = itag;
    stored.ITagA = itagA;
    stored.Res = res;
    stored.Ext = ext;
    stored.Fps = fps;
    return stored;
}

TEST(BuildFormatArgs, ChoosesFormatSortAndTemplateFromTheItemOrItsStoredChoice)
{
    struct TCase {
        const char* name;
        TFormatArgsInput input;
        QStringList switches;
        bool audioTemplate;
    };
    std::vector<TCase> cases;
    // Each case starts from Defaults() and changes only the fields it sets, so its expectation
    // shows that change alone.
    auto add = [&](const char* name, auto change, QStringList switches, bool audioTemplate) {
        TFormatArgsInput input = Defaults();
        change(input);
        cases.push_back({ name, input, switches, audioTemplate });
    };

    add(
        "chosen video+audio pair, sort from the last choice",
        [](TFormatArgsInput& in) {
            in.VideoTagIDs = "137+140";
            in.LastUserRes = "1080p";
            in.LastUserExt = "mp4";
            in.LastUserFps = 50;
            in.LastUserCodec = "h264";
        },
        { "--format", "137+140/bestvideo+bestaudio/best", "--format-sort", "ext:mp4,height:1080,fps:60,vcodec:avc1" },
        false);
    add(
        "chosen audio itag converted to mp3",
        [](TFormatArgsInput& in) {
            in.VideoTagIDs = "140";
            in.LastUserRes = "128k";
            in.LastUserExt = "m4a";
        },
        QStringList { "--format", "140/bestaudio", "--format-sort", "ext:m4a,abr:128" } + Mp3, true);
    add(
        "chosen audio itag kept as it is",
        [](TFormatArgsInput& in) {
            in.VideoTagIDs = "140";
            in.LastUserRes = "128k";
            in.LastUserExt = "m4a";
            in.ConvertAudioToMP3 = false;
        },
        { "--format", "140/bestaudio", "--format-sort", "ext:m4a,abr:128" }, true);
    add(
        "another site's format id that looks like an audio itag",
        [](TFormatArgsInput& in) {
            in.VideoTagIDs = "140";
            // When the ids are not itags, 140 gets the video fallback and the video template
            // instead of being treated as audio.
            in.VideoTagIDsAreITags = false;
        },
        { "--format", "140/bestvideo+bestaudio/best" }, false);
    add(
        "exact audio flag on a video itag, no last choice",
        [](TFormatArgsInput& in) {
            in.VideoTagIDs = "18";
            // isExactAudio alone gives the bestaudio fallback and the audio template. Without a
            // last choice, though, there is no sort and no mp3 switches, even with
            // ConvertAudioToMP3 on.
            in.isExactAudio = true;
        },
        { "--format", "18/bestaudio" }, true);
    add(
        "nothing chosen, nothing stored", [](TFormatArgsInput&) {}, { "--format", "bestvideo+bestaudio/best" }, false);
    add(
        "stored defaults", [](TFormatArgsInput& in) { in.Stored = Stored(false, 0, 0, "720p", "mp4", 25); },
        { "--format", "bestvideo+bestaudio/best", "--format-sort", "ext:mp4,height:720,fps:30" }, false);
    add(
        "stored last choice with an audio part",
        [](TFormatArgsInput& in) { in.Stored = Stored(true, 137, 140, "1080p", "mp4", 30); },
        { "--format", "137+140/bestvideo+bestaudio/best", "--format-sort", "ext:mp4,height:1080,fps:30" }, false);
    add(
        "stored last choice of an audio bitrate",
        [](TFormatArgsInput& in) { in.Stored = Stored(true, 140, 0, "128k", "m4a", 0); },
        QStringList { "--format", "140/bestaudio", "--format-sort", "ext:m4a,abr:128" } + Mp3, true);
    add(
        "stored last choice without a quality keeps an empty sort",
        [](TFormatArgsInput& in) { in.Stored = Stored(true, 18, 0, "", "mp4", 0); },
        { "--format", "18/best", "--format-sort", "" }, false);
    add(
        "stored defaults of an audio bitrate",
        [](TFormatArgsInput& in) { in.Stored = Stored(false, 0, 0, "160k", "webm", 0); },
        QStringList { "--format", "bestaudio", "--format-sort", "ext:webm,abr:160" } + Mp3, true);
    add(
        "stored defaults without a quality, exact audio",
        [](TFormatArgsInput& in) {
            in.isExactAudio = true;
            in.Stored = Stored(false, 0, 0, "", "", 0);
        },
        { "--format", "bestaudio", "--format-sort", "" }, false);

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TFormatArgs args = BuildFormatArgs(c.input);
        EXPECT_EQ(args.Switches, c.switches);
        EXPECT_EQ(args.OutputTemplate,
            c.audioTemplate ? "%(title).187B.[%(abr)sk].%(ext)s" : "%(title).187B.[%(height)sp].%(ext)s");
    }
}

TEST(BuildFormatSort, BuildsVideoAndAudioSortValues)
{
    // Only the lower-case word hdr adds hdr:HDR12, and fps 0 or an empty codec adds nothing. The
    // 128k audio case ignores fps and HDR and writes codec: instead of vcodec:. A quality of best,
    // or none at all, yields no sort value.
    const struct {
        QString quality, ext;
        int fps;
        QString hdr, codec;
        QString value;
        bool audio;
    } cases[] = {
        { "1080p", "mp4", 50, "", "h264", "ext:mp4,height:1080,fps:60,vcodec:avc1", false },
        { "2160p", "webm", 60, "hdr", "vp9", "ext:webm,height:2160,fps:60,hdr:HDR12,vcodec:vp9", false },
        { "720p", "mp4", 0, "HDR", "", "ext:mp4,height:720", false },
        { "480p", "mp4", 24, "", "av1 hbr", "ext:mp4,height:480,fps:24,vcodec:av01", false },
        { "128k", "m4a", 25, "hdr", "mp4a", "ext:m4a,abr:128,codec:mp4a", true },
        { "best", "mp4", 30, "", "h264", "", false },
        { "", "", 0, "", "", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality.toStdString());
        const TFormatSort sort = BuildFormatSort(c.quality, c.ext, c.fps, c.hdr, c.codec);
        EXPECT_EQ(sort.Value, c.value);
        EXPECT_EQ(sort.Audio, c.audio);
    }
}

TEST(SortCodecName, MapsTheQualityBoxWordsToTheToolsNames)
{
    // h264 becomes avc1 and both av1 words become av01, but "h264 v&&a" becomes plain h264. An
    // upper-case H264 or an empty word passes unchanged.
    const struct {
        QString word, name;
    } cases[] = {
        { "h264 v&&a", "h264" },
        { "h264", "avc1" },
        { "av1", "av01" },
        { "av1 hbr", "av01" },
        { "vp9", "vp9" },
        { "H264", "H264" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(SortCodecName(c.word), c.name);
    }
}

TEST(BuildSubtitleArgs, PicksTheLanguageFromTheItemOrTheOptions)
{
    auto switches = [](const char* kind, const QString& code) {
        return QStringList { kind, "--sub-lang", code, "--sub-format", "srt", "--convert-subs", "srt" };
    };
    // By the cases, the first field turns subtitles on and a language named by the item wins.
    // Otherwise the third field picks the fourth field (true) or the fifth (false). "not need"
    // wherever it is picked gives no switches. "English (auto)" asks for automatic subtitles in
    // en, and a name missing from the table still asks for subtitles with an empty code.
    const struct {
        const char* name;
        TSubtitleArgsInput input;
        QStringList result;
    } cases[] = {
        { "subtitles off", { false, "English", true, "German", "French" }, {} },
        { "automatic subtitles", { true, "English (auto)", true, "", "" }, switches("--write-auto-sub", "en") },
        { "item says not need", { true, "not need", true, "German", "French" }, {} },
        { "last choice", { true, "", true, "German", "French" }, switches("--write-sub", "de") },
        { "last choice not need", { true, "", true, "not need", "French" }, {} },
        { "desired language", { true, "", false, "German", "French" }, switches("--write-sub", "fr") },
        { "desired not need", { true, "", false, "German", "not need" }, {} },
        { "nothing named", { true, "", false, "", "" }, {} },
        { "name not in the table", { true, "Klingon", true, "", "" }, switches("--write-sub", "") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildSubtitleArgs(c.input), c.result);
    }
}

TEST(ExpandOutputTemplate, LimitsTheTitleByTheFolderLength)
{
    // The limit is 220 minus the folder length; a folder 220 long leaves 0.
    EXPECT_EQ(TitleLengthLimit(33), 187);
    EXPECT_EQ(TitleLengthLimit(220), 0);
    EXPECT_EQ(ExpandOutputTemplate(VideoTemplate, TitleLengthLimit(33)), "%(title).187B.[%(height)sp].%(ext)s");
    // Every [MaxLen] becomes .N, even outside a field, while one followed by s becomes .NB
    // instead.
    EXPECT_EQ(ExpandOutputTemplate("%%(id)s [MaxLen] [MaxLen]", 5), "%(id)s .5 .5");
    EXPECT_EQ(ExpandOutputTemplate("%%(title)[MaxLen]s-%%(id)[MaxLen]d", 9), "%(title).9B-%(id).9d");
}

class StartDownloadTest : public ::testing::Test {
protected:
    // The options are installed globally for the item to read, and TearDown puts back null. With
    // no host subfolder, the -o path starts exactly with DownloadsDir, which holds a quote.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        appDataDir = dir.path() + "/app/";
        // temp receives the command file temp/11.cmd, named after the 11 given to the item below.
        ASSERT_TRUE(QDir().mkpath(appDataDir + "temp"));
        options.DownloadsDir = dir.path() + "/it's downloads/";
        options.UseHostNameAsSubfolder = false;
        options.LastUserRes = "1080p";
        options.LastUserExt = "mp4";
        options.LastUserFps = 25;
        InstallProgramOptions(&options);

        tool = appDataDir + "yt-dlp";
        ASSERT_TRUE(test::InstallFakeTool(tool));

        list = std::make_unique<TDownloadFileList>(appDataDir);
        item = std::make_unique<TDownloadFileData>(11, 0, list.get(), appDataDir);
        item->ytDlFileName = tool;
        item->VideoTagIDs = "22";
        item->State = dsQueue;
    }
    void TearDown() override { InstallProgramOptions(nullptr); }

    QStringList ToolArguments() const { return test::FakeToolArguments(tool); }

    QTemporaryDir dir;
    QString appDataDir;
    QString tool;
    TMyProgramOptions options { nullptr };
    std::unique_ptr<TDownloadFileList> list;
    std::unique_ptr<TDownloadFileData> item;
};

TEST_F(StartDownloadTest, RunsTheToolWithTheAddressLastAfterTheSwitches)
{
    options.UseProxy = true;
    options.ProxyServer = "127.0.0.1";
    options.ProxyPort = 3128;
    // The address is a switch, a command substitution and a stray quote at once, and it must
    // arrive whole as the last argument.
    item->URL = "--exec=touch canary;$(touch canary)'";

    item->StartDownload();
    EXPECT_EQ(item->State, dsDownloading);
    ASSERT_NE(item->YTDLThread, nullptr);
    // StartDownload returns with a worker pending. The run is over when the worker pointer is
    // cleared, which needs the event loop that WaitUntil turns.
    ASSERT_TRUE(test::WaitUntil([&] { return item->YTDLThread == nullptr; }));

    const QStringList arguments = ToolArguments();
    // With a proxy, the first two arguments are --proxy and its address, so the format switches
    // start at index 2.
    ASSERT_GE(arguments.size(), 8);
    EXPECT_EQ(arguments.first(), "--proxy");
    EXPECT_EQ(arguments.mid(2, 4),
        QStringList({ "--format", "22/bestvideo+bestaudio/best", "--format-sort", "ext:mp4,height:1080,fps:30" }));
    const QString folder = options.DownloadsDir;
    // The title limit is 220 minus the folder's length; a 60-character folder, for example, gives
    // .160B.
    const QString limit = QString::number(220 - folder.size());
    EXPECT_EQ(arguments.mid(arguments.size() - 4),
        QStringList({ "-o", folder + "%(title)." + limit + "B.[%(height)sp].%(ext)s", "--", item->URL }));
    EXPECT_TRUE(arguments.contains("--rm-cache-dir"));
    // The command file is gone once the run has ended.
    EXPECT_FALSE(QFile::exists(appDataDir + "temp/11.cmd"));
    EXPECT_FALSE(QFile::exists("canary"));
}

TEST_F(StartDownloadTest, ANumberInTheSelectorIsAnItagOnlyOnYouTube)
{
    // The number 140 is an itag with an audio fallback on the YouTube address, but it gets the
    // video fallback on the other one.
    const char* const cases[][2] = {
        { "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "140/bestaudio" },
        { "http://127.0.0.1:9/master.m3u8", "140/bestvideo+bestaudio/best" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        item->URL = QString::fromUtf8(c[0]);
        item->VideoTagIDs = "140";
        item->StartDownload();
        // Each start waits for the previous run to end, because a start while a worker is pending
        // does nothing.
        ASSERT_TRUE(test::WaitUntil([&] { return item->YTDLThread == nullptr; }));
        EXPECT_EQ(ToolArguments().mid(0, 2), QStringList({ "--format", QString::fromUtf8(c[1]) }));
    }
}

TEST_F(StartDownloadTest, EndsInErrorWhenTheCommandFileCannotBeWritten)
{
    // With the temp folder gone, the command file cannot be written, so the item ends in dsError
    // without a worker.
    ASSERT_TRUE(QDir(appDataDir + "temp").removeRecursively());
    item->URL = "https://example.com/v";
    item->StartDownload();
    EXPECT_EQ(item->State, dsError);
    EXPECT_EQ(item->YTDLThread, nullptr);
}

TEST_F(StartDownloadTest, EndsInErrorWhenTheFolderLeavesNoRoomForATitle)
{
    item->URL = "https://example.com/v";
    const QString base = dir.path() + "/";
    // 219 characters plus the closing slash make a folder exactly 220 long, so the title limit is
    // 0. The download then fails before any command file is written.
    options.DownloadsDir = base + QString(219 - base.size(), 'd') + "/";
    ASSERT_EQ(options.DownloadsDir.size(), 220);
    item->StartDownload();
    EXPECT_EQ(item->State, dsError);
    EXPECT_EQ(item->YTDLThread, nullptr);
    EXPECT_FALSE(QFile::exists(appDataDir + "temp/11.cmd"));
}

TEST_F(StartDownloadTest, DoesNothingWhileTheLastRunHasNotReported)
{
    item->URL = "https://example.com/v";
    item->StartDownload();
    TYTDLThread* first = item->YTDLThread;
    ASSERT_NE(first, nullptr);
    // Putting the state back to dsQueue shows that the pending worker alone stops the second call
    // from starting anything.
    item->State = dsQueue;
    item->StartDownload();
    EXPECT_EQ(item->YTDLThread, first);
    // This waits for the first run to finish while the fixture's folder and options still exist.
    ASSERT_TRUE(test::WaitUntil([&] { return item->YTDLThread == nullptr; }));
}

}
