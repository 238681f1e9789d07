#include "sites/SiteRules.h"

#include "sites/URL.h"

bool IsSupportedURL(const QString&) { return false; }

bool IsYouTubeURL(const QString&) { return false; }

bool IsYouTubeHost(const QString&) { return false; }

QString GetSiteShortName(const QString&) { return QString(); }

bool IsSitePathURL(const QString&, const QString&, const QString&, int) { return false; }

void GetVideoAndPlaylistURL(const QString& url, QString& VideoURL, QString& PlaylistURL)
{
    VideoURL = url;
    PlaylistURL.clear();
}

void ApplyVideoIdRules(const QString&, const TURL&, int, QString&, QString&, QString&) { }
