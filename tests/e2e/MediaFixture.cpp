/*
 * Builds the test media once per test program with ffmpeg in a temporary folder, serves it through
 * one unthrottled and one rate-limited local HTTP server, and writes the playlists, subtitles,
 * HTML page and RSS feed that point at them. Get creates the single fixture on first use, and a
 * gtest global environment releases it at the end of the run. The constructor works in order:
 * folder, environment variables, media, servers, feed. Any failure stores its text in Error and
 * returns, leaving the later steps undone. FilePath, Url and SlowUrl map a name to the media
 * folder or to either server's address.
 */
#include "MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace test {

namespace {

// Every generated clip, tone and subtitle track lasts this long.
constexpr int DurationSec = 4;
constexpr int FfmpegTimeoutMs = 120000;

// A function-local static, so the pointer exists before any test calls Get and can be reset by
// Release.
std::unique_ptr<TMediaFixture>& Instance()
{
    static std::unique_ptr<TMediaFixture> instance;
    return instance;
}

// The servers must end while the Qt application still exists, so they go before main returns.
class TMediaEnvironment : public testing::Environment {
public:
    // Runs after all tests, before the Qt application is destroyed.
    void TearDown() override { TMediaFixture::Release(); }
};

// Registered during static initialisation, and gtest takes ownership of the environment object.
[[maybe_unused]] testing::Environment* const MediaEnvironment
    = testing::AddGlobalTestEnvironment(new TMediaEnvironment);

// Runs ffmpeg in folder with stdin off, errors only and overwriting allowed. It fails on a
// timeout, a crash or a nonzero exit, and then puts ffmpeg's merged output into error.
bool RunFfmpeg(const QString& folder, const QStringList& arguments, QString& error)
{
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(folder);
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-nostdin", "-v", "error", "-y" } + arguments);
    if (!ffmpeg.waitForFinished(FfmpegTimeoutMs) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        error = "ffmpeg " + arguments.join(' ') + " failed: " + ffmpeg.errorString() + " "
            + QString::fromUtf8(ffmpeg.readAll());
        // Kills ffmpeg and waits for it, so a timed-out run does not outlive the fixture.
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        return false;
    }
    return true;
}

bool WriteText(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QStringList TestPattern(int width, int height)
{
    return { "-f", "lavfi", "-i",
        QString("testsrc=size=%1x%2:rate=15:duration=%3").arg(width).arg(height).arg(DurationSec) };
}

QStringList Tone() { return { "-f", "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(DurationSec) }; }

// A keyframe every 15 frames is one per second at the pattern's frame rate, matching the
// one-second HLS segments below.
const QStringList Video { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "15" };
const QStringList Audio { "-c:a", "aac", "-b:a", "32k" };

QStringList HlsOutput(const QString& name)
{
    // Segments are numbered name_000.ts, name_001.ts and so on, beside name.m3u8.
    return { "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_segment_filename", name + "_%03d.ts",
        name + ".m3u8" };
}

QByteArray MasterPlaylist()
{
    // The master playlist names one audio group and one English subtitle group, which every video
    // rendition below refers to.
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n"
                      "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,"
                      "AUTOSELECT=YES,URI=\"audio.m3u8\"\n"
                      "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=NO,"
                      "AUTOSELECT=YES,URI=\"sub_en.m3u8\"\n";
    for (const TRendition& rendition : media::Renditions) {
        text += QString("#EXT-X-STREAM-INF:BANDWIDTH=%1,RESOLUTION=%2x%3,CODECS=\"avc1.42c01e,mp4a.40.2\","
                        "AUDIO=\"aud\",SUBTITLES=\"subs\"\nv%3.m3u8\n")
                    .arg(rendition.Bandwidth)
                    .arg(rendition.Height * 16 / 9 / 2 * 2)
                    .arg(rendition.Height)
                    .toUtf8();
    }
    return text;
}

const QByteArray Subtitles = "WEBVTT\n\n00:00:00.000 --> 00:00:02.000\nHello from the test\n\n"
                             "00:00:02.000 --> 00:00:04.000\nSecond line\n";

// One 4-second subtitle segment covers the whole clip.
const QByteArray SubtitlePlaylist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                    "#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:4.0,\nsub_en.vtt\n#EXT-X-ENDLIST\n";

const QByteArray PlaylistPage = "<!DOCTYPE html>\n<html><head><title>Test videos</title></head><body>\n"
                                "<video src=\"direct.mp4\"></video>\n<video src=\"second.mp4\"></video>\n"
                                "<video src=\"third.mp4\"></video>\n</body></html>\n";

}

TMediaFixture& TMediaFixture::Get()
{
    std::unique_ptr<TMediaFixture>& instance = Instance();
    // The first call builds the media and starts the servers. Later calls reuse them, even when
    // Error is set.
    if (!instance)
        instance.reset(new TMediaFixture());
    return *instance;
}

void TMediaFixture::Release() { Instance().reset(); }

TMediaFixture::TMediaFixture()
    : Folder(std::make_unique<QTemporaryDir>())
{
    if (!Folder->isValid()) {
        Error = "no temporary folder";
        return;
    }
    // yt-dlp's cache and configuration stay in the test's folder, and nothing goes through a proxy.
    const QString home = Folder->filePath("home");
    QDir().mkpath(home + "/cache");
    QDir().mkpath(home + "/config");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/cache"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/config"));
    for (const char* name : { "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY" })
        qunsetenv(name);
    qputenv("no_proxy", "127.0.0.1,localhost");

    if (!MakeMedia())
        return;
    // Both servers serve the media folder. The second one is limited to media::SlowRate, so
    // downloads take long enough to be watched.
    Fast = std::make_unique<TTestHttpServer>(TTestHttpServer::TOptions { FilePath(QString()), 0, false });
    Slow = std::make_unique<TTestHttpServer>(TTestHttpServer::TOptions { FilePath(QString()), media::SlowRate, false });
    if (!Fast->IsRunning() || !Slow->IsRunning()) {
        Error = "the media servers did not start: " + Fast->Error() + " " + Slow->Error();
        return;
    }
    if (!WriteFeed())
        Error = "the feed could not be written";
}

QString TMediaFixture::FilePath(const QString& name) const { return Folder->filePath("media/" + name); }

// Copies the MP4 under a new name only once. A name that already exists counts as success, so
// several tests can ask for the same name.
bool TMediaFixture::ServeDirectMp4As(const QString& name) const
{
    const QString copy = FilePath(name);
    return QFileInfo::exists(copy) || QFile::copy(FilePath(media::DirectMp4), copy);
}

QString TMediaFixture::Url(const QString& name) const { return Fast->Url("/" + name); }

QString TMediaFixture::SlowUrl(const QString& name) const { return Slow->Url("/" + name); }

bool TMediaFixture::MakeMedia()
{
    const QString folder = FilePath(QString());
    if (!QDir().mkpath(folder)) {
        Error = "no media folder";
        return false;
    }
    // faststart puts the index first, so that a partly downloaded file is still a valid start.
    if (!RunFfmpeg(folder,
            TestPattern(426, 240) + Tone() + Video + Audio
                + QStringList { "-shortest", "-movflags", "+faststart", media::DirectMp4 },
            Error))
        return false;
    // Each rendition is a video-only HLS stream. The audio comes from its own stream, so the tool
    // has to merge the two.
    for (const TRendition& rendition : media::Renditions) {
        const QString name = QString("v%1").arg(rendition.Height);
        if (!RunFfmpeg(folder,
                TestPattern(rendition.Height * 16 / 9 / 2 * 2, rendition.Height) + Video + HlsOutput(name), Error))
            return false;
    }
    if (!RunFfmpeg(folder, Tone() + Audio + HlsOutput("audio"), Error))
        return false;
    const QString direct = FilePath(media::DirectMp4);
    // second.mp4 and third.mp4 are byte copies of the direct MP4, used by the HTML page and the
    // feed.
    if (!QFile::copy(direct, FilePath("second.mp4")) || !QFile::copy(direct, FilePath("third.mp4"))
        || !WriteText(FilePath(media::Master), MasterPlaylist()) || !WriteText(FilePath("sub_en.vtt"), Subtitles)
        || !WriteText(FilePath("sub_en.m3u8"), SubtitlePlaylist)
        || !WriteText(FilePath(media::PlaylistPage), PlaylistPage)) {
        Error = "the media files could not be written";
        return false;
    }
    return true;
}

bool TMediaFixture::WriteFeed()
{
    // The channel link and every item's link and enclosure point at the unthrottled server.
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
                      "<title>Test feed</title><link>"
        + Url(QString()).toUtf8() + "</link><description>clips</description>\n";
    const char* clips[][2]
        = { { "First clip", "direct.mp4" }, { "Second clip", "second.mp4" }, { "Third clip", "third.mp4" } };
    for (const auto& clip : clips) {
        const QByteArray address = Url(clip[1]).toUtf8();
        // Each item's guid is the clip's file name.
        feed += QByteArray("<item><title>") + clip[0] + "</title><link>" + address + "</link><enclosure url=\""
            + address + "\" type=\"video/mp4\" length=\"1\"/><guid>" + clip[1] + "</guid></item>\n";
    }
    feed += "</channel></rss>\n";
    return WriteText(FilePath(media::PlaylistFeed), feed);
}

}
