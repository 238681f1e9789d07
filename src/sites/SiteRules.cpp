/*
 * Decides which addresses the program handles and how each splits into a video and a playlist. It
 * uses a substring list of known sites, YouTube parsing of watch, short-link, path and playlist
 * forms, and per-site path rules for other sites' playlist pages. Addresses are parsed through
 * TURL, whose Host and URI fields the rules test. ApplyVideoIdRules then derives a download item's
 * id and thumbnail address, trying YouTube, Dailymotion and Pornhub in turn and falling back to a
 * generated id.
 */
#include "sites/SiteRules.h"

#include "sites/URL.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// Searched for in the lower-cased address: the sites that pass without parsing.
const char* const AcceptedSites[] = {
    "youtube.com",
    "youtu.be",
    "facebook.com",
    "instagram.com",
    "vimeo.com",
    "dailymotion.com",
    "soundcloud.com",
    ".vk.com", // any subdomain
    "//vk.com", // the bare domain right after the scheme
    "twitch.tv",
    ".bandcamp.com", // artist subdomains only
    "nicovideo.jp",
    "v.qq.com",
    "weibo.com",
    "pornhub.com",
    "phncdn.com", // Pornhub's media delivery
    "youporn.com",
    "xhamster.com",
    "redtube.com",
    "xvideos.com",
    "xnxx.com",
};

// Hosts and Paths are blank-separated lists, and Mode is IsSitePathURL's position rule: 1 requires
// the path at the start of the URI, -1 allows it anywhere.
struct TPlaylistPathRule {
    const char* Hosts;
    const char* Paths;
    int Mode;
};

// Addresses of other sites that name a playlist, channel or album rather than one video.
const TPlaylistPathRule PlaylistPathRules[] = {
    { "vk.com", "/videos- /podcasts- /vkmusic /audios /music/", 1 },
    { "facebook.com", "/pg/", 1 },
    { "vimeo.com", "/channels/ /groups/ /showcase/ /staff/", 1 },
    { "soundcloud.com", "/sets/", -1 },
    { ".bandcamp.com", "/album/", 1 },
    { "v.qq.com", "/vplus/", 1 },
    { "nicovideo.jp", "/mylist/ /series/ /ranking", 1 },
    { "weibo.com", "type=channel", -1 },
    { "redtube.com", "/users/ /channels/", 1 },
    { "pornhub.com", "/users/ /channels/ /playlist/ /model/", 1 },
    { "xhamster.com", "/tags/ /channels/ /playlist/", 1 },
};

const QLatin1String PlaylistPathPrefix("/playlist?list=");

// YouTube addresses that name one video by its path rather than by "v=": shorts, live videos and
// the embedded player.
const char* const YouTubeVideoPaths[] = { "/shorts/", "/live/", "/embed/" };
// The embedded player's address of a playlist ("/embed/videoseries?list=..."), not of a video.
const QLatin1String EmbeddedPlaylistId("videoseries");

// The tabs of a channel named by its handle ("/@name") that list its videos; "" is the channel itself.
const char* const YouTubeHandleTabs[] = { "", "/videos", "/streams", "/shorts" };

// A substring test, so subdomains and any text holding the domain also match.
bool ContainsYouTubeDomain(const QString& lowerText)
{
    return lowerText.contains(QLatin1String(YouTubeDomain))
        || lowerText.contains(QLatin1String(YouTubeShortLinkDomain));
}

// The text after the first `marker` up to the next "&" (or the end).
QString ValueAfter(const QString& text, const QString& marker)
{
    const qsizetype pos = text.indexOf(marker);
    if (pos < 0)
        return QString();
    const QString rest = text.mid(pos + marker.size());
    const qsizetype amp = rest.indexOf(QLatin1Char('&'));
    // Example: "?v=ID&list=PL1&t=5" with marker "&list=" gives "PL1".
    return amp < 0 ? rest : rest.left(amp);
}

// The video id of a YouTube path such as "/shorts/ID?feature=share"; empty for any other path.
QString YouTubePathVideoId(const QString& uri)
{
    for (const char* path : YouTubeVideoPaths) {
        const QLatin1String prefix(path);
        if (!uri.startsWith(prefix))
            continue;
        const QString rest = uri.mid(prefix.size());
        // The id ends at the first '/', '?', '&' or '#'. The embedded playlist form yields
        // "videoseries", which is returned as empty so that no video is taken from it.
        const auto end
            = std::find_if(rest.begin(), rest.end(), [](QChar c) { return QStringView(u"/?&#").contains(c); });
        const QString id = rest.left(end - rest.begin());
        return id == EmbeddedPlaylistId ? QString() : id;
    }
    return QString();
}

// "/@name", "/@name/videos", "/@name/streams" or "/@name/shorts", with or without a query.
bool IsYouTubeHandleChannel(const QString& uri)
{
    if (!uri.startsWith(QLatin1String("/@")))
        return false;
    // Example: "/@name/videos/?x=1" loses its query, giving "/@name/videos/", then its trailing
    // slash, giving "/@name/videos", and splits into handle "name" and tab "/videos"; a deeper
    // path such as "/@name/videos/x" has an unknown tab.
    QString path = uri.section(QLatin1Char('?'), 0, 0);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype tabStart = path.indexOf(QLatin1Char('/'), 1);
    const QString handle = tabStart < 0 ? path.mid(2) : path.mid(2, tabStart - 2);
    const QString tab = tabStart < 0 ? QString() : path.mid(tabStart);
    return !handle.isEmpty()
        && std::any_of(std::begin(YouTubeHandleTabs), std::end(YouTubeHandleTabs),
            [&tab](const char* known) { return tab == QLatin1String(known); });
}

} // namespace

// Real site ids hold none of the characters replaced.
QString SafeIdText(const QString& id)
{
    QString result = id;
    for (QChar& c : result) {
        // Control characters below 0x20 and the nine listed characters each become one '_', so the
        // length never changes.
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

bool IsSupportedURL(const QString& url)
{
    const QString t = url.toLower();
    // Only text starting with "http" is checked against the site list; anything else, and any
    // unlisted site, is accepted only if TURL parses it to a host and a path.
    if (!t.isEmpty() && t.startsWith(QLatin1String("http"))) {
        for (const char* site : AcceptedSites) {
            if (t.contains(QLatin1String(site)))
                return true;
        }
    }
    return TURL(url).isDownloadURL;
}

bool IsYouTubeURL(const QString& url)
{
    const QString t = url.toLower();
    return !t.isEmpty() && t.startsWith(QLatin1String("http")) && ContainsYouTubeDomain(t);
}

bool IsYouTubeHost(const QString& host) { return ContainsYouTubeDomain(host.toLower()); }

QString GetSiteShortName(const QString& host)
{
    QString name = host;
    if (name.startsWith(QLatin1String("www.")))
        name.remove(0, 4);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.remove(dot, 1);
    return name.left(3);
}

bool IsSitePathURL(const QString& hostList, const QString& pathList, const QString& url, int mode)
{
    const TURL parsed(url);
    const QStringList hosts = hostList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList paths = pathList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& host : hosts) {
        if (!parsed.Host.contains(host))
            continue;
        for (const QString& path : paths) {
            // Example: URI "/sets/x" has "/sets/" at index 0, so position 1 and mode 1 match;
            // hosts match as substrings of the parsed Host.
            const qsizetype position = parsed.URI.indexOf(path) + 1; // 0 when absent
            if (mode > 0 && position == mode)
                return true;
            if (mode == -1 && position > 0)
                return true;
            // Example: mode -3 accepts a pattern starting at position 3 or later.
            if (mode < -1 && position >= -qsizetype(mode))
                return true;
        }
    }
    return false;
}

void GetVideoAndPlaylistURL(const QString& url, QString& VideoURL, QString& PlaylistURL)
{
    VideoURL = url;
    PlaylistURL.clear();

    QString u = url;
    // This turns that form into an ordinary "?v=" query before the id is read.
    u.replace(QLatin1String("?feature=player_detailpageAND="), QLatin1String("?v="), Qt::CaseInsensitive);

    if (IsYouTubeURL(u)) {
        TURL r(u);
        QString id;
        if (r.URI.contains(QLatin1String("v="))) {
            id = r.URI;
            // The id is cut after the first "&v=", then after any "?v=" still left, and ends at
            // the next '&'. Example: "/watch?feature=x&v=ID&t=5" gives "ID".
            qsizetype pos = id.indexOf(QLatin1String("&v="));
            if (pos >= 0)
                id.remove(0, pos + 3);
            pos = id.indexOf(QLatin1String("?v="));
            if (pos >= 0)
                id.remove(0, pos + 3);
            pos = id.indexOf(QLatin1Char('&'));
            if (pos >= 0)
                id.truncate(pos);
        } else if (r.Host == QLatin1String(YouTubeShortLinkDomain)) {
            // A youtu.be path is the id itself, e.g. "/ID?t=5" gives "ID". The host becomes
            // youtube.com so that the built watch and playlist addresses use the main site.
            id = r.URI.mid(1);
            qsizetype pos = id.indexOf(QLatin1Char('?'));
            if (pos >= 0)
                id.truncate(pos);
            pos = id.indexOf(QLatin1Char('/'));
            if (pos >= 1)
                id.truncate(pos);
            r.Host = QLatin1String(YouTubeDomain);
        } else {
            id = YouTubePathVideoId(r.URI);
        }
        // With no id, VideoURL is emptied, so a channel or playlist address gives only a playlist.
        VideoURL
            = id.isEmpty() ? QString() : r.Protocol + QLatin1String("://") + r.Host + QLatin1String("/watch?v=") + id;

        bool isPlaylist = false;
        if (r.URI.contains(QLatin1String("list="))) {
            // The watch-later list given after "&" belongs to the viewer, not to the video.
            if (r.URI.contains(QLatin1String("&list=")) && !r.URI.contains(QLatin1String("&list=WL"))) {
                // Example: "/watch?v=ID&list=PL1&index=2" becomes "/playlist?list=PL1" on the same
                // host.
                r.URI = PlaylistPathPrefix + ValueAfter(r.URI, QStringLiteral("&list="));
                isPlaylist = true;
            } else if (r.URI.contains(QLatin1String("?list="))) {
                // A list given as the first parameter also moves the host to youtube.com, which
                // matters for youtu.be links.
                r.URI = PlaylistPathPrefix + ValueAfter(r.URI, QStringLiteral("?list="));
                r.Host = QLatin1String(YouTubeDomain);
                isPlaylist = true;
            }
        }
        // User, channel and handle pages keep their URI and count as playlists. A watch-later list
        // after '&' sets no playlist here unless "?list=" is also present.
        if (isPlaylist || r.URI.contains(QLatin1String("/user/")) || r.URI.contains(QLatin1String("/channel/"))
            || IsYouTubeHandleChannel(r.URI))
            PlaylistURL = r.GetURLFromStruct();
        return;
    }

    // A non-YouTube, non-Dailymotion address that matches a path rule gives only a playlist; any
    // other keeps the whole address as the video.
    if (!u.contains(QLatin1String(DailymotionDomain))) {
        for (const TPlaylistPathRule& rule : PlaylistPathRules) {
            if (IsSitePathURL(QLatin1String(rule.Hosts), QLatin1String(rule.Paths), u, rule.Mode)) {
                PlaylistURL = u;
                VideoURL.clear();
                return;
            }
        }
        return;
    }

    TURL r(u);
    // A "playlist" parameter gives both: the original address becomes the playlist, and the
    // address without that parameter becomes the video.
    if (r.DeleteParamFromURI(QStringLiteral("playlist"))) {
        PlaylistURL = r.OriginURL;
        VideoURL = r.GetURLFromStruct();
    } else if (u.contains(QLatin1String("/playlist/")) || u.contains(QLatin1String("/videos"))) {
        PlaylistURL = r.OriginURL;
        VideoURL.clear();
    }
}

void ApplyVideoIdRules(const QString& newURL, const TURL& urlStruct, int itemID, QString& VideoID,
    QString& ThumbnailURL, QString& ImgVideoID)
{
    // A watch address names its video by "v="; shorts, live videos and the embedded player by their path.
    const bool watch = urlStruct.URI.contains(QLatin1String("v="));
    const QString youTubeId = watch ? urlStruct.GetParamValue(QStringLiteral("v")) : YouTubePathVideoId(urlStruct.URI);
    // A watch address qualifies even when its v value is empty; a path address qualifies only when
    // an id was found.
    if (VideoID.isEmpty() && IsYouTubeURL(newURL) && (watch || !youTubeId.isEmpty())) {
        VideoID = SafeIdText(youTubeId);
        ThumbnailURL = QLatin1String("http://") + QLatin1String(YouTubeImageHost) + QLatin1String("/vi/") + VideoID
            + QLatin1String("/default.jpg");
        ImgVideoID = VideoID + QLatin1String(".jpg");
    }

    if (VideoID.isEmpty() && urlStruct.Host.contains(QLatin1String(DailymotionDomain))
        && urlStruct.URI.contains(QLatin1String("/video/"))) {
        const QLatin1String marker("/video/");
        QString id = urlStruct.URI.mid(urlStruct.URI.indexOf(marker) + marker.size());
        qsizetype pos = id.indexOf(QLatin1Char('/'));
        if (pos >= 0)
            id.truncate(pos);
        pos = id.indexOf(QLatin1Char('?'));
        if (pos >= 0)
            id.truncate(pos);
        if (!id.isEmpty()) {
            VideoID = SafeIdText(id);
            ThumbnailURL = QLatin1String("https://www.") + QLatin1String(DailymotionDomain)
                + QLatin1String("/thumbnail/video/") + VideoID;
            ImgVideoID
                = SafeIdText(GetSiteShortName(urlStruct.Host)) + QLatin1Char('_') + VideoID + QLatin1String(".jpg");
        }
    }

    // Pornhub ids come from the viewkey parameter and set no ThumbnailURL.
    if (VideoID.isEmpty() && urlStruct.Host.contains(QLatin1String(PornhubDomain))) {
        const QString viewKey = urlStruct.GetParamValue(QStringLiteral("viewkey"));
        if (!viewKey.isEmpty()) {
            VideoID = SafeIdText(viewKey);
            ImgVideoID = VideoID + QLatin1String(".jpg");
        }
    }

    // This also replaces ids shorter than 5 characters from the rules above; any ThumbnailURL they
    // set is kept. The random number lies in 0..99999999.
    if (VideoID.size() < 5) {
        if (itemID <= 10)
            VideoID = SafeIdText(QLatin1String("rnd_") + GetSiteShortName(urlStruct.Host) + QLatin1Char('_')
                + QString::number(QRandomGenerator::global()->bounded(100000000)));
        else
            VideoID = QLatin1String("id") + QString::number(itemID);
        ImgVideoID = VideoID + QLatin1String(".jpg");
    }
}
