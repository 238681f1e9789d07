#pragma once

#include <QString>

class TURL;

inline constexpr char YouTubeDomain[] = "youtube.com";
inline constexpr char YouTubeShortLinkDomain[] = "youtu.be";
inline constexpr char YouTubeImageHost[] = "i.ytimg.com";
inline constexpr char DailymotionDomain[] = "dailymotion.com";
inline constexpr char PornhubDomain[] = "pornhub.com";

// The address may be analysed: a known site, or anything that parses to a host and a path.
bool IsSupportedURL(const QString& url);
bool IsYouTubeURL(const QString& url);
bool IsYouTubeHost(const QString& host);
// An id taken from an address or a listing, fit to name a thumbnail file or a list file tag: path
// separators, characters that file systems refuse and XML brackets become "_".
QString SafeIdText(const QString& id);
// At most three characters naming the site in generated ids and thumbnail file names.
QString GetSiteShortName(const QString& host);
// hostList and pathList hold blank-separated patterns. mode > 0: a path must start at that
// (1-based) position of the URI; -1: anywhere; < -1: at position -mode or later.
bool IsSitePathURL(const QString& hostList, const QString& pathList, const QString& url, int mode);
// Splits a (trimmed) address into the single video and the playlist or channel it names;
// either may come back empty, and a video inside a playlist gives both.
void GetVideoAndPlaylistURL(const QString& url, QString& VideoURL, QString& PlaylistURL);

// Fills a download item's video id and thumbnail from its new address. The site rules apply only
// while VideoID is empty; an id shorter than 5 characters is then replaced by a random one
// (itemID <= 10: not a list item) or by "id" + itemID.
void ApplyVideoIdRules(const QString& newURL, const TURL& urlStruct, int itemID, QString& VideoID,
    QString& ThumbnailURL, QString& ImgVideoID);
