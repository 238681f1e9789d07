#pragma once

#include "support/TestHttpServer.h"

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace test {

// One rendition of the HLS master playlist: video only, so that a download with sound must merge
// it with the audio rendition. yt-dlp names it by its bandwidth in kbit/s.
struct TRendition {
    int Height;
    int Bandwidth;
    const char* FormatID;
};

namespace media {
// A single MP4 file with video and audio (no height known to the tool).
inline constexpr char DirectMp4[] = "direct.mp4";
inline constexpr char DirectFormatID[] = "mp4";
// The HLS master: three video renditions, one audio rendition and English WebVTT subtitles.
inline constexpr char Master[] = "master.m3u8";
inline constexpr char MasterTitle[] = "master";
inline constexpr std::array<TRendition, 3> Renditions { { { 144, 150000, "150" }, { 240, 300000, "300" },
    { 360, 500000, "500" } } };
inline constexpr char AudioFormatID[] = "aud-English";
inline constexpr char SubtitleLanguage[] = "en";
// An HTML page with three <video> elements, which the tool lists as a playlist of three videos
// (ids "page-1" to "page-3", titles "Test videos (1)" ...), each a direct MP4 of this folder.
inline constexpr char PlaylistPage[] = "page.html";
inline constexpr int PlaylistPageEntries = 3;
// An RSS feed with the same three videos as enclosures; the tool lists them with their item titles.
inline constexpr char PlaylistFeed[] = "feed.rss";
// Bytes per second of the slow server: a download of the direct MP4 lasts several seconds.
inline constexpr qint64 SlowRate = 16384;
// How long a test waits for a run of the real tool over this media: generous, for a busy machine.
inline constexpr int ToolTimeoutMs = 120000;
}

// Tiny media made with ffmpeg once per test program and served on 127.0.0.1 by two servers over the
// same folder: one at full speed, one throttled so that progress can be watched.
class TMediaFixture {
public:
    // Made on first use and kept until the program ends; check Ready() before using it.
    static TMediaFixture& Get();

    bool Ready() const { return Error.isEmpty(); }
    QString Error;

    QString Url(const QString& name) const;
    QString SlowUrl(const QString& name) const;
    QString FilePath(const QString& name) const;
    // Serves the test video under another name as well, so that a test's downloads have output
    // files of their own; true once it is there.
    bool ServeDirectMp4As(const QString& name) const;

    // Ends the servers and removes the media; run once the tests are done.
    static void Release();

private:
    TMediaFixture();
    bool MakeMedia();
    bool WriteFeed();

    std::unique_ptr<QTemporaryDir> Folder;
    std::unique_ptr<TTestHttpServer> Fast;
    std::unique_ptr<TTestHttpServer> Slow;
};

}
