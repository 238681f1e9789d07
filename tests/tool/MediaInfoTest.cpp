/*
 * Checks how GetFormatsFromJSON turns the tool's JSON answer into a title, a thumbnail, a subtitle
 * list and a CRLF-separated list of format lines, each ending in "|" and its format id. It also
 * checks how a TDownloadFileData runs the tool and polls for its end. The FormatsFromJSON tests
 * call the parser through Parse, with the C locale set so that number texts are fixed. The
 * InformationRequest tests give the item a shell script in a temporary folder that records its
 * arguments and prints a chosen answer, call InitiateGetFormats, and then drive
 * CheckShellExecuteByTimer by hand. Further tests pin the sort key of format lines, the JSON field
 * reader and the round trip of the stored option snapshot.
 */
#include "tool/MediaInfo.h"

#include "model/DownloadFileData.h"
#include "platform/ProcessGroup.h"
#include "settings/ProgramOptions.h"
#include "sites/FormatTables.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Separates lines in both the format list and the subtitle list. The format list also ends in one,
// so a split with SkipEmptyParts drops the empty piece after the final line.
const QString CRLF = QStringLiteral("\r\n");

// A format line with the padding squeezed out: "1080p mp4 30fps (h264) 117.74 MB|137".
QString Squeezed(const QString& line)
{
    // Only the text before the first bar is squeezed, so the id after it keeps its exact
    // characters. simplified() also trims the padding before the bar, so "1080p   mp4   117.74 MB
    // |137" becomes "1080p mp4 117.74 MB|137".
    const qsizetype bar = line.indexOf(u'|');
    return line.left(bar).simplified() + line.mid(bar);
}

// The squeezed lines, one per text line, so that a failure shows them readably.
std::string SqueezedLines(const QString& formatsList)
{
    // The list is joined with '\n' into a std::string, so gtest can compare it with a plain
    // literal. On failure it prints one line per row, and an empty list gives an empty string.
    QStringList lines;
    for (const QString& line : formatsList.split(CRLF, Qt::SkipEmptyParts))
        lines << Squeezed(line);
    return lines.join(u'\n').toStdString();
}

// Joins lines the same way as SqueezedLines, but without squeezing, for failure messages and
// whole-list comparisons.
std::string Lines(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// Holds the four outputs of GetFormatsFromJSON, which the parser writes through references.
struct TParsed {
    QString subtitles;
    QString title;
    QString thumbnail;
    QString formats;
};

// Starts from a copy of before, so a test can tell which outputs a call overwrote and which it
// left as they were.
TParsed Parse(const QString& host, const QString& json, const TParsed& before = {})
{
    TParsed result = before;
    GetFormatsFromJSON(host, json, result.subtitles, result.title, result.thumbnail, result.formats);
    return result;
}

// Keeps number texts independent of the machine's locale; a test may switch it on purpose.
class FormatsFromJSON : public ::testing::Test {
protected:
    // A locale set by one test would otherwise change the number texts that later tests compare.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    // Runs after every test, so the FormatsFromJSON::FractionsUseTheLocaleDecimalSeparator test
    // can switch the default freely.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// The shape of the tool's answer for a YouTube video: table itags of every kind, itags the table
// does not know, storyboards, "-drc" audio, HDR, three video codecs, exact and estimated sizes.
const char YouTubeAnswer[] = R"json({
  "id": "aqz-KE-bpKQ", "title": "  Big Buck Bunny 60fps 4K  ",
  "formats": [
    {"format_id": "sb0", "format_note": "storyboard", "ext": "mhtml", "protocol": "mhtml", "vcodec": "none",
     "acodec": "none", "width": 160, "height": 90, "fps": 0.5, "rows": 10, "columns": 10,
     "fragments": [{"url": "https://i.ytimg.com/sb/aqz-KE-bpKQ/storyboard3_L2/M0.jpg", "duration": 200.0}],
     "resolution": "160x90", "audio_ext": "none", "video_ext": "none"},
    {"format_id": "233", "format_note": "Default", "ext": "mp4", "protocol": "m3u8_native", "acodec": "mp4a.40.5",
     "vcodec": "none", "resolution": "audio only", "tbr": 48.687, "abr": null},
    {"format_id": "251-drc", "format_note": "medium, DRC", "ext": "webm", "acodec": "opus", "vcodec": "none",
     "abr": 131.3, "asr": 48000, "filesize": 10490582},
    {"format_id": "140", "format_note": "medium", "ext": "m4a", "acodec": "mp4a.40.2", "vcodec": "none",
     "abr": 129.483, "asr": 44100, "filesize": 3456789, "tbr": 129.483},
    {"format_id": "18", "ext": "mp4", "width": 640, "height": 360, "fps": 30, "vcodec": "avc1.42001E",
     "acodec": "mp4a.40.2", "asr": 44100, "filesize": 9876543, "tbr": 496.2},
    {"format_id": "334", "format_note": "720p60 HDR", "ext": "webm", "height": 720, "fps": 60,
     "vcodec": "vp09.02.51.10.01.09.16.09.00", "acodec": "none", "dynamic_range": "HDR10",
     "filesize_approx": 45678901.7},
    {"format_id": "137", "ext": "mp4", "width": 1920, "height": 1080, "fps": 30, "vcodec": "avc1.640028",
     "acodec": "none", "filesize": 123456789, "filesize_approx": 999},
    {"format_id": "399", "ext": "mp4", "height": 1080, "fps": 30, "vcodec": "av01.0.08M.08", "acodec": "none"},
    {"format_id": "616", "format_note": "Premium", "ext": "mp4", "height": 1080, "fps": 30,
     "vcodec": "vp09.00.40.08", "acodec": "none", "filesize_approx": 2147483648},
    {"format_id": "617", "format_note": "Premium", "ext": "mp4", "height": 1080, "fps": 30,
     "vcodec": "vp09.00.40.08", "acodec": "none", "filesize_approx": 2147483648},
    {"format_id": "96", "ext": "mp4", "height": 1080, "fps": 30, "vcodec": "avc1.640028", "acodec": "mp4a.40.2"},
    {"format_id": "701", "ext": "mp4", "height": 2160, "fps": 60, "vcodec": "av01.0.13M.10.0.110.09.16.09.0",
     "acodec": "none", "filesize": 1342177280}
  ],
  "thumbnail": "https://i.ytimg.com/vi/aqz-KE-bpKQ/maxresdefault.jpg",
  "subtitles": {"de": [{"ext": "vtt"}], "en-GB": [{"ext": "vtt"}], "en": [{"ext": "vtt"}]},
  "automatic_captions": {"fr": [{"ext": "vtt"}]}
})json";

TEST_F(FormatsFromJSON, YouTubeAnswerGivesOneLinePerDistinctItagBestFirst)
{
    const TParsed parsed = Parse(QStringLiteral("www.youtube.com"), QString::fromUtf8(YouTubeAnswer));

    // The answer's title has blanks at both ends, and the parser trims them.
    EXPECT_EQ(parsed.title, QStringLiteral("Big Buck Bunny 60fps 4K"));
    // The storyboard and the "-drc" audio are dropped by the per-site rules, which take the thumbnail.
    EXPECT_EQ(parsed.thumbnail, QStringLiteral("https://i.ytimg.com/vi/aqz-KE-bpKQ/maxresdefault.jpg"));
    // Both "en-GB" and "en" give "English" only once, and the automatic caption "fr" gives no
    // entry.
    EXPECT_EQ(parsed.subtitles, QStringLiteral("German\r\nEnglish"));
    // Every line, the last one included, ends in CRLF.
    ASSERT_TRUE(parsed.formats.endsWith(CRLF));

    // Comparing squeezed lines keeps the expectations free of column padding, which is checked
    // separately in ItagLinesKeepTheirColumnWidths.
    const QStringList lines = QString::fromStdString(SqueezedLines(parsed.formats)).split(u'\n');
    const QStringList expected = {
        QStringLiteral("2160p mp4 60fps (av1 hbr) 1.25 GB|701"),
        QStringLiteral("1080p mp4 30fps (h264) 117.74 MB|137"),
        QStringLiteral("1080p mp4 30fps (av1)|399"),
        // 617 looks exactly like 616 in the quality box: the first one stays.
        QStringLiteral("1080p mp4 30fps (vp9 hbr) 2.00 GB|616"),
        QStringLiteral("1080p hls 30fps 3d (h264 v&&a)|96"),
        QStringLiteral("720p60 webm 60fps hdr (vp9) 43.56 MB|334"),
        QStringLiteral("360p mp4 30fps (h264 v&&a) 9.42 MB|18"),
        QStringLiteral("128k m4a audio (mp4a) 3.30 MB|140"),
        QStringLiteral("48k mp4 audio (mp4a)|233"),
    };
    // The answer has twelve elements. sb0 and 251-drc give no line and 617 folds into 616, which
    // leaves nine. The count is checked apart from the contents because equal labels may come in
    // any order.
    EXPECT_EQ(lines.size(), expected.size()) << Lines(lines);
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Equal labels may come in any order; the order between labels is fixed.
    const QStringList rawLines = parsed.formats.split(CRLF, Qt::SkipEmptyParts);
    // The keys must not rise from one line to the next, so the best resolution comes first and
    // audio comes last. The raw padded lines are used because FormatLineSortKey reads the label at
    // the very start of the line.
    for (qsizetype i = 1; i < rawLines.size(); ++i)
        EXPECT_GE(FormatLineSortKey(rawLines[i - 1]), FormatLineSortKey(rawLines[i])) << i;
}

TEST_F(FormatsFromJSON, ItagLinesKeepTheirColumnWidths)
{
    const TParsed parsed = Parse(QStringLiteral("youtube.com"), QString::fromUtf8(YouTubeAnswer));
    // The columns are 16, 10, 26 and 16 characters wide, so the bar of every itag line sits at
    // offset 68.
    const QString line137
        = QStringLiteral("1080p               mp4           30fps (h264)                117.74 MB        |137");
    const QString line140 = PadFormatColumn(QStringLiteral("128k"), 16) + PadFormatColumn(QStringLiteral("m4a"), 10)
        + PadFormatColumn(QStringLiteral("audio (mp4a)"), 26) + PadFormatColumn(QStringLiteral("3.30 MB"), 16)
        + QStringLiteral("|140");
    // A format without a size still pads its size column, here from a single blank, so the bar
    // stays at offset 68.
    const QString line399 = PadFormatColumn(QStringLiteral("1080p"), 16) + PadFormatColumn(QStringLiteral("mp4"), 10)
        + PadFormatColumn(QStringLiteral("30fps (av1)"), 26) + PadFormatColumn(QStringLiteral(" "), 16)
        + QStringLiteral("|399");
    const QStringList lines = parsed.formats.split(CRLF, Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(line137));
    EXPECT_TRUE(lines.contains(line140));
    EXPECT_TRUE(lines.contains(line399));
}

TEST_F(FormatsFromJSON, ItagElementsLeaveTheThumbnailAlone)
{
    const QString json = QStringLiteral(R"({"title": "t", "thumbnail": "https://new/x.jpg", "formats": [
        {"format_id": "18", "ext": "mp4", "height": 360, "fps": 30, "vcodec": "avc1.42001E", "acodec": "mp4a.40.2"}]})");
    TParsed before;
    before.thumbnail = QStringLiteral("http://i.ytimg.com/vi/x/default.jpg");
    // An element that the itag rules handle does not touch the thumbnail, even though the answer
    // holds a new one.
    EXPECT_EQ(Parse(QStringLiteral("www.youtube.com"), json, before).thumbnail, before.thumbnail);
    // Any element that reaches the per-site rules sets it, even from a missing key.
    EXPECT_EQ(Parse(QStringLiteral("vimeo.com"), json, before).thumbnail, QStringLiteral("https://new/x.jpg"));
    // The id "http-1" goes to the per-site rules, and the absent thumbnail key replaces the old
    // value with an empty one.
    const QString noThumbnail = QStringLiteral(R"({"title": "t", "formats": [{"format_id": "http-1"}]})");
    EXPECT_EQ(Parse(QStringLiteral("vimeo.com"), noThumbnail, before).thumbnail, QString());
}

TEST_F(FormatsFromJSON, SiteFormatsFollowTheSiteRules)
{
    struct TCase {
        const char* host;
        const char* format;
        const char* line; // squeezed; empty when the element gives no line
    };
    // Each case is one element of a usable document. The host chooses which id prefixes are
    // dropped, such as "hls-", "dash-", "cache-", "sb" or "-drc". "v&&a" appears when the element
    // names an audio codec or a sample rate, and "video" appears when the codec is "none" or the
    // element gives no audio information. Sizes use 1024 steps, so 1536.4 bytes give "1.5 KB", and
    // a size of 0 shows nothing.
    const TCase cases[] = {
        { "vimeo.com", R"("format_id": "hls-fastly_skyfire-1080p", "height": 1080, "ext": "mp4")", "" },
        { "www.vimeo.com", R"("format_id": "hls-akfire-http-720p", "height": 720, "ext": "mp4")", "" },
        { "vimeo.com", R"("format_id": "dash-akfire_interconnect-1080p", "height": 1080, "ext": "mp4")", "" },
        { "vimeo.com", R"("format_id": "http-1080p", "height": 1080, "fps": 25, "ext": "mp4",
              "vcodec": "avc1.640028", "acodec": "none", "filesize": 45678901)",
            "1080p mp4 25fps (h264) 43.56 MB|http-1080p" },
        { "vimeo.com", R"("format_id": "dash-quic_sep-audio-high", "abr": 190, "acodec": "mp4a.40.2", "ext": "m4a")",
            "190k m4a audio (mp4a)|dash-quic_sep-audio-high" },
        { "vimeo.com", R"("format_id": "Original", "height": 2160, "ext": "mov", "acodec": "aac")",
            "2160p mov v&&a|Original" },
        { "dailymotion.com", R"("format_id": "hls-380", "height": 240, "ext": "mp4")", "" },
        { "dailymotion.com", R"("format_id": "http-720-0", "height": 720, "ext": "mp4", "asr": 44100)",
            "720p mp4 v&&a|http-720-0" },
        { "vk.com", R"("format_id": "cache-720", "height": 720, "ext": "mp4")", "" },
        { "vk.com", R"("format_id": "HLS-480", "height": 480, "ext": "mp4")", "" },
        { "vk.com", R"("format_id": "url720", "height": 720, "ext": "mp4")", "720p mp4 video|url720" },
        { "pornhub.com", R"("format_id": "hls-720p", "height": 720, "ext": "mp4")", "" },
        { "facebook.com", R"("format_id": "dash_sd_src", "height": 360, "ext": "mp4")", "" },
        { "www.facebook.com", R"("format_id": "DASH_hd", "height": 720, "ext": "mp4")", "" },
        { "facebook.com", R"("format_id": "hd", "height": 720, "ext": "mp4", "acodec": "mp4a.40.2")",
            "720p mp4 v&&a|hd" },
        { "www.youtube.com", R"("format_id": "sb2", "height": 45, "ext": "mhtml")", "" },
        { "youtu.be", R"("format_id": "140-drc", "abr": 129.5, "ext": "m4a")", "" },
        { "www.youtube.com", R"("format_id": "html5-x", "height": 360, "ext": "mp4")", "360p mp4 video|html5-x" },
        // no height, no bitrate, no usable resolution: only an mp4 gets a line, named by its id,
        // and it is audio when the tool says there is no picture
        { "example.com", R"("format_id": "download", "ext": "webm", "resolution": "audio only")", "" },
        { "example.com", R"("format_id": "download", "ext": "mp4", "resolution": "audio only")",
            "download mp4 audio|download" },
        { "127.0.0.1", R"("format_id": "aud-English", "ext": "mp4", "vcodec": "none", "acodec": "mp4a.40.2")",
            "aud-English mp4 audio (mp4a)|aud-English" },
        { "127.0.0.1", R"("format_id": "clip", "ext": "mp4", "vcodec": "avc1.42c01e")", "clip mp4 video (h264)|clip" },
        { "example.com", R"("format_id": "", "ext": "mp4")", "" },
        { "example.com", R"("format_id": "sd", "ext": "mp4", "resolution": "480p")", "480p mp4 v&&a|sd" },
        { "example.com", R"("format_id": "a1", "tbr": 95.8, "ext": "m4a", "acodec": "none")", "95k m4a audio|a1" },
        { "example.com", R"("format_id": "a2", "abr": 0, "tbr": 0, "ext": "mp3", "resolution": "0p")", "" },
        { "example.com", R"("format_id": "a3", "tbr": -64.5, "ext": "mp4")", "a3 mp4 video|a3" },
        { "example.com", R"("format_id": "v1", "height": 540, "ext": "mp4", "acodec": "none", "asr": "none",
              "filesize_approx": 1536.4)",
            "540p mp4 video 1.5 KB|v1" },
        // a numeric id of another site is kept as it was written, and is no itag above 600
        { "example.com", R"("format_id": "0720", "height": 720, "ext": "flv", "vcodec": "h264", "filesize": 0)",
            "720p flv video (h264)|0720" },
    };
    // The title "t" keeps the document usable, so an empty expected line means that element alone
    // was dropped.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.format);
        const QString json
            = QStringLiteral(R"({"title": "t", "formats": [{)") + QString::fromUtf8(c.format) + QStringLiteral("}]}");
        // When no line is produced, SqueezedLines gives an empty string, which matches the case's
        // "".
        EXPECT_EQ(SqueezedLines(Parse(QString::fromUtf8(c.host), json).formats), c.line);
    }
}

TEST_F(FormatsFromJSON, SiteLinesKeepTheirColumnWidths)
{
    // The format id "http-720p" on a host without its own rules takes the per-site path, not the
    // itag table.
    const QString json = QStringLiteral(R"({"title": "t", "formats": [{"format_id": "http-720p", "height": 720,
        "ext": "mp4", "acodec": "aac", "filesize": 45678901}]})");
    // Site lines use widths of 16, 10, 16 and 10, unlike the itag layout, and the whole list must
    // match byte for byte, final CRLF included.
    const QString line = PadFormatColumn(QStringLiteral("720p"), 16) + PadFormatColumn(QStringLiteral("mp4"), 10)
        + PadFormatColumn(QStringLiteral("v&&a"), 16) + PadFormatColumn(QStringLiteral("43.56 MB"), 10)
        + QStringLiteral("|http-720p\r\n");
    EXPECT_EQ(Parse(QStringLiteral("example.com"), json).formats, line);
}

// The tool's answer for an HLS master of another site with an audio rendition: the video
// renditions are named by their bandwidth and have no sound, the audio one has neither height nor
// bitrate, and its name holds a "p".
const char HlsMasterAnswer[] = R"json({
  "id": "master", "title": "master", "extractor": "generic",
  "formats": [
    {"format_id": "aud-Spanish", "ext": "mp4", "protocol": "m3u8_native", "vcodec": "none", "acodec": null,
     "resolution": "audio only", "language": "es"},
    {"format_id": "300", "ext": "mp4", "protocol": "m3u8_native", "width": 426, "height": 240, "tbr": 300.0,
     "vcodec": "avc1.42c01e", "acodec": "none", "resolution": "426x240"},
    {"format_id": "1200", "ext": "mp4", "protocol": "m3u8_native", "width": 854, "height": 480, "tbr": 1200.0,
     "vcodec": "avc1.42c01e", "acodec": "none", "resolution": "854x480"}
  ]
})json";

TEST_F(FormatsFromJSON, AudioRenditionWithoutBitrateIsListedAsAudioBelowTheVideos)
{
    // The videos come first, higher first, by their height keys 100480 and 100240. The audio
    // rendition's label "aud-Spanish" gives key 0, so it comes last even though it holds a "p".
    EXPECT_EQ(SqueezedLines(Parse(QStringLiteral("127.0.0.1"), QString::fromUtf8(HlsMasterAnswer)).formats),
        "480p mp4 video (h264)|1200\n"
        "240p mp4 video (h264)|300\n"
        "aud-Spanish mp4 audio|aud-Spanish");
}

TEST_F(FormatsFromJSON, FractionsUseTheLocaleDecimalSeparator)
{
    struct TCase {
        QLocale locale;
        QString separator;
    };
    // Arabic and Persian have digits and a separator of their own; only the separator may show.
    const TCase cases[] = {
        { QLocale(QLocale::German, QLocale::Germany), QStringLiteral(",") },
        { QLocale(QLocale::Arabic, QLocale::Egypt), QStringLiteral("\u066b") },
        { QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("\u066b") },
    };
    // In German, 29.97 fps shows as "29,97fps" and 123456789 bytes as "117,74 MB". The tbr of
    // 1234.5 does not appear on a line that has a height.
    const QString siteJson = QStringLiteral(R"({"title": "t", "formats": [{"format_id": "hd", "height": 720,
        "fps": 29.97, "ext": "mp4", "vcodec": "avc1.4d401f", "acodec": "none", "tbr": 1234.5,
        "filesize": 123456789}, {"format_id": "a", "tbr": 95.8, "ext": "m4a"}]})");
    // The bitrate 48.687 shows as "48k" in every locale, so no separator appears and no other
    // digit shapes either.
    const QString youTubeJson = QStringLiteral(R"({"title": "t", "formats": [{"format_id": "233", "ext": "mp4",
        "acodec": "mp4a.40.5", "vcodec": "none", "tbr": 48.687, "abr": null}]})");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // SetUp set the C locale and TearDown restores the system one, so switching here affects
        // only this test.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(SqueezedLines(Parse(QStringLiteral("example.com"), siteJson).formats),
            QStringLiteral("720p mp4 29_97fps (h264) 117_74 MB|hd\n95k m4a audio|a")
                .replace(u'_', c.separator)
                .toStdString());
        EXPECT_EQ(
            SqueezedLines(Parse(QStringLiteral("www.youtube.com"), youTubeJson).formats), "48k mp4 audio (mp4a)|233");
    }
}

TEST_F(FormatsFromJSON, UnusableDocumentsKeepTheOldValues)
{
    TParsed before;
    before.subtitles = QStringLiteral("English");
    before.title = QStringLiteral("old title");
    before.thumbnail = QStringLiteral("http://old/thumbnail.jpg");
    before.formats = QStringLiteral("old|1\r\n");

    // Brackets nested 100000 deep, both at the root and as the formats value, must be rejected
    // like any other unusable document.
    const QString deep = QString(100000, u'[') + QString(100000, u']');
    const QString deepObject = QStringLiteral(R"({"title": "t", "formats": )") + deep + QStringLiteral("}");
    // The cases are an empty text, an error message, a root array, a missing title, missing
    // formats, unclosed brackets, text after a NUL, and two documents back to back.
    const QString cases[] = {
        QString(),
        QStringLiteral("ERROR: [youtube] xyz: Video unavailable"),
        QStringLiteral(R"(["title", "formats"])"),
        QStringLiteral(R"({"formats": []})"),
        QStringLiteral(R"({"title": "t"})"),
        QStringLiteral(R"({"title": "t", "formats": [{"format_id": "18"}])"),
        QStringLiteral(R"({"title": "t", "formats": [], "subtitles": {"en": [])"),
        deep,
        deepObject,
        QStringLiteral("{\"title\": \"t\", \"formats\": []}\u0000trailing"),
        QStringLiteral(R"({"title": "t", "formats": []} {"title": "second"})"),
    };
    for (const QString& json : cases) {
        SCOPED_TRACE(json.left(60).toStdString());
        const TParsed parsed = Parse(QStringLiteral("www.youtube.com"), json, before);
        // The format list is cleared even though it held "old|1", while the title, the thumbnail
        // and the subtitles keep their earlier values.
        EXPECT_EQ(parsed.formats, QString());
        EXPECT_EQ(parsed.title, before.title);
        EXPECT_EQ(parsed.thumbnail, before.thumbnail);
        EXPECT_EQ(parsed.subtitles, before.subtitles);
    }
}

TEST_F(FormatsFromJSON, OddShapesInsideAUsableDocumentAreSkipped)
{
    struct TCase {
        const char* json;
        const char* title;
        const char* subtitles;
        int lines;
    };
    // A subtitle value of any kind still names its language, but an unknown code such as "xx" is
    // dropped. A numeric title becomes its digits, a null title becomes empty, and an element
    // whose height is not a number still gives a line.
    const TCase cases[] = {
        // a formats value that is not a list gives no formats, but title and subtitles are read
        { R"({"title": 5, "formats": {"format_id": "18"}, "subtitles": {"en": []}})", "5", "English", 0 },
        { R"({"title": null, "formats": "18", "subtitles": []})", "", "", 0 },
        { R"({"title": "t", "formats": [null, 7, "18", [], {"format_id": "18", "height": 360},
              {"format_id": {"x": 1}, "height": 360}], "subtitles": {"xx": [], "en": 1, "de": null}})",
            "t", "English\r\nGerman", 1 },
        { R"({"title": "t", "formats": [{"format_id": "18", "ext": "mp4", "height": "tall", "fps": [30], "vcodec": {},
              "filesize": -5, "filesize_approx": "big"}]})",
            "t", "", 1 },
        // ids and texts that would break a line or its separator never reach the list
        { R"({"title": "t", "formats": [{"format_id": "a|b", "height": 360, "ext": "mp4"},
              {"format_id": "x", "height": 360, "ext": "mp|4"}, {"format_id": "c\r\nd", "height": 720,
              "ext": "mp4"}, {"format_id": "ok", "height": 240, "ext": "mp4"}]})",
            "t", "", 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.json);
        TParsed before;
        // Every case ends with an empty or new subtitle list, even when the document has no
        // subtitles key, which shows that a usable document always replaces the old "old".
        before.subtitles = QStringLiteral("old");
        const TParsed parsed = Parse(QStringLiteral("example.com"), QString::fromUtf8(c.json), before);
        EXPECT_EQ(parsed.title, QString::fromUtf8(c.title));
        EXPECT_EQ(parsed.subtitles, QString::fromUtf8(c.subtitles));
        // Each line ends in exactly one CRLF, so counting them counts lines, and an id or
        // extension holding CRLF would add to the count.
        EXPECT_EQ(parsed.formats.count(CRLF), c.lines) << parsed.formats.toStdString();
        // A bar inside an id or extension would give two bars on one line, which is why such
        // elements are dropped.
        for (const QString& line : parsed.formats.split(CRLF, Qt::SkipEmptyParts))
            EXPECT_EQ(line.count(u'|'), 1) << line.toStdString();
    }
}

// The tool may be cut off in the middle of its answer.
TEST_F(FormatsFromJSON, EveryCutOffAnswerIsRejectedWhole)
{
    const QString answer = QString::fromUtf8(YouTubeAnswer);
    TParsed before;
    before.title = QStringLiteral("old");
    // Every prefix of the answer, from empty up to one character short, is invalid JSON. ASSERT
    // stops at the first length that slips through and reports it.
    for (qsizetype length = 0; length < answer.size(); ++length) {
        const TParsed parsed = Parse(QStringLiteral("www.youtube.com"), answer.left(length), before);
        ASSERT_EQ(parsed.formats, QString()) << length;
        ASSERT_EQ(parsed.title, QStringLiteral("old")) << length;
    }
}

TEST_F(FormatsFromJSON, JSONFieldTextByValueKind)
{
    struct TCase {
        const char* key;
        const char* text;
    };
    // Strings come back unescaped. Integers, even the 64-bit unsigned maximum, keep their digits.
    // 30.0 gives "30". null, booleans, objects, arrays and missing keys give an empty text, and
    // for a repeated key the first value wins.
    const TCase cases[] = {
        { "s", "Grüße \"quoted\"" },
        { "i", "1080" },
        { "neg", "-42" },
        { "big", "18446744073709551615" },
        { "whole", "30" },
        { "frac", "29.97" },
        { "small", "0.125" },
        { "null", "" },
        { "t", "" },
        { "f", "" },
        { "o", "" },
        { "a", "" },
        { "missing", "" },
        { "dup", "first" },
    };
    // The parser is reused for notAnObject only after the last use of root, because reparsing with
    // the same simdjson parser invalidates elements from its earlier parse.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser
                  .parse(std::string_view(R"({"s": "Gr\u00fc\u00dfe \"quoted\"", "i": 1080, "neg": -42,
            "big": 18446744073709551615, "whole": 30.0, "frac": 29.97, "small": 0.125, "null": null, "t": true,
            "f": false, "o": {"s": "x"}, "a": [1], "dup": "first", "dup": "second"})"))
                  .get(root),
        simdjson::SUCCESS);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetJSONFieldText(root, c.key), QString::fromUtf8(c.text));
    }
    simdjson::dom::element notAnObject;
    ASSERT_EQ(parser.parse(std::string_view("[1, 2]")).get(notAnObject), simdjson::SUCCESS);
    // A root that is not an object gives an empty text rather than an array element.
    EXPECT_EQ(GetJSONFieldText(notAnObject, "0"), QString());
}

TEST(CompareFormatLines, OrdersVideoByHeightAndRateThenAudioByBitrate)
{
    struct TCase {
        const char* line;
        qint64 key;
    };
    // The key of a video label is 100000 + height + the fps digits that follow the "p", as in
    // 100000 + 2160 + 60 = 102220. An audio "Nk" label gives N. Any other label, a height out of
    // range or a leading blank gives 0. An fps out of range is dropped, so "1080p99999999999"
    // still gives 101080.
    const TCase cases[] = {
        { "2160p60             webm|315", 100000 + 2160 + 60 },
        { "1080p60 mp4|299", 100000 + 1080 + 60 },
        { "1080p   mp4|137", 100000 + 1080 },
        { "720p mp4|22", 100000 + 720 },
        // a label that is no resolution ranks with the rest, below every video
        { "hd-p mp4|hd", 0 },
        { "aud-Spanish mp4 audio|aud-Spanish", 0 },
        { "99999999999p mp4|x", 0 },
        { "1080p99999999999 mp4|x", 101080 },
        { "160k webm|251", 160 },
        { "48k mp4|233", 48 },
        { "xk m4a|a", 0 },
        { "download mp4|download", 0 },
        { " 720p leading blank|x", 0 },
        { "", 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FormatLineSortKey(QString::fromUtf8(c.line)), c.key);
    }
    // A negative result means the first line sorts first: 101140 is above 101080.
    EXPECT_LT(CompareFormatLines(QStringLiteral("1080p60 mp4|299"), QStringLiteral("1080p mp4|137")), 0);
    // The audio key 160 is below the video key 100144, so every video outranks any audio.
    EXPECT_GT(CompareFormatLines(QStringLiteral("160k webm|251"), QStringLiteral("144p mp4|160")), 0);
    // Equal keys compare as 0, whatever the extension or id.
    EXPECT_EQ(CompareFormatLines(QStringLiteral("720p mp4|22"), QStringLiteral("720p webm|247")), 0);
}

// A list item with its working folder in a temporary directory and its own options.
class InformationRequest : public FormatsFromJSON {
protected:
    void SetUp() override
    {
        // Runs first, so the C locale is in place before any parsing.
        FormatsFromJSON::SetUp();
        ASSERT_TRUE(Dir.isValid());
        // The trailing slash matters because every file name below is formed by appending to this
        // path.
        AppDataDir = Dir.path() + u'/';
        // The output temp/12.ytd and the command file temp/12f.cmd go into this folder.
        ASSERT_TRUE(QDir().mkpath(AppDataDir + QStringLiteral("temp")));
        // Installed before the item is created, and uninstalled in TearDown only after the item is
        // gone.
        InstallProgramOptions(&Options);
        // The 12 gives the names of the item's temporary files, as ArgsFileName's neighbours
        // OutFileName and CommandFileName show.
        Item = std::make_unique<TDownloadFileData>(12, 0, nullptr, AppDataDir);
        Item->SetURL(QStringLiteral("https://example.com/watch/clip"));
    }

    void TearDown() override
    {
        Item.reset();
        InstallProgramOptions(nullptr);
        FormatsFromJSON::TearDown();
    }

    // A stand-in for the tool that records its arguments, then prints the file "answer" and,
    // when asked, keeps running.
    void UseFakeTool(const QByteArray& answer, bool keepRunning = false)
    {
        WriteFile(AppDataDir + QStringLiteral("answer"), answer);
        const QString script = AppDataDir + QStringLiteral("fake-yt-dlp");
        // printf '%s\n' "$@" writes each argument on its own line to "args", and cat prints the
        // answer. "exec sleep 60" replaces the shell, so the process under the recorded pid keeps
        // running.
        WriteFile(script,
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + ArgsFileName().toUtf8() + "'\ncat '" + AppDataDir.toUtf8()
                + "answer'\n" + (keepRunning ? "exec sleep 60\n" : ""));
        // The script runs through its "#!/bin/sh" line, which needs the owner's execute bit.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Item->ytDlFileName = script;
    }

    void Start()
    {
        // The handler checks that it is handed this item and counts calls, so tests can tell a
        // call at once from one made during a poll.
        Item->InitiateGetFormats([this](TDownloadFileData* item) {
            EXPECT_EQ(item, Item.get());
            ++HandlerCalls;
        });
    }

    // Waits, without polling the item, until the tool has ended.
    void WaitForToolEnd()
    {
        // While the tool runs, YTDLConsoleHandle holds its process id, and the tests expect 0 once
        // a request is over.
        const qint64 pid = Item->YTDLConsoleHandle;
        ASSERT_GT(pid, 0);
        // Polling the process rather than the item keeps CheckShellExecuteByTimer calls, and so
        // handler calls, under the test's control.
        ASSERT_TRUE(test::WaitUntil([pid] { return !IsProcessRunning(pid); }));
    }

    QString ArgsFileName() const { return AppDataDir + QStringLiteral("args"); }
    QString OutFileName() const { return AppDataDir + QStringLiteral("temp/12.ytd"); }
    QString CommandFileName() const { return AppDataDir + QStringLiteral("temp/12f.cmd"); }

    // ASSERT inside a helper only leaves the helper. The failure is recorded, but the calling test
    // goes on.
    static void WriteFile(const QString& fileName, const QByteArray& bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray ReadFile(const QString& fileName)
    {
        QFile file(fileName);
        // A missing file reads as empty, which the argument test treats as no arguments.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    QString AppDataDir;
    TMyProgramOptions Options { nullptr };
    std::unique_ptr<TDownloadFileData> Item;
    // Counts handler calls, and tests reset it to 0 before each case that expects exactly one.
    int HandlerCalls = 0;
};

// The title carries blanks to be trimmed, and the first format has a size so that its line shows
// 43.56 MB.
const QByteArray SiteAnswer = R"({"title": " A clip ", "thumbnail": "https://example.com/clip.jpg",
    "formats": [{"format_id": "http-720p", "height": 720, "ext": "mp4", "acodec": "aac", "filesize": 45678901},
                {"format_id": "http-360p", "height": 360, "ext": "mp4", "acodec": "aac"}],
    "subtitles": {"en": [{"ext": "vtt", "url": "https://example.com/en.vtt"}]}})";

TEST_F(InformationRequest, AnswerIsParsedOnceTheToolHasEnded)
{
    UseFakeTool(SiteAnswer);
    Start();
    // The tool runs on its own, so the handler is not called inside Start.
    EXPECT_EQ(HandlerCalls, 0);
    WaitForToolEnd();

    // The first poll after the tool ends returns true, calls the handler once, fills the outputs
    // and removes both temporary files.
    EXPECT_TRUE(Item->CheckShellExecuteByTimer());
    EXPECT_EQ(HandlerCalls, 1);
    EXPECT_EQ(Item->HaveError, 0);
    EXPECT_EQ(Item->YTDLConsoleHandle, 0);
    EXPECT_EQ(Item->Title, QStringLiteral("A clip"));
    EXPECT_EQ(Item->ThumbnailURL, QStringLiteral("https://example.com/clip.jpg"));
    EXPECT_EQ(Item->SubtitleList, QStringLiteral("English"));
    EXPECT_EQ(SqueezedLines(Item->FormatsList), "720p mp4 v&&a 43.56 MB|http-720p\n360p mp4 v&&a|http-360p");
    EXPECT_FALSE(QFile::exists(OutFileName()));
    EXPECT_FALSE(QFile::exists(CommandFileName()));

    // After completion, a further poll returns false and does not call the handler again.
    EXPECT_FALSE(Item->CheckShellExecuteByTimer());
    EXPECT_EQ(HandlerCalls, 1);
}

TEST_F(InformationRequest, KnownFormatsAreReportedWithoutAsking)
{
    UseFakeTool(SiteAnswer);
    // A non-empty format list makes Start report at once, without running the script, as the
    // absent args file shows.
    Item->FormatsList = QStringLiteral("720p    mp4    v&&a   |hd\r\n");
    Start();
    EXPECT_EQ(HandlerCalls, 1);
    EXPECT_EQ(Item->YTDLConsoleHandle, 0);
    EXPECT_FALSE(QFile::exists(ArgsFileName()));
}

TEST_F(InformationRequest, MissingToolIsReportedAtOnce)
{
    // The three cases are a missing path, a name found nowhere on the search path, and a folder
    // instead of a program. In each, the handler is called during Start with
    // GetFormatsToolMissingError.
    const QString missingTools[] = { AppDataDir + QStringLiteral("no-such-yt-dlp"),
        QStringLiteral("clipwell-no-such-tool-on-path"), AppDataDir + QStringLiteral("temp") };
    for (const QString& tool : missingTools) {
        SCOPED_TRACE(tool.toStdString());
        HandlerCalls = 0;
        Item->ytDlFileName = tool;
        Start();
        EXPECT_EQ(HandlerCalls, 1);
        EXPECT_EQ(Item->HaveError, GetFormatsToolMissingError);
        EXPECT_EQ(Item->YTDLConsoleHandle, 0);
        EXPECT_FALSE(Item->CheckShellExecuteByTimer());
        EXPECT_EQ(HandlerCalls, 1);
    }
}

TEST_F(InformationRequest, AddressReachesTheToolAsOneArgumentAfterTheSwitches)
{
    const QString marker = AppDataDir + QStringLiteral("ran");
    // The address holds quotes, command substitutions, backticks, control characters and percent
    // forms, as well as a non-ASCII letter that must survive as UTF-8.
    const QString hostile = QStringLiteral("-x https://example.com/a'b\"c $(touch '") + marker
        + QStringLiteral("') `touch '") + marker + QStringLiteral("'`;&| %PATH% %%1 ü");
    Item->SetURL(hostile);
    Options.UseProxy = true;
    Options.ProxyType = ptSOCKS5;
    Options.ProxyServer = QStringLiteral("127.0.0.1");
    Options.ProxyPort = 1080;
    UseFakeTool(SiteAnswer);
    Start();
    WaitForToolEnd();

    const QStringList args = QString::fromUtf8(ReadFile(ArgsFileName())).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(Lines(args),
        Lines({ QStringLiteral("--proxy"), QStringLiteral("socks5://127.0.0.1:1080"), QStringLiteral("--skip-download"),
            QStringLiteral("--dump-json"), QStringLiteral("--encoding"), QStringLiteral("utf-8"),
            QStringLiteral("--all-subs"), QStringLiteral("--"), hostile }));
    // The marker exists only if one of the substitutions in the address was run.
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(Item->CheckShellExecuteByTimer());
}

TEST_F(InformationRequest, ToolThatEndsWithoutAnAnswerFailsAtTheNextPoll)
{
    // Answers of up to 50 bytes, empty included, count as no answer. The next test starts at 51.
    const QByteArray cases[] = { QByteArray(49, 'x'), QByteArray(50, 'x'), QByteArray() };
    for (const QByteArray& answer : cases) {
        SCOPED_TRACE(answer.size());
        HandlerCalls = 0;
        UseFakeTool(answer);
        Start();
        WaitForToolEnd();
        // The failure is reported at the first poll after the end: the poll returns false, calls
        // the handler once, sets GetFormatsNoAnswerError and leaves the format list empty.
        EXPECT_FALSE(Item->CheckShellExecuteByTimer());
        EXPECT_EQ(HandlerCalls, 1);
        EXPECT_EQ(Item->HaveError, GetFormatsNoAnswerError);
        EXPECT_EQ(Item->YTDLConsoleHandle, 0);
        EXPECT_EQ(Item->FormatsList, QString());
        EXPECT_FALSE(Item->CheckShellExecuteByTimer());
        EXPECT_EQ(HandlerCalls, 1);
    }
}

TEST_F(InformationRequest, RunningToolTimesOutAtTheFortiethPoll)
{
    // a full answer still being written does not count while the tool runs
    for (const QByteArray& answer : { QByteArray(), SiteAnswer }) {
        SCOPED_TRACE(answer.size());
        HandlerCalls = 0;
        UseFakeTool(answer, true);
        Start();
        const qint64 pid = Item->YTDLConsoleHandle;
        ASSERT_GT(pid, 0);
        // Waits until the output file holds the whole answer, so the polls below see a complete
        // answer while the tool still runs.
        ASSERT_TRUE(test::WaitUntil([&] { return QFile(OutFileName()).size() >= answer.size(); }));
        // The first GetFormatsMaxPolls - 1 polls return false without calling the handler. The
        // next poll times the request out.
        for (int poll = 1; poll < GetFormatsMaxPolls; ++poll)
            ASSERT_FALSE(Item->CheckShellExecuteByTimer()) << poll;
        EXPECT_EQ(HandlerCalls, 0);
        EXPECT_FALSE(Item->CheckShellExecuteByTimer());
        EXPECT_EQ(HandlerCalls, 1);
        EXPECT_EQ(Item->HaveError, GetFormatsTimeOutError);
        EXPECT_EQ(Item->YTDLConsoleHandle, 0);
        EXPECT_EQ(Item->FormatsList, QString());
        // nobody waits for the answer any more, so the tool does not run on
        EXPECT_TRUE(test::WaitUntil([pid] { return !IsProcessGroupRunning(pid); }));
    }
}

TEST_F(InformationRequest, ShortAnswerIsReportedButNotParsed)
{
    const QByteArray cases[] = { QByteArray(51, 'x'), QByteArray(200, 'x'),
        // 201 bytes, but only 200 characters
        QByteArray(198, 'x') + "\xc3\xbc" + "x" };
    for (const QByteArray& answer : cases) {
        SCOPED_TRACE(answer.size());
        HandlerCalls = 0;
        Item->FormatsList = QStringLiteral("kept");
        UseFakeTool(answer);
        Start();
        WaitForToolEnd();
        EXPECT_FALSE(Item->CheckShellExecuteByTimer());
        EXPECT_EQ(HandlerCalls, 1);
        // Answers from 51 to 200 characters are reported without an error. The format list keeps
        // "kept", and the output file is left in place.
        EXPECT_EQ(Item->HaveError, 0);
        EXPECT_EQ(Item->YTDLConsoleHandle, 0);
        EXPECT_EQ(Item->FormatsList, QStringLiteral("kept"));
        EXPECT_TRUE(QFile::exists(OutFileName()));
    }
}

TEST_F(InformationRequest, ANewRequestStartsFresh)
{
    UseFakeTool(QByteArray(30, 'x'));
    Start();
    WaitForToolEnd();
    Item->CheckShellExecuteByTimer();
    // The first request ends with a 30-byte answer, which counts as no answer.
    ASSERT_EQ(Item->HaveError, GetFormatsNoAnswerError);

    UseFakeTool(SiteAnswer);
    Start();
    // Start clears the earlier error and LocalTimerTag before the new tool has ended.
    EXPECT_EQ(Item->HaveError, 0);
    EXPECT_EQ(Item->LocalTimerTag, 0);
    WaitForToolEnd();
    EXPECT_TRUE(Item->CheckShellExecuteByTimer());
    // The two formats of SiteAnswer replace the failed state.
    EXPECT_EQ(Item->FormatsList.count(CRLF), 2);
}

TEST_F(InformationRequest, HandlerMayFreeTheItem)
{
    UseFakeTool(SiteAnswer);
    // The handler destroys the item from inside CheckShellExecuteByTimer.
    Item->InitiateGetFormats([this](TDownloadFileData*) {
        Item.reset();
        ++HandlerCalls;
    });
    WaitForToolEnd();
    // The call goes through Item before the handler resets it, and it must still return true after
    // its object is gone.
    EXPECT_TRUE(Item->CheckShellExecuteByTimer());
    EXPECT_EQ(HandlerCalls, 1);
    EXPECT_EQ(Item, nullptr);
}

TEST_F(InformationRequest, FreeingTheItemEndsItsRunningRequest)
{
    UseFakeTool(SiteAnswer, true);
    Start();
    const qint64 pid = Item->YTDLConsoleHandle;
    ASSERT_GT(pid, 0);
    // Destroying the item while the script sleeps must end the tool's process group without
    // calling the handler.
    Item.reset();
    EXPECT_TRUE(test::WaitUntil([pid] { return !IsProcessGroupRunning(pid); }));
    EXPECT_EQ(HandlerCalls, 0);
}

TEST_F(InformationRequest, StoredOptionsFollowTheLastChoiceOrTheDesiredFormat)
{
    Options.UseLastUserFormat = true;
    Options.LastUserITag = 137;
    Options.LastUserITagA = 140;
    Options.LastUserFormatID = QStringLiteral("http-720p");
    Options.LastUserExt = QStringLiteral("mp4");
    Options.LastUserRes = QStringLiteral("1080p");
    Options.LastUserFps = 30;
    Options.LastUserHDR = QStringLiteral("hdr");
    Options.LastUserSubtitle = QStringLiteral("English");
    Options.LastUserCodec = QStringLiteral("h264");
    Item->StoreCurrentOptionsForGetFormatStr();
    // The snapshot has ten fields, each followed by "|": a last-choice flag of 1, the two itags,
    // the format id, the extension, the resolution, the fps, HDR, the subtitle and the codec.
    EXPECT_EQ(Item->StoredOptionsForGetFormat, QStringLiteral("1|137|140|http-720p|mp4|1080p|30|hdr|English|h264|"));

    Options.UseLastUserFormat = false;
    Options.DesiredExt = QStringLiteral("webm");
    Options.DesiredResolution = QStringLiteral("720p");
    Options.DesiredFps = 60;
    Options.DesiredHDR = QString();
    Options.DesiredSubtitle = QStringLiteral("German");
    Options.DesiredCodec = QStringLiteral("vp9");
    Item->StoreCurrentOptionsForGetFormatStr();
    // Without the last choice, the flag, both itags and the format id are written as 0, followed
    // by the desired values. The empty HDR leaves an empty field.
    EXPECT_EQ(Item->StoredOptionsForGetFormat, QStringLiteral("0|0|0|0|webm|720p|60||German|vp9|"));
}

TEST_F(InformationRequest, StoredNumbersComeBackAsTheDownloadTakesTheOptions)
{
    // The frame rates and the audio format are unsigned options; the download takes them as the
    // same 32 bits in a signed number, and so must a snapshot of them.
    for (const std::uint32_t value : { 0u, 2147483647u, 2147483648u, 4294967295u }) {
        SCOPED_TRACE(value);
        // 2147483648 becomes -2147483648 and 4294967295 becomes -1.
        const int asTaken = static_cast<int>(value);
        for (const bool lastChoice : { true, false }) {
            Options.UseLastUserFormat = lastChoice;
            Options.LastUserITagA = value;
            Options.LastUserFps = value;
            Options.DesiredFps = value;
            Item->StoreCurrentOptionsForGetFormatStr();
            int itag = -7, itagA = -7, fps = -7;
            QString formatId, ext, res, hdr, subtitle, codec;
            EXPECT_EQ(Item->GetStoredOptionsForGetFormat(itag, itagA, formatId, ext, res, fps, hdr, subtitle, codec),
                lastChoice);
            // Without the last choice, the snapshot holds 0 for the audio itag, and
            // GetStoredOptionsForGetFormat returns false but still fills the outputs.
            EXPECT_EQ(itagA, lastChoice ? asTaken : 0);
            EXPECT_EQ(fps, asTaken);
        }
    }
    // snapshots written before, and numbers out of 32 bits
    struct TCase {
        const char* stored;
        int itag, itagA, fps;
    };
    // 3000000000 reads as 3000000000 - 4294967296 = -1294967296, and 4294967295 reads as -1.
    // Values outside 32 bits, such as 4294967296 and -2147483649, give 0, and an fps of
    // 99999999999 falls back to 25.
    const TCase cases[] = {
        { "1|-5|3000000000|x|mp4|1080p|4294967295||||", -5, -1294967296, -1 },
        { "1|-2147483648|0|x|mp4|1080p|30||||", std::numeric_limits<int>::min(), 0, 30 },
        { "1|4294967296|-2147483649|x|mp4|1080p|99999999999||||", 0, 0, 25 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        Item->StoredOptionsForGetFormat = QString::fromUtf8(c.stored);
        int itag = -7, itagA = -7, fps = -7;
        QString formatId, ext, res, hdr, subtitle, codec;
        Item->GetStoredOptionsForGetFormat(itag, itagA, formatId, ext, res, fps, hdr, subtitle, codec);
        EXPECT_EQ(itag, c.itag);
        EXPECT_EQ(itagA, c.itagA);
        EXPECT_EQ(fps, c.fps);
    }
}

TEST_F(InformationRequest, StoredOptionsAreReadFieldByField)
{
    struct TCase {
        const char* stored;
        bool result;
        int itag, itagA;
        const char *formatId, *ext, *res;
        int fps;
        const char *hdr, *subtitle, *codec;
    };
    // "-" stands for an output left as it was
    const TCase cases[] = {
        { "1|137|140|http-720p|mp4|1080p|30|hdr|English|h264|", true, 137, 140, "http-720p", "mp4", "1080p", 30, "hdr",
            "English", "h264" },
        { "0|0|0|0|mp4|1080|0|no|English|h264|", false, 0, 0, "0", "mp4", "1080", 0, "no", "English", "h264" },
        { "1|x|y|id|mp4|720p|z|||vp9|", true, 0, 0, "id", "mp4", "720p", 25, "", "", "vp9" },
        { "1|137|140|id|mp4|720p|30|hdr|English|vp9", true, 137, 140, "id", "mp4", "720p", 30, "hdr", "English", "" },
        { "1|137|", false, 137, -7, "-", "-", "-", -1, "-", "-", "-" },
        { "1|137|140|id|mp4|720p|30|hdr", false, 137, 140, "id", "mp4", "720p", 30, "-", "-", "-" },
        { "x|137|140|id|mp4|720p|30|hdr|English|vp9|", false, -7, -7, "-", "-", "-", -1, "-", "-", "-" },
        { "", false, -7, -7, "-", "-", "-", -1, "-", "-", "-" },
        { "no separator", false, -7, -7, "-", "-", "-", -1, "-", "-", "-" },
    };
    // "-" marks an output the call must leave at its "unset" start value.
    const auto expected = [](const char* text) {
        return QString::fromUtf8(text) == QLatin1String("-") ? QStringLiteral("unset") : QString::fromUtf8(text);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        Item->StoredOptionsForGetFormat = QString::fromUtf8(c.stored);
        // The -7 and "unset" start values show which outputs a call wrote. fps ends at -1 even
        // when reading stops before its field.
        int itag = -7, itagA = -7, fps = -7;
        QString formatId = QStringLiteral("unset"), ext = formatId, res = formatId, hdr = formatId, subtitle = formatId,
                codec = formatId;
        EXPECT_EQ(
            Item->GetStoredOptionsForGetFormat(itag, itagA, formatId, ext, res, fps, hdr, subtitle, codec), c.result);
        EXPECT_EQ(itag, c.itag);
        EXPECT_EQ(itagA, c.itagA);
        EXPECT_EQ(formatId, expected(c.formatId));
        EXPECT_EQ(ext, expected(c.ext));
        EXPECT_EQ(res, expected(c.res));
        EXPECT_EQ(fps, c.fps);
        EXPECT_EQ(hdr, expected(c.hdr));
        EXPECT_EQ(subtitle, expected(c.subtitle));
        EXPECT_EQ(codec, expected(c.codec));
    }
}

} // namespace
