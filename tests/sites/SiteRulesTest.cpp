/*
 * Tests how addresses are judged and split. It covers whether an address is supported and how it
 * divides into a video address and a playlist address for each site. It also covers the YouTube
 * checks, the three-character site short name, the host-and-path matcher IsSitePathURL, and
 * ApplyVideoIdRules, which picks a video ID, a thumbnail address and an image file name for a list
 * item. ExpectSplit serves the split tables, and VideoIdRulesTest keeps the three outputs between
 * calls so that tests can preset or clear them.
 */
#include "sites/SiteRules.h"
#include "sites/URL.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Classification {
    const char* address;
    const char* video;
    const char* playlist;
};

void ExpectSplit(const Classification& c)
{
    // Every split case must also count as supported.
    SCOPED_TRACE(c.address);
    const QString address = QString::fromUtf8(c.address);
    EXPECT_TRUE(IsSupportedURL(address));
    // Both outputs start as 'stale', so an expected empty string shows the function clears any
    // output it does not fill.
    QString video = QStringLiteral("stale");
    QString playlist = QStringLiteral("stale");
    GetVideoAndPlaylistURL(address, video, playlist);
    EXPECT_EQ(video, QString::fromUtf8(c.video));
    EXPECT_EQ(playlist, QString::fromUtf8(c.playlist));
}

TEST(GetVideoAndPlaylistURL, YouTubeAddresses)
{
    // Watch addresses keep only the v parameter and lose fragments. Short links, bare playlists
    // and embedded playlists are rebuilt on youtube.com without www, while a playlist next to a
    // video keeps the host as entered. Channel, user and handle addresses go whole to the
    // playlist; among handle tabs, videos, streams and shorts do, but community and an empty
    // handle give nothing.
    const Classification cases[] = {
        { "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://www.youtube.com/watch?feature=share&v=dQw4w9WgXcQ&t=10",
            "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "http://m.youtube.com/watch?v=dQw4w9WgXcQ#t=3", "http://m.youtube.com/watch?v=dQw4w9WgXcQ", "" },
        // short link: the canonical watch address and the playlist, both on the main domain
        { "https://youtu.be/dQw4w9WgXcQ", "https://youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://youtu.be/dQw4w9WgXcQ/extra", "https://youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://youtu.be/dQw4w9WgXcQ?list=PLabc123&t=5", "https://youtube.com/watch?v=dQw4w9WgXcQ",
            "https://youtube.com/playlist?list=PLabc123" },
        // a video inside a playlist gives both
        { "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PLxyz&index=3",
            "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "https://www.youtube.com/playlist?list=PLxyz" },
        { "https://www.youtube.com/playlist?list=PLxyz", "", "https://youtube.com/playlist?list=PLxyz" },
        // the viewer's watch-later list is only a playlist when asked for directly
        { "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=WL", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://www.youtube.com/playlist?list=WL", "", "https://youtube.com/playlist?list=WL" },
        { "https://www.youtube.com/user/SomeUser/videos", "", "https://www.youtube.com/user/SomeUser/videos" },
        { "https://www.youtube.com/channel/UCabcdef", "", "https://www.youtube.com/channel/UCabcdef" },
        // shorts, live videos and the embedded player name their video by the path
        { "https://www.youtube.com/shorts/dQw4w9WgXcQ", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://youtube.com/shorts/dQw4w9WgXcQ?feature=share", "https://youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://www.youtube.com/live/jfKfPfyJRdk?si=Ab12", "https://www.youtube.com/watch?v=jfKfPfyJRdk", "" },
        { "https://m.youtube.com/live/jfKfPfyJRdk/", "https://m.youtube.com/watch?v=jfKfPfyJRdk", "" },
        { "https://www.youtube.com/embed/dQw4w9WgXcQ?start=10", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://www.youtube.com/embed/dQw4w9WgXcQ?list=PLxyz", "https://www.youtube.com/watch?v=dQw4w9WgXcQ",
            "https://youtube.com/playlist?list=PLxyz" },
        { "https://www.youtube.com/embed/videoseries?list=PLxyz", "", "https://youtube.com/playlist?list=PLxyz" },
        { "https://www.youtube.com/shorts/", "", "" },
        { "https://www.youtube.com/@SomeHandle/shorts/dQw4w9WgXcQ", "", "" }, // only at the start of the path
        // a channel by its handle, and the tabs that list its videos
        { "https://www.youtube.com/@SomeHandle", "", "https://www.youtube.com/@SomeHandle" },
        { "https://www.youtube.com/@SomeHandle/", "", "https://www.youtube.com/@SomeHandle/" },
        { "https://www.youtube.com/@SomeHandle/videos", "", "https://www.youtube.com/@SomeHandle/videos" },
        { "https://m.youtube.com/@some.handle-1/streams?view=0", "",
            "https://m.youtube.com/@some.handle-1/streams?view=0" },
        { "https://www.youtube.com/@SomeHandle/shorts", "", "https://www.youtube.com/@SomeHandle/shorts" },
        { "https://www.youtube.com/@SomeHandle/community", "", "" },
        { "https://www.youtube.com/@/videos", "", "" },
        // the embedded player's "feature=player_detailpage" form stands for "v="
        { "https://www.youtube.com/watch?feature=player_detailpageAND=dQw4w9WgXcQ",
            "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "" },
        { "https://www.youtube.com/watch?FEATURE=PLAYER_DETAILPAGEand=dQw4w9WgXcQ&list=PLq",
            "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "https://www.youtube.com/playlist?list=PLq" },
    };
    for (const Classification& c : cases)
        ExpectSplit(c);
}

TEST(GetVideoAndPlaylistURL, DailymotionAddresses)
{
    const Classification cases[] = {
        { "https://www.dailymotion.com/video/x7tgad0", "https://www.dailymotion.com/video/x7tgad0", "" },
        // the playlist as entered, the video without its playlist parameter
        { "https://www.dailymotion.com/video/x7tgad0?playlist=x6hynp", "https://www.dailymotion.com/video/x7tgad0",
            "https://www.dailymotion.com/video/x7tgad0?playlist=x6hynp" },
        { "https://www.dailymotion.com/video/x7tgad0?start=5&playlist=x6hynp&x=1",
            "https://www.dailymotion.com/video/x7tgad0?start=5&x=1",
            "https://www.dailymotion.com/video/x7tgad0?start=5&playlist=x6hynp&x=1" },
        { "dailymotion.com/video/x7tgad0?playlist=x6hynp", "http://dailymotion.com/video/x7tgad0",
            "http://dailymotion.com/video/x7tgad0?playlist=x6hynp" },
        { "https://www.dailymotion.com/playlist/x6hynp", "", "https://www.dailymotion.com/playlist/x6hynp" },
        { "https://www.dailymotion.com/somechannel/videos", "", "https://www.dailymotion.com/somechannel/videos" },
    };
    for (const Classification& c : cases)
        ExpectSplit(c);
}

TEST(GetVideoAndPlaylistURL, PlaylistPathsOfOtherSites)
{
    // On each site, certain path prefixes mark a playlist, and they match only at the start of the
    // path; any other address on a known site is a video. On bandcamp only artist subdomains have
    // albums. An unknown address like localhost/abc comes back as the video, unchanged.
    const Classification cases[] = {
        { "https://vk.com/videos-12345", "", "https://vk.com/videos-12345" },
        { "https://vk.com/music/playlist/1_2", "", "https://vk.com/music/playlist/1_2" },
        { "https://vk.com/audios123", "", "https://vk.com/audios123" },
        { "https://vk.com/video-12345_456", "https://vk.com/video-12345_456", "" },
        { "https://www.facebook.com/pg/SomePage/videos/", "", "https://www.facebook.com/pg/SomePage/videos/" },
        { "https://www.facebook.com/watch/?v=1234567", "https://www.facebook.com/watch/?v=1234567", "" },
        { "https://vimeo.com/channels/staffpicks", "", "https://vimeo.com/channels/staffpicks" },
        { "https://vimeo.com/showcase/123", "", "https://vimeo.com/showcase/123" },
        { "https://vimeo.com/123456789", "https://vimeo.com/123456789", "" },
        { "https://vimeo.com/someone/channels/x", "https://vimeo.com/someone/channels/x", "" }, // not at the start
        { "https://soundcloud.com/artist/sets/album", "", "https://soundcloud.com/artist/sets/album" },
        { "https://soundcloud.com/artist/track", "https://soundcloud.com/artist/track", "" },
        { "https://artist.bandcamp.com/album/name", "", "https://artist.bandcamp.com/album/name" },
        { "https://artist.bandcamp.com/track/name", "https://artist.bandcamp.com/track/name", "" },
        { "https://bandcamp.com/album/name", "https://bandcamp.com/album/name", "" }, // artist subdomains only
        { "https://v.qq.com/vplus/abc", "", "https://v.qq.com/vplus/abc" },
        { "https://v.qq.com/x/cover/abc.html", "https://v.qq.com/x/cover/abc.html", "" },
        { "https://www.nicovideo.jp/mylist/123", "", "https://www.nicovideo.jp/mylist/123" },
        { "https://www.nicovideo.jp/ranking/genre/all", "", "https://www.nicovideo.jp/ranking/genre/all" },
        { "https://www.nicovideo.jp/watch/sm9", "https://www.nicovideo.jp/watch/sm9", "" },
        { "https://weibo.com/tv/show?id=1&type=channel", "", "https://weibo.com/tv/show?id=1&type=channel" },
        { "https://weibo.com/tv/show/1034:4700", "https://weibo.com/tv/show/1034:4700", "" },
        { "https://www.redtube.com/users/someone", "", "https://www.redtube.com/users/someone" },
        { "https://www.redtube.com/12345", "https://www.redtube.com/12345", "" },
        { "https://www.pornhub.com/model/someone", "", "https://www.pornhub.com/model/someone" },
        { "https://www.pornhub.com/view_video.php?viewkey=ph5f3a",
            "https://www.pornhub.com/view_video.php?viewkey=ph5f3a", "" },
        { "https://xhamster.com/channels/x", "", "https://xhamster.com/channels/x" },
        { "https://xhamster.com/videos/x-123", "https://xhamster.com/videos/x-123", "" },
        { "https://www.instagram.com/p/abc/", "https://www.instagram.com/p/abc/", "" },
        { "https://www.twitch.tv/videos/123", "https://www.twitch.tv/videos/123", "" },
        { "https://www.youporn.com/watch/123/", "https://www.youporn.com/watch/123/", "" },
        { "https://www.xvideos.com/video123/x", "https://www.xvideos.com/video123/x", "" },
        { "https://www.xnxx.com/video-abc/x", "https://www.xnxx.com/video-abc/x", "" },
        { "localhost/abc", "localhost/abc", "" }, // as passed in
    };
    for (const Classification& c : cases)
        ExpectSplit(c);
}

TEST(IsSupportedURL, AcceptsKnownSitesAndAnythingWithHostAndPath)
{
    // An address passes if it parses with both a host and a path, or if it begins with http and
    // contains a site from the table. A blank in the host stops parsing, so the 'bad host' cases
    // test the table alone: vk.com counts after a dot or after '//' but not after a single '/'.
    struct Case {
        const char* text;
        bool supported;
    } const cases[] = {
        { "localhost/abc", true },
        { "http://127.0.0.1:8080/media.mp4", true },
        { "hello world", false },
        { "localhost", false },
        { "", false },
        { "C:\\videos\\a.mp4", false },
        { "rtmp://www.youtube.com/live", false }, // the table needs "http"
        { "file:///home/user/a.mp4", false },
        // a host with a blank does not parse, so only the table lets these pass
        { "http://bad host/youtube.com", true },
        { "http://bad host/x.youtu.be", true },
        { "http://bad host/x.vk.com", true },
        { "http://bad host//vk.com", true },
        { "http://bad host/vk.com", false },
        { "http://bad host/x.bandcamp.com", true },
        { "http://bad host/bandcamp.com", false },
        { "http://bad host/v.qq.com", true },
        { "http://bad host/cdn.phncdn.com", true },
        { "http://bad host/example.com", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsSupportedURL(QString::fromUtf8(c.text)), c.supported);
    }
}

TEST(IsSupportedURL, TableAcceptsAddressesTooLongToParse)
{
    // 1500 characters of padding make the address too long to parse, so only the site table can
    // accept it.
    const QString padding(1500, QLatin1Char('x'));
    EXPECT_TRUE(IsSupportedURL(QStringLiteral("https://www.youtube.com/watch?v=abc&pad=") + padding));
    EXPECT_FALSE(IsSupportedURL(QStringLiteral("https://www.example.com/watch?v=abc&pad=") + padding));
}

TEST(IsYouTubeURL, NeedsHttpAndYouTubeDomain)
{
    // IsYouTubeURL needs an http scheme, in any letter case, together with a YouTube domain;
    // IsYouTubeHost only looks at the domain.
    struct Case {
        const char* text;
        bool url;
        bool host;
    } const cases[] = {
        { "https://www.youtube.com/watch?v=x", true, true },
        { "HTTPS://WWW.YOUTUBE.COM/x", true, true },
        { "https://youtu.be/x", true, true },
        { "youtube.com/watch?v=x", false, true },
        { "m.YouTube.com", false, true },
        { "youtu.be", false, true },
        { "https://vimeo.com/1", false, false },
        { "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsYouTubeURL(QString::fromUtf8(c.text)), c.url);
        EXPECT_EQ(IsYouTubeHost(QString::fromUtf8(c.text)), c.host);
    }
}

TEST(GetSiteShortName, DropsWwwAndFirstDotKeepsThreeCharacters)
{
    struct Case {
        const char* host;
        const char* expected;
    } const cases[] = {
        { "www.dailymotion.com", "dai" },
        { "dailymotion.com", "dai" },
        { "m.youtube.com", "myo" },
        { "WWW.youtube.com", "WWW" }, // only a lower-case "www." is dropped
        { "a.b.c", "ab." }, // only the first dot goes
        { "localhost", "loc" },
        { "ab", "ab" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(GetSiteShortName(QString::fromUtf8(c.host)), QString::fromUtf8(c.expected));
    }
}

TEST(IsSitePathURL, ModeSaysWhereThePathStands)
{
    const QString hosts = QStringLiteral("nomatch.org example.com");
    const QString paths = QStringLiteral("/zz/ /a/");
    const QString url = QStringLiteral("http://www.example.com/x/a/y");
    // As the cases show, a mode of 0 or more needs a listed path to begin at exactly that index,
    // while a negative mode accepts any index at least its magnitude, so -3 accepts index 3 and -4
    // does not.
    struct Case {
        int mode;
        bool expected;
    } const cases[] = {
        { 1, false },
        { 3, true }, // "/a/" begins at position 3 of "/x/a/y"
        { 4, false },
        { -1, true },
        { -2, true },
        { -3, true },
        { -4, false },
        { 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(IsSitePathURL(hosts, paths, url, c.mode), c.expected);
    }
    EXPECT_FALSE(IsSitePathURL(QStringLiteral("other.com"), paths, url, -1));
    EXPECT_FALSE(IsSitePathURL(QStringLiteral("Example.com"), paths, url, -1)); // case as written
    EXPECT_FALSE(IsSitePathURL(hosts, paths, QStringLiteral("hello world"), -1));
}

class VideoIdRulesTest : public ::testing::Test {
protected:
    // The address is parsed into a TURL, and both go with the item number to ApplyVideoIdRules,
    // which fills the three fields in place.
    void Apply(const QString& address, int itemID)
    {
        const TURL urlStruct(address);
        ApplyVideoIdRules(address, urlStruct, itemID, VideoID, ThumbnailURL, ImgVideoID);
    }

    QString VideoID;
    QString ThumbnailURL;
    QString ImgVideoID;
};

TEST_F(VideoIdRulesTest, SiteRules)
{
    // Item 25 is used for every case. When no site rule yields an ID of usable length, the ID
    // becomes 'id25' and the image name 'id25.jpg', yet a YouTube thumbnail is still built from a
    // short ID such as 'abc'. Dailymotion image names take the site short name 'dai' as a prefix.
    struct Case {
        const char* address;
        const char* videoID;
        const char* thumbnailURL;
        const char* imgVideoID;
    } const cases[] = {
        { "https://www.youtube.com/watch?feature=share&v=dQw4w9WgXcQ&t=5", "dQw4w9WgXcQ",
            "http://i.ytimg.com/vi/dQw4w9WgXcQ/default.jpg", "dQw4w9WgXcQ.jpg" },
        { "https://www.dailymotion.com/video/x7tgad0?playlist=x6hynp", "x7tgad0",
            "https://www.dailymotion.com/thumbnail/video/x7tgad0", "dai_x7tgad0.jpg" },
        { "https://dailymotion.com/video/x7tgad0/extra", "x7tgad0",
            "https://www.dailymotion.com/thumbnail/video/x7tgad0", "dai_x7tgad0.jpg" },
        { "https://www.pornhub.com/view_video.php?viewkey=ph5f3a1b2c", "ph5f3a1b2c", "", "ph5f3a1b2c.jpg" },
        { "https://www.youtube.com/shorts/dQw4w9WgXcQ?feature=share", "dQw4w9WgXcQ",
            "http://i.ytimg.com/vi/dQw4w9WgXcQ/default.jpg", "dQw4w9WgXcQ.jpg" },
        { "https://www.youtube.com/live/jfKfPfyJRdk", "jfKfPfyJRdk", "http://i.ytimg.com/vi/jfKfPfyJRdk/default.jpg",
            "jfKfPfyJRdk.jpg" },
        { "https://www.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ", "http://i.ytimg.com/vi/dQw4w9WgXcQ/default.jpg",
            "dQw4w9WgXcQ.jpg" },
        // no rule, or an id too short to be one: a list item names it after its ID
        { "https://vimeo.com/123456789", "id25", "", "id25.jpg" },
        { "https://www.dailymotion.com/video/?x=1", "id25", "", "id25.jpg" },
        { "https://www.youtube.com/watch?v=abc", "id25", "http://i.ytimg.com/vi/abc/default.jpg", "id25.jpg" },
        { "https://www.youtube.com/@SomeHandle/videos", "id25", "", "id25.jpg" },
        { "https://www.youtube.com/embed/videoseries?list=PLxyz", "id25", "", "id25.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The outputs are cleared for each case, because an ID already present would be kept.
        VideoID.clear();
        ThumbnailURL.clear();
        ImgVideoID.clear();
        Apply(QString::fromUtf8(c.address), 25);
        EXPECT_EQ(VideoID, QString::fromUtf8(c.videoID));
        EXPECT_EQ(ThumbnailURL, QString::fromUtf8(c.thumbnailURL));
        EXPECT_EQ(ImgVideoID, QString::fromUtf8(c.imgVideoID));
    }
}

TEST_F(VideoIdRulesTest, ItemOutsideTheListGetsRandomId)
{
    // Items 0 and 10 get 'rnd_', the short name 'exa' and up to eight digits, while item 11 gets
    // 'id11'.
    Apply(QStringLiteral("https://www.example.com/v/1"), 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^rnd_exa_\\d{1,8}$")).match(VideoID).hasMatch())
        << VideoID.toStdString();
    EXPECT_EQ(ImgVideoID, VideoID + QStringLiteral(".jpg"));

    VideoID.clear();
    Apply(QStringLiteral("https://www.example.com/v/1"), 10);
    EXPECT_TRUE(VideoID.startsWith(QStringLiteral("rnd_exa_")));
    VideoID.clear();
    Apply(QStringLiteral("https://www.example.com/v/1"), 11);
    EXPECT_EQ(VideoID, QStringLiteral("id11"));
}

TEST_F(VideoIdRulesTest, KeepsAnIdAlreadyKnown)
{
    // A preset ID that is long enough is kept, together with its image name and thumbnail.
    VideoID = QStringLiteral("stored01");
    ImgVideoID = QStringLiteral("stored01.jpg");
    ThumbnailURL = QStringLiteral("https://img.example/stored01.jpg");
    Apply(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), 25);
    EXPECT_EQ(VideoID, QStringLiteral("stored01"));
    EXPECT_EQ(ImgVideoID, QStringLiteral("stored01.jpg"));
    EXPECT_EQ(ThumbnailURL, QStringLiteral("https://img.example/stored01.jpg"));

    VideoID = QStringLiteral("abc"); // known but too short: still replaced
    Apply(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), 25);
    EXPECT_EQ(VideoID, QStringLiteral("id25"));
    EXPECT_EQ(ImgVideoID, QStringLiteral("id25.jpg"));
}

TEST_F(VideoIdRulesTest, IdsFromTheAddressMakeSafeFileNames)
{
    // IDs taken from an address may contain path separators, dots and characters that file names
    // cannot hold. Whatever the input, the image name must be non-empty and must contain none of
    // the characters checked below.
    const char* const addresses[] = {
        "https://www.youtube.com/watch?v=../../../.config/autostart/x",
        "https://www.youtube.com/watch?v=a\\b<c>d\"e|f*g:h?i",
        "https://www.pornhub.com/view_video.php?viewkey=../../x/y", "https://www.dailymotion.com/video/..\\..\\x<y>",
        "om\\w.dailymotion.com/video/x7tgad0", // the host's short name goes into the file name too
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        VideoID.clear();
        Apply(QString::fromUtf8(address), 25);
        EXPECT_FALSE(ImgVideoID.isEmpty());
        for (const QChar c : QStringLiteral("/\\<>\"|*:?"))
            EXPECT_FALSE(ImgVideoID.contains(c)) << ImgVideoID.toStdString();
    }
}

} // namespace
