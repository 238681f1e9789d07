/*
 * Tests how a format list becomes quality lines and how a line is chosen from them. QualityLines
 * splits each CRLF line at its first bar into display text and format id, and reads the id as an
 * itag only for YouTube hosts. ChooseDefaultQuality and MatchQualityLine pick a line from the
 * desired or last-used preferences. They relax criteria one at a time and walk down the rungs
 * given by NextLowerQuality, with FpsCriterion supplying equivalent rates. ReadChosenQuality turns
 * the selected line and subtitle box into a TChosenQuality and writes a non-automatic choice back
 * into the options. FillSubtitleBox builds the subtitle list.
 */
#include "shell/QualityChoice.h"

#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "sites/FormatTables.h"
#include "tool/DownloadCommand.h"
#include "tool/MediaInfo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

// Every built format line ends with this, the last one included, as QualityLines reads them.
const QString CRLF = QStringLiteral("\r\n");
// The first item of every subtitle box passed to FillSubtitleBox and ReadChosenQuality.
const QString NoSubtitles = QStringLiteral("no subtitles");

// A format line padded as the itag builder pads it.
QString ItagLine(const char* label, const char* container, const char* kind, int itag, const char* size = " ")
{
    // Columns of 16, 10, 26 and 16 characters, then the bar and the itag. size defaults to one
    // space so an unknown size still fills its column.
    return PadFormatColumn(QString::fromUtf8(label), 16) + PadFormatColumn(QString::fromUtf8(container), 10)
        + PadFormatColumn(QString::fromUtf8(kind), 26) + PadFormatColumn(QString::fromUtf8(size), 16) + u'|'
        + QString::number(itag);
}

// A format line of another site.
QString SiteLine(const char* label, const char* container, const char* kind, const char* id)
{
    // The kind column is 16 wide and a blank 10-wide column stands where the size would be; the id
    // after the bar is any text.
    return PadFormatColumn(QString::fromUtf8(label), 16) + PadFormatColumn(QString::fromUtf8(container), 10)
        + PadFormatColumn(QString::fromUtf8(kind), 16) + PadFormatColumn(QStringLiteral(" "), 10) + u'|'
        + QString::fromUtf8(id);
}

QString FormatsList(std::initializer_list<QString> lines)
{
    QString list;
    for (const QString& line : lines)
        list += line + CRLF;
    return list;
}

// Best first, as the format list orders them.
const QList<TQualityLine> YouTubeLines
    = QualityLines(FormatsList({
                       ItagLine("2160p60", "webm", "60fps hdr (vp9.2)", 337), // 0
                       ItagLine("2160p", "mp4", "60fps (av1)", 701), // 1
                       ItagLine("1080p60", "mp4", "60fps (h264)", 299), // 2
                       ItagLine("1080p", "mp4", "30fps (h264)", 137, "117.74 MB"), // 3
                       ItagLine("1080p", "webm", "30fps (vp9)", 248), // 4
                       ItagLine("720p", "mp4", "25fps (h264)", 136), // 5
                       ItagLine("480p", "mp4", "30fps (h264)", 135), // 6
                       ItagLine("360p", "mp4", "30fps (h264 v&&a)", 18), // 7
                       ItagLine("160k", "webm", "audio (opus)", 251), // 8
                       ItagLine("128k", "m4a", "audio (mp4a)", 140, "3.30 MB"), // 9
                       ItagLine("48k", "m4a", "audio (mp4a)", 139), // 10
                   }),
        QStringLiteral("www.youtube.com"));

// An HLS master of another site: renditions named by their bandwidth, the audio one by a number too.
const QList<TQualityLine> NumericSiteLines = QualityLines(FormatsList({
                                                              SiteLine("480p", "mp4", "video (h264)", "1200"),
                                                              SiteLine("240p", "mp4", "video (h264)", "300"),
                                                              SiteLine("140", "mp4", "audio", "140"),
                                                          }),
    QStringLiteral("127.0.0.1"));

// fps 0 means no rate is known, so FpsCriterion gives no rate to match.
struct TPreferences {
    const char* res;
    const char* ext;
    std::uint32_t fps;
    const char* hdr;
    const char* codec;
};

// UseLastUserFormat false makes ChooseDefaultQuality read the Desired* fields.
TMyProgramOptions DesiredOptions(const TPreferences& p)
{
    TMyProgramOptions options(nullptr);
    options.UseLastUserFormat = false;
    options.DesiredResolution = QString::fromUtf8(p.res);
    options.DesiredExt = QString::fromUtf8(p.ext);
    options.DesiredFps = p.fps;
    options.DesiredHDR = QString::fromUtf8(p.hdr);
    options.DesiredCodec = QString::fromUtf8(p.codec);
    return options;
}

// UseLastUserFormat true makes ChooseDefaultQuality read the LastUser* fields; LastUserITag and
// LastUserFormatID keep their defaults unless a test sets them.
TMyProgramOptions LastUserOptions(const TPreferences& p)
{
    TMyProgramOptions options(nullptr);
    options.UseLastUserFormat = true;
    options.LastUserRes = QString::fromUtf8(p.res);
    options.LastUserExt = QString::fromUtf8(p.ext);
    options.LastUserFps = p.fps;
    options.LastUserHDR = QString::fromUtf8(p.hdr);
    options.LastUserCodec = QString::fromUtf8(p.codec);
    return options;
}

// Row 1 is a site-style line but still gets Tag 1200 on YouTube hosts, while "http-720p" and "-5"
// never become tags. Hosts given as youtu.be or a full m.youtube.com address count as YouTube; any
// other host, or none, gives every line Tag 0.
TEST(QualityLines, NumericIdsAreItagsOnlyOnYouTube)
{
    const QString list
        = FormatsList({ ItagLine("1080p", "mp4", "30fps (h264)", 137), SiteLine("480p", "mp4", "video", "1200"),
            SiteLine("720p", "mp4", "v&&a", "http-720p"), SiteLine("x", "mp4", "video", "-5") });
    struct TCase {
        const char* host;
        std::array<int, 4> tags;
    } const cases[] = {
        { "www.youtube.com", { 137, 1200, 0, 0 } },
        { "youtu.be", { 137, 1200, 0, 0 } },
        { "https://m.youtube.com/watch?v=abc", { 137, 1200, 0, 0 } },
        { "vimeo.com", { 0, 0, 0, 0 } },
        { "127.0.0.1", { 0, 0, 0, 0 } },
        { "", { 0, 0, 0, 0 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.host);
        const QList<TQualityLine> lines = QualityLines(list, QString::fromUtf8(c.host));
        ASSERT_EQ(lines.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lines[i].Tag, c.tags[size_t(i)]) << i;
        // The id text is kept whatever the host, so another site's lines can still be chosen by
        // format id.
        EXPECT_EQ(lines[1].FormatID, "1200");
    }
}

// Text is the part before the first bar, trimmed. FormatID is everything after it, later bars
// included, so "a|b" is no itag. A line without a bar gets an empty id.
TEST(QualityLines, ShowTheTrimmedDisplayAndKeepTheIdAfterTheFirstBar)
{
    const QList<TQualityLine> lines = QualityLines(
        QStringLiteral("  1080p   mp4  |137\r\nodd|a|b\r\nno bar at all\r\n"), QStringLiteral("youtube.com"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].Text, "1080p   mp4");
    EXPECT_EQ(lines[0].FormatID, "137");
    EXPECT_EQ(lines[1].Text, "odd");
    EXPECT_EQ(lines[1].FormatID, "a|b");
    EXPECT_EQ(lines[1].Tag, 0);
    EXPECT_EQ(lines[2].Text, "no bar at all");
    EXPECT_EQ(lines[2].FormatID, "");
    EXPECT_TRUE(QualityLines(QString(), QStringLiteral("youtube.com")).isEmpty());
}

// A quality steps down only when it equals a whole rung, case included. The video ladder runs
// 4320p to 144p and the audio ladder 256k to 48k; a foot or a non-rung gives an empty string.
TEST(NextLowerQuality, StepsDownOneWholeRungOfItsLadder)
{
    const char* const cases[][2] = {
        { "4320p", "2160p" },
        { "2160p", "1440p" },
        { "1440p", "1080p" },
        { "1080p", "720p" },
        { "720p", "480p" },
        { "480p", "360p" },
        { "360p", "240p" },
        { "240p", "144p" },
        { "144p", "" }, // the foot of the video ladder
        { "256k", "160k" },
        { "160k", "128k" },
        { "128k", "70k" },
        { "70k", "50k" },
        { "50k", "48k" },
        { "48k", "" },
        { "1080p60", "" },
        { "540p", "" },
        { "", "" },
        { "1080P", "" },
        // no rung is found inside another: these would otherwise climb to 720p, 160k, 70k, 128k
        { "80p", "" },
        { "56k", "" },
        { "28k", "" },
        { "60k", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(NextLowerQuality(QString::fromUtf8(c[0])), QString::fromUtf8(c[1]));
    }
}

// 25 and 30 each take 24 and the other as equal, 50 and 60 pair up, and any other rate stands
// alone; 0 gives no criterion at all.
TEST(FpsCriterion, AddsTheRatesTakenAsTheSame)
{
    EXPECT_EQ(FpsCriterion(25), "25/24/30");
    EXPECT_EQ(FpsCriterion(30), "30/24/25");
    EXPECT_EQ(FpsCriterion(50), "50/60");
    EXPECT_EQ(FpsCriterion(60), "60/50");
    EXPECT_EQ(FpsCriterion(24), "24");
    EXPECT_EQ(FpsCriterion(48), "48");
    EXPECT_EQ(FpsCriterion(0), "");
}

TEST(ChooseDefaultQuality, DesiredQualityIsRelaxedFromTheEndAndWalksDownTheLadder)
{
    struct TCase {
        const char* what;
        TPreferences preferences;
        int line;
    } const cases[] = {
        { "1080p mp4 at 25 takes the 30fps line, not the 60fps one", { "1080p", "mp4", 25, "", "" }, 3 },
        { "HDR goes before the codec", { "2160p", "", 60, "hdr", "av1" }, 1 },
        { "the codec goes before the frame rate", { "1080p", "mp4", 60, "", "vp9" }, 2 },
        { "the frame rate goes before the container", { "1080p", "webm", 60, "", "" }, 4 },
        { "the container goes last", { "720p", "webm", 30, "", "" }, 5 },
        { "no 1440p line: one rung down", { "1440p", "mp4", 25, "", "" }, 3 },
        { "an audio quality", { "128k", "m4a", 0, "", "mp4a" }, 9 },
        { "no resolution, no choice", { "", "mp4", 25, "", "" }, -1 },
        { "not a rung, and no line has it", { "1080p50", "mp4", 50, "", "" }, -1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseDefaultQuality(YouTubeLines, DesiredOptions(c.preferences)), c.line);
    }
}

// From 4320p the ladder reaches the 144p line at index 0. A 144p request with every other
// criterion unmet relaxes down to the resolution alone. The video ladder never reaches an audio
// rung, so audio-only lines give -1.
TEST(ChooseDefaultQuality, LadderWalksDownToItsFoot)
{
    const QList<TQualityLine> lines = QualityLines(
        FormatsList({ ItagLine("144p", "mp4", "30fps (h264)", 160), ItagLine("128k", "m4a", "audio (mp4a)", 140) }),
        QStringLiteral("youtube.com"));
    EXPECT_EQ(ChooseDefaultQuality(lines, DesiredOptions({ "4320p", "mp4", 25, "", "" })), 0);
    EXPECT_EQ(ChooseDefaultQuality(lines, DesiredOptions({ "144p", "webm", 60, "", "vp9" })), 0);
    const QList<TQualityLine> audioOnly
        = QualityLines(FormatsList({ ItagLine("128k", "m4a", "audio (mp4a)", 140) }), QStringLiteral("youtube.com"));
    EXPECT_EQ(ChooseDefaultQuality(audioOnly, DesiredOptions({ "4320p", "mp4", 25, "", "" })), -1);
}

TEST(ChooseDefaultQuality, HdrLinesAreTakenOnlyWhenAskedFor)
{
    struct TCase {
        const char* what;
        TPreferences preferences;
        int line;
    } const cases[] = {
        { "an exact match but HDR", { "2160p", "webm", 60, "", "" }, 1 },
        { "asked for by the HDR preference", { "2160p", "webm", 60, "hdr", "" }, 0 },
        { "asked for by the vp9.2 codec", { "2160p", "webm", 60, "", "vp9.2" }, 0 },
        { "vp9 is not vp9.2", { "2160p", "webm", 60, "", "vp9" }, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseDefaultQuality(YouTubeLines, DesiredOptions(c.preferences)), c.line);
    }

    // The only 2160p line is HDR: the ladder goes on down rather than take it.
    const QList<TQualityLine> lines = QualityLines(FormatsList({ ItagLine("2160p60", "webm", "60fps hdr (vp9.2)", 337),
                                                       ItagLine("1080p", "mp4", "30fps (h264)", 137) }),
        QStringLiteral("youtube.com"));
    // The HDR 2160p line is skipped, 1440p has no line, and the walk reaches the 1080p line at
    // index 1; with HDR alone there is nothing left.
    EXPECT_EQ(ChooseDefaultQuality(lines, DesiredOptions({ "2160p", "webm", 60, "", "" })), 1);
    const QList<TQualityLine> hdrOnly = QualityLines(
        FormatsList({ ItagLine("2160p60", "webm", "60fps hdr (vp9.2)", 337) }), QStringLiteral("youtube.com"));
    EXPECT_EQ(ChooseDefaultQuality(hdrOnly, DesiredOptions({ "2160p", "webm", 60, "", "" })), -1);
}

TEST(ChooseDefaultQuality, LastUserLineWinsByItagThenByFormatId)
{
    struct TCase {
        const char* what;
        const QList<TQualityLine>* lines;
        int itag;
        const char* formatID;
        int line;
    } const cases[] = {
        { "the last itag, whatever the resolution", &YouTubeLines, 137, "18", 3 },
        { "an itag not offered: the format id", &YouTubeLines, 22, "248", 4 },
        { "neither offered: the last quality", &YouTubeLines, 22, "x", 6 },
        { "no itag kept", &YouTubeLines, 0, "18", 7 },
        { "another site's number is no itag", &NumericSiteLines, 300, "", 0 },
        { "but it is that site's format id", &NumericSiteLines, 0, "300", 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMyProgramOptions options = LastUserOptions({ "480p", "mp4", 30, "", "" });
        options.LastUserITag = c.itag;
        options.LastUserFormatID = QString::fromUtf8(c.formatID);
        EXPECT_EQ(ChooseDefaultQuality(*c.lines, options), c.line);
        // The desired quality is not looked at while the last choice is used.
        options.DesiredResolution = QStringLiteral("720p");
        EXPECT_EQ(ChooseDefaultQuality(*c.lines, options), c.line);
    }

    // With no itag, id or resolution kept, nothing is chosen.
    TMyProgramOptions nothingKept = LastUserOptions({ "", "", 0, "", "" });
    EXPECT_EQ(ChooseDefaultQuality(YouTubeLines, nothingKept), -1);
}

// 128k falls through 70k, 50k and 48k to the 48k line at index 2. 56k and 28k are no rungs, so
// they never step down.
TEST(ChooseDefaultQuality, AudioLadderNeverClimbs)
{
    // No 128k line: 70k, 50k and 48k are tried, 160k never.
    const QList<TQualityLine> lines
        = QualityLines(FormatsList({ ItagLine("1080p", "mp4", "30fps (h264)", 137),
                           ItagLine("160k", "m4a", "audio (mp4a)", 141), ItagLine("48k", "m4a", "audio (mp4a)", 139) }),
            QStringLiteral("youtube.com"));
    EXPECT_EQ(ChooseDefaultQuality(lines, LastUserOptions({ "128k", "m4a", 0, "", "mp4a" })), 2);
    EXPECT_EQ(ChooseDefaultQuality(lines, LastUserOptions({ "56k", "m4a", 0, "", "mp4a" })), -1);
    EXPECT_EQ(ChooseDefaultQuality(lines, LastUserOptions({ "28k", "m4a", 0, "", "" })), -1);
}

// Rates are matched as frame rates, not as any digits in the line.
TEST(ChooseDefaultQuality, FrameRateIsMatchedAsARate)
{
    // A rate without alternatives is still a rate: 24 is not found in "2.24 MB", and 0 (none
    // known) is no digit to look for.
    const QList<TQualityLine> lines = QualityLines(FormatsList({ ItagLine("720p", "mp4", "30fps (h264)", 22, "2.24 MB"),
                                                       ItagLine("720p", "mp4", "24fps (h264)", 136) }),
        QStringLiteral("youtube.com"));
    EXPECT_EQ(ChooseDefaultQuality(lines, LastUserOptions({ "720p", "mp4", 24, "", "" })), 1);

    const QList<TQualityLine> noRates = QualityLines(
        FormatsList({ SiteLine("144p", "mp4", "video (av1)", "a"), SiteLine("144p", "mp4", "video (h264)", "b") }),
        QStringLiteral("example.com"));
    // With no rate to look for, the codec alone tells the two 144p lines apart.
    EXPECT_EQ(ChooseDefaultQuality(noRates, LastUserOptions({ "144p", "mp4", 0, "", "h264" })), 1);
}

// The resolution is never relaxed and the ladder is not walked. Criteria are newline-separated:
// resolution, container, rates, then a further criterion that is dropped first.
TEST(MatchQualityLine, NeverDropsTheResolution)
{
    EXPECT_EQ(MatchQualityLine(YouTubeLines, QStringLiteral("4320p\nmp4\n25/24/30"), true), -1);
    EXPECT_EQ(MatchQualityLine(YouTubeLines, QStringLiteral("720p\nwebm\n\nvp9"), false), 5);
    EXPECT_EQ(MatchQualityLine({}, QStringLiteral("720p"), false), -1);
    EXPECT_EQ(MatchQualityLine(YouTubeLines, QString(), false), 1); // everything matches; HDR is skipped
}

// The expected values of a TChosenQuality: video and audio itags, video and audio format ids, and
// whether the line is audio on its own.
struct TChoice {
    int itagV;
    int itagA;
    const char* formatID;
    const char* formatIDA;
    bool audio;
};

void ExpectChoice(const TChosenQuality& chosen, const TChoice& expected)
{
    EXPECT_EQ(chosen.itagV, expected.itagV);
    EXPECT_EQ(chosen.itagA, expected.itagA);
    EXPECT_EQ(chosen.FormatID, QString::fromUtf8(expected.formatID));
    EXPECT_EQ(chosen.FormatIDA, QString::fromUtf8(expected.formatIDA));
    EXPECT_EQ(chosen.isExactAudio, expected.audio);
}

// A video line is paired with an audio line of the same container; by these cases 720p mp4 takes
// the 128k line and 480p mp4 the 48k one. An audio line stands alone with itagA 0. A line whose
// container has no audio line gets none.
TEST(ReadChosenQuality, VideoWithoutItsOwnSoundIsPairedWithAnAudioLine)
{
    const QList<TQualityLine> lines = QualityLines(FormatsList({
                                                       ItagLine("720p", "mp4", "30fps (h264)", 136), // 0
                                                       ItagLine("480p", "mp4", "30fps (h264)", 135), // 1
                                                       ItagLine("480p", "webm", "30fps (vp9)", 244), // 2
                                                       ItagLine("160k", "webm", "audio (opus)", 251), // 3
                                                       ItagLine("128k", "m4a", "audio (mp4a)", 140), // 4
                                                       ItagLine("48k", "m4a", "audio (mp4a)", 139), // 5
                                                       ItagLine("240p", "3gp", "fps", 999), // 6
                                                   }),
        QStringLiteral("www.youtube.com"));
    struct TCase {
        const char* what;
        const QList<TQualityLine>* lines;
        int selected;
        TChoice choice;
    } const cases[] = {
        { "720p mp4 takes the first m4a line", &lines, 0, { 136, 140, "136", "", false } },
        { "480p mp4 takes the lower bitrate after it", &lines, 1, { 135, 139, "135", "", false } },
        { "480p webm takes webm audio; the next line is no webm", &lines, 2, { 244, 251, "244", "", false } },
        { "an audio line stands alone", &lines, 4, { 140, 0, "140", "", true } },
        { "no audio line of its container", &lines, 6, { 999, 0, "999", "", false } },
        { "a video line with sound of its own", &YouTubeLines, 7, { 18, 139, "18", "", false } },
        { "another site: its ids, whatever they look like", &NumericSiteLines, 0, { 0, 0, "1200", "140", false } },
        { "another site's audio line", &NumericSiteLines, 2, { 0, 0, "140", "", true } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMyProgramOptions options(nullptr);
        // No automatic choice and no subtitle box: only the selected line is read.
        ExpectChoice(ReadChosenQuality(*c.lines, c.selected, 0, QString(), 0, 0, {}, options), c.choice);
    }
}

// From the tool's answer to what the tool is asked to download: an HLS master of another site
// whose video renditions have no sound and whose audio rendition has no bitrate.
TEST(ReadChosenQuality, VideoOfAnotherSiteIsDownloadedWithItsAudioWhateverTheIdsLookLike)
{
    struct TCase {
        const char* videoID;
        const char* audioID;
        const char* format;
    } const cases[] = {
        { "1200", "140", "1200+140/bestvideo+bestaudio/best" },
        { "hls-1200", "140", "hls-1200+140/bestvideo+bestaudio/best" },
        { "1200", "aud-English", "1200+aud-English/bestvideo+bestaudio/best" },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.format);
        const QString json = QStringLiteral(R"({"title": "master", "formats": [
            {"format_id": "%1", "ext": "mp4", "vcodec": "none", "acodec": null, "resolution": "audio only"},
            {"format_id": "300", "ext": "mp4", "height": 240, "tbr": 300.0, "vcodec": "avc1.42c01e", "acodec": "none"},
            {"format_id": "%2", "ext": "mp4", "height": 480, "tbr": 1200.0, "vcodec": "avc1.42c01e", "acodec": "none"}
        ]})")
                                 .arg(QString::fromUtf8(c.audioID), QString::fromUtf8(c.videoID));
        const QString url = QStringLiteral("http://127.0.0.1:9/master.m3u8");
        QString subtitles, title, thumbnail, formats;
        GetFormatsFromJSON(QStringLiteral("127.0.0.1"), json, subtitles, title, thumbnail, formats);
        const QList<TQualityLine> lines = QualityLines(formats, QStringLiteral("127.0.0.1"));
        ASSERT_EQ(lines.size(), 3);
        ASSERT_TRUE(lines[0].Text.startsWith(QLatin1String("480p")));

        TMyProgramOptions options(nullptr);
        const TChosenQuality chosen = ReadChosenQuality(lines, 0, 0, QString(), 0, 0, {}, options);
        TDownloadFileList list(dir.path() + u'/');
        TDownloadFileData* item = nullptr;
        // AddDownloadFile returning 0 is the success this test requires before item is read.
        ASSERT_EQ(list.AddDownloadFile(url, item, chosen.itagV, chosen.itagA, chosen.FormatID, chosen.FormatIDA,
                      chosen.isExactAudio, title, chosen.SubTitle),
            0);

        TFormatArgsInput input;
        input.VideoTagIDs = item->VideoTagIDs;
        // The ids are the site's own, not itags, so BuildFormatArgs joins them as "video+audio"
        // before the generic fallbacks.
        input.VideoTagIDsAreITags = false;
        input.isExactAudio = item->isExactAudio;
        EXPECT_EQ(BuildFormatArgs(input).Switches, QStringList({ "--format", QString::fromUtf8(c.format) }));
    }
}

// Options start with "old" values so each case shows which fields the choice overwrites. Selecting
// the automatic line (same itag and format id) records nothing. Same id with another itag records
// all but the id. An audio line keeps the old audio itag 7 and records rate 0. An HDR line stores
// "hdr" and the vp9.2 codec, while an SDR line stores the codec's first four characters "(h26" as
// its HDR mark.
TEST(ReadChosenQuality, ChoiceOtherThanTheAutomaticOneBecomesTheLastUserFormat)
{
    struct TCase {
        const char* what;
        int selected;
        int autoITag;
        const char* autoFormatID;
        int lastITag;
        std::uint32_t lastITagA;
        const char* lastFormatID;
        const char* ext;
        const char* res;
        std::uint32_t fps;
        const char* hdr;
        const char* codec;
    } const cases[] = {
        { "HDR video", 0, 137, "137", 337, 251, "337", "webm", "2160p", 60, "hdr", "vp9.2" },
        { "the codec's first letters stand for the HDR mark", 3, 0, "", 137, 140, "137", "mp4", "1080p", 30, "(h26",
            "h264" },
        { "audio: a bitrate and no frame rate", 9, 137, "137", 140, 7, "140", "m4a", "128k", 0, "", "mp4a" },
        { "the automatic line itself: nothing recorded", 3, 137, "137", 1, 7, "old", "old", "old", 99, "old", "old" },
        { "same format id, other itag: all but the id", 3, 1, "137", 137, 140, "old", "mp4", "1080p", 30, "(h26",
            "h264" },
        { "another site's line keeps the last itag", -2, 0, "", 1, 7, "1200", "mp4", "480p", 0, "", "h264" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMyProgramOptions options(nullptr);
        options.LastUserITag = 1;
        options.LastUserITagA = 7;
        options.LastUserFormatID = options.LastUserExt = options.LastUserRes = options.LastUserHDR
            = options.LastUserCodec = QStringLiteral("old");
        options.LastUserFps = 99;
        const bool otherSite = c.selected < 0;
        ReadChosenQuality(otherSite ? NumericSiteLines : YouTubeLines, otherSite ? 0 : c.selected, c.autoITag,
            QString::fromUtf8(c.autoFormatID), 0, 0, {}, options);
        EXPECT_EQ(options.LastUserITag, c.lastITag);
        EXPECT_EQ(options.LastUserITagA, c.lastITagA);
        EXPECT_EQ(options.LastUserFormatID, QString::fromUtf8(c.lastFormatID));
        EXPECT_EQ(options.LastUserExt, QString::fromUtf8(c.ext));
        EXPECT_EQ(options.LastUserRes, QString::fromUtf8(c.res));
        EXPECT_EQ(options.LastUserFps, c.fps);
        EXPECT_EQ(options.LastUserHDR, QString::fromUtf8(c.hdr));
        EXPECT_EQ(options.LastUserCodec, QString::fromUtf8(c.codec));
    }
}

// Both -1 and one past the end select nothing. Even with subtitles on and English picked, nothing
// is passed on and no last choice is stored.
TEST(ReadChosenQuality, NoSelectedLineGivesNothingAndRecordsNothing)
{
    TMyProgramOptions options(nullptr);
    options.GetSubtitle = true;
    for (const int selected : { -1, int(YouTubeLines.size()) }) {
        const TChosenQuality chosen = ReadChosenQuality(
            YouTubeLines, selected, 0, QString(), 1, 0, { NoSubtitles, QStringLiteral("English") }, options);
        ExpectChoice(chosen, { 0, 0, "", "", false });
        EXPECT_EQ(chosen.SubTitle, "");
    }
    EXPECT_EQ(options.LastUserRes, "");
    EXPECT_EQ(options.LastUserSubtitle, "");
}

// "not need" stands for no subtitles. The "(auto)" mark is passed on but not recorded. A subtitle
// choice is recorded only when subtitles are on and the last choice is in use. In these rows, tag
// 2 with a language picked counts as the automatic choice and is not recorded, while no selection
// or "no subtitles" records "not need" even with tag 2.
TEST(ReadChosenQuality, SubtitleChoiceIsPassedOnAndAChangeRecorded)
{
    const QStringList items { NoSubtitles, QStringLiteral("Spanish (auto)"), QStringLiteral("English") };
    struct TCase {
        const char* what;
        bool getSubtitle;
        bool useLast;
        int index;
        int tag;
        const char* passed;
        const char* last;
    } const cases[] = {
        { "a language the site lists", true, true, 2, 0, "English", "English" },
        { "an (auto) language is recorded without the mark", true, true, 1, 0, "Spanish (auto)", "Spanish" },
        { "no subtitles chosen by the user", true, true, 0, 2, "not need", "not need" },
        { "no selection at all", true, true, -1, 2, "not need", "not need" },
        { "the automatic choice is not recorded", true, true, 2, 2, "English", "kept" },
        { "desired subtitles: nothing recorded", true, false, 2, 0, "English", "kept" },
        { "subtitles off", false, true, 2, 0, "", "kept" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMyProgramOptions options(nullptr);
        options.GetSubtitle = c.getSubtitle;
        options.UseLastUserFormat = c.useLast;
        options.LastUserSubtitle = QStringLiteral("kept");
        const TChosenQuality chosen
            = ReadChosenQuality(YouTubeLines, 3, 137, QStringLiteral("137"), c.index, c.tag, items, options);
        EXPECT_EQ(chosen.SubTitle, QString::fromUtf8(c.passed));
        EXPECT_EQ(options.LastUserSubtitle, QString::fromUtf8(c.last));
    }
}

// The inner block ends the first registry before a second one reads the same ini file, so the test
// sees what was saved rather than what is in memory.
TEST(ReadChosenQuality, RecordedChoiceIsSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iniFile = dir.path() + QStringLiteral("/options.ini");
    {
        TWorkRegistry reg(QStringLiteral("Clipwell"), iniFile, true);
        TMyProgramOptions options(&reg);
        options.DownloadsDir = dir.path() + u'/';
        options.GetSubtitle = true;
        ReadChosenQuality(
            YouTubeLines, 9, 137, QStringLiteral("137"), 1, 0, { NoSubtitles, QStringLiteral("English") }, options);
    }
    TWorkRegistry reg(QStringLiteral("Clipwell"), iniFile, true);
    const TMyProgramOptions reloaded(&reg);
    EXPECT_EQ(reloaded.LastUserITag, 140);
    EXPECT_EQ(reloaded.LastUserRes, "128k");
    EXPECT_EQ(reloaded.LastUserExt, "m4a");
    EXPECT_EQ(reloaded.LastUserFps, 0u);
    EXPECT_EQ(reloaded.LastUserSubtitle, "English");
}

// The box starts with NoSubtitles, then the interface, last and desired languages, marked "(auto)"
// when the site does not list them. The site's own languages follow, sorted, and a language is
// offered only once. The selection is the last subtitle when the last choice is used, otherwise
// the desired one; "not need" or none selects index 0.
TEST(FillSubtitleBox, OffersTheLanguagesTheUserMayWantAboveTheSitesOwn)
{
    struct TCase {
        const char* what;
        const char* site;
        const char* language;
        const char* desired;
        const char* last;
        bool useLast;
        QStringList items;
        int selected;
    } const cases[] = {
        { "sorted, the interface language listed", "German\r\nEnglish", "English", "", "", true,
            { NoSubtitles, "English", "German" }, 0 },
        { "the interface language not listed", "German\r\nEnglish", "Spanish", "", "", true,
            { NoSubtitles, "Spanish (auto)", "English", "German" }, 0 },
        { "interface, last and desired languages on top", "German\r\nEnglish", "Spanish", "Italian", "French", true,
            { NoSubtitles, "Spanish (auto)", "French (auto)", "Italian (auto)", "English", "German" }, 2 },
        { "the desired language when the last choice is not used", "German\r\nEnglish", "Spanish", "Italian", "French",
            false, { NoSubtitles, "Spanish (auto)", "French (auto)", "Italian (auto)", "English", "German" }, 3 },
        { "a listed language is chosen as it stands", "German\r\nEnglish", "English", "", "German", true,
            { NoSubtitles, "English", "German" }, 2 },
        { "no subtitles last time", "German", "English", "", "not need", true,
            { NoSubtitles, "English (auto)", "German" }, 0 },
        { "one language in several roles is offered once", "", "Spanish", "Spanish", "Spanish", true,
            { NoSubtitles, "Spanish (auto)" }, 1 },
        { "no interface language", "", "", "", "", true, { NoSubtitles }, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMyProgramOptions options(nullptr);
        options.Language = QString::fromUtf8(c.language);
        options.DesiredSubtitle = QString::fromUtf8(c.desired);
        options.LastUserSubtitle = QString::fromUtf8(c.last);
        options.UseLastUserFormat = c.useLast;
        const TSubtitleChoices choices = FillSubtitleBox(QString::fromUtf8(c.site), options, NoSubtitles);
        EXPECT_EQ(choices.Items, c.items);
        EXPECT_EQ(choices.Selected, c.selected);
    }
}

} // namespace
