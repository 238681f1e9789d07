// The format list is built on the UI thread right after the tool answers, so it must stay well
// below one timer tick even for the largest answers the tool gives for a YouTube video.

#include "tool/MediaInfo.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <string>

namespace {

// Appends "&p<seed mod 97>=…<seed × 7919>" pieces, raising seed by one each time, until the string
// holds at least length characters; the last piece may carry it past length. Seed 3, for instance,
// adds "&p3=AOq0QJ8wRQIhAKx3N5mYvQ7Lw23757".
std::string LongURL(int seed, std::size_t length)
{
    std::string url = "https://rr3---sn-4g5e6nz7.googlevideo.com/videoplayback?expire=1700000000&ei=";
    for (; url.size() < length; ++seed) {
        url += "&p";
        url += std::to_string(seed % 97);
        url += "=AOq0QJ8wRQIhAKx3N5mYvQ7Lw";
        url += std::to_string(seed * 7919);
    }
    return url;
}

std::string FormatObject(int index)
{
    // Itags from the table (video, audio, HDR, av01, high bitrate), ids outside it, storyboards
    // and "-drc" audio, in the proportions of a real answer.
    static const int itags[] = { 18, 22, 133, 134, 135, 136, 137, 160, 242, 243, 244, 247, 248, 271, 278, 313, 298, 299,
        302, 303, 308, 315, 330, 331, 332, 333, 334, 335, 336, 337, 394, 395, 396, 397, 398, 399, 400, 401, 139, 140,
        249, 250, 251, 602, 603, 604, 605, 606, 609, 614, 616, 617, 694, 695, 696, 697, 698, 699, 700, 701 };
    static const char* codecs[] = { "avc1.640028", "vp09.00.40.08", "av01.0.08M.08", "vp09.02.51.10.01.09.16.09.00" };
    // index mod 10 picks the kind of entry: 0 is a storyboard with no codecs, 1 is an audio "-drc"
    // entry, and the rest take an itag in turn from the table.
    const int kind = index % 10;
    std::string id;
    int height = 0;
    std::string vcodec = codecs[index % 4];
    std::string acodec = "none";
    if (kind == 0) {
        id = "sb" + std::to_string(index % 4);
        vcodec = "none";
    } else if (kind == 1) {
        // itags[38] to itags[42] are 139, 140, 249, 250 and 251, so index 1 gives "140-drc".
        id = std::to_string(itags[38 + index % 5]) + "-drc";
        vcodec = "none";
        acodec = "opus";
    } else {
        const int itag = itags[index % (sizeof itags / sizeof itags[0])];
        id = std::to_string(itag);
        // The audio itags are 139 to 141 and 249 to 251. Any other id is video, with a height of
        // 144 doubled index mod 5 times, so index 2 gives itag 133 at 576 lines.
        if (itag >= 139 && itag <= 251 && (itag <= 141 || itag >= 249)) {
            vcodec = "none";
            acodec = itag <= 141 ? "mp4a.40.2" : "opus";
        } else {
            height = 144 << (index % 5);
        }
    }
    // Values vary with index: filesize is null on every third index, fps, height and width are set
    // only for video, and width is height × 16 / 9, so 576 gives 1024. ext is webm for opus or for
    // a codec starting with 'v', and mp4 otherwise.
    std::string json = "{\"asr\":" + std::string(acodec == "none" ? "null" : "48000")
        + ",\"filesize\":" + (index % 3 ? std::to_string(1000000 + index * 123457) : std::string("null"))
        + ",\"format_id\":\"" + id + "\",\"format_note\":\"" + std::to_string(height) + "p\",\"source_preference\":-1,"
        + "\"fps\":" + (height ? std::string(index % 2 ? "30" : "29.97") : std::string("null")) + ",\"audio_channels\":"
        + (acodec == "none" ? "null" : "2") + ",\"height\":" + (height ? std::to_string(height) : std::string("null"))
        + ",\"quality\":" + std::to_string(index % 12) + ",\"has_drm\":false,\"tbr\":" + std::to_string(100 + index)
        + "." + std::to_string(index % 1000) + ",\"filesize_approx\":" + std::to_string(2000000 + index * 98765) + "."
        + std::to_string(index % 10) + ",\"url\":\"" + LongURL(index, 1100)
        + "\",\"width\":" + (height ? std::to_string(height * 16 / 9) : "null")
        + ",\"language\":null,\"language_preference\":-1,\"preference\":null,\"ext\":\""
        + (acodec == "opus" || vcodec[0] == 'v' ? "webm" : "mp4") + "\",\"vcodec\":\"" + vcodec + "\",\"acodec\":\""
        + acodec + "\",\"dynamic_range\":\"SDR\",\"container\":\"mp4_dash\",\"downloader_options\":"
        + "{\"http_chunk_size\":10485760},\"protocol\":\"https\",\"resolution\":\""
        + (height ? std::to_string(height * 16 / 9) + "x" + std::to_string(height) : "audio only")
        + "\",\"aspect_ratio\":1.78,\"http_headers\":{\"User-Agent\":\"Mozilla/5.0 (X11; Linux x86_64) "
        + "AppleWebKit/537.36\",\"Accept\":\"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\","
        + "\"Accept-Language\":\"en-us,en;q=0.5\",\"Sec-Fetch-Mode\":\"navigate\"},\"video_ext\":\"mp4\","
        + "\"audio_ext\":\"none\",\"vbr\":null,\"abr\":" + (acodec == "none" ? "null" : "129.477") + ",\"format\":\""
        + id + " - some description\"}";
    return json;
}

// Six caption tracks for one language, one per extension, each with a long timedtext URL holding a
// 120-character signature.
std::string CaptionTracks(const std::string& language)
{
    std::string tracks = "[";
    const char* exts[] = { "json3", "srv1", "srv2", "srv3", "ttml", "vtt" };
    for (int i = 0; i < 6; ++i) {
        if (i)
            tracks += ',';
        tracks += "{\"ext\":\"" + std::string(exts[i])
            + "\",\"url\":\"https://www.youtube.com/api/timedtext?v=dQw4w9WgXcQ"
            + "&ei=abc&caps=asr&opi=112496729&xoaf=5&hl=en&ip=0.0.0.0&ipbits=0&expire=1700000000&sparams=ip%2Cipbits"
            + "%2Cexpire%2Cv%2Cei%2Ccaps%2Copi%2Cxoaf&signature=" + std::string(120, 'A') + "&key=yt8&kind=asr&lang="
            + language + "&fmt=" + exts[i] + "\",\"name\":\"" + language + " (auto-generated)\"}";
    }
    return tracks + "]";
}

// Builds the whole answer: formatCount formats, ten fixed subtitle languages, then automatic
// captions for made-up languages l0, l1 and so on until the text reaches targetBytes, then a
// 4000-character description. Every piece is ASCII, so characters and bytes agree.
QString YouTubeAnswer(int formatCount, std::size_t targetBytes)
{
    std::string json = "{\"id\":\"dQw4w9WgXcQ\",\"title\":\"  A long video title with some words in it  \","
                       "\"formats\":[";
    for (int i = 0; i < formatCount; ++i) {
        if (i)
            json += ',';
        json += FormatObject(i);
    }
    json += "],\"thumbnail\":\"https://i.ytimg.com/vi/dQw4w9WgXcQ/maxresdefault.jpg\",\"subtitles\":{";
    const char* subtitleCodes[] = { "en", "de", "fr", "es", "en-GB", "pt-BR", "ja", "ko", "ru", "it" };
    // Writes "language":[tracks], with a leading comma for every entry but the first of an object.
    const auto appendTrack = [&json](bool first, const std::string& language) {
        json += first ? "\"" : ",\"";
        json += language;
        json += "\":";
        json += CaptionTracks(language);
    };
    for (int i = 0; i < 10; ++i)
        appendTrack(i == 0, subtitleCodes[i]);
    json += "},\"automatic_captions\":{";
    // The size is checked before each append, so the answer overshoots targetBytes by at most one
    // language's tracks plus the closing tail.
    for (int i = 0; json.size() < targetBytes; ++i)
        appendTrack(i == 0, std::string("l").append(std::to_string(i)));
    json += "},\"description\":\"" + std::string(4000, 'd') + "\",\"duration\":212}";
    return QString::fromStdString(json);
}

void BM_GetFormatsFromJSON_YouTube(benchmark::State& state)
{
    // 150 formats in about 1.5 MB. The output strings are reused across passes, and the counters
    // read the results of the last pass.
    const QString answer = YouTubeAnswer(150, 1500000);
    QString subtitles, title, thumbnail, formats;
    for (auto _ : state) {
        GetFormatsFromJSON(QStringLiteral("www.youtube.com"), answer, subtitles, title, thumbnail, formats);
        benchmark::DoNotOptimize(formats);
    }
    state.counters["bytes"] = double(answer.toUtf8().size());
    // Counts the CR LF pairs in the format list, that is, its lines.
    state.counters["lines"] = double(formats.count(QStringLiteral("\r\n")));
}
BENCHMARK(BM_GetFormatsFromJSON_YouTube)->Unit(benchmark::kMillisecond);

} // namespace

// No Qt application object is created here, unlike in the mains built on RunBenchmarks.
BENCHMARK_MAIN();
