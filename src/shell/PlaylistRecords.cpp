/*
 * Turns the tool's flat playlist listing into playlist records, one JSON object a line. Each line
 * is parsed on its own with one reused simdjson parser, and lines that fail to parse or lack a url
 * are skipped. ApplySiteThumbnail fills the thumbnail fields and may rewrite the address before
 * the title is checked. Entries titled as deleted are dropped, while private ones are kept but
 * start unticked. The flag reports whether any kept record got a thumbnail address.
 */
#include "shell/PlaylistRecords.h"

#include "sites/SiteRules.h"
#include "tool/MediaInfo.h"

#include <simdjson.h>

namespace {

const QString YouTubeWatchHost = QStringLiteral("https://www.youtube.com");
// Both titles are compared with the lower-cased title, so they must stay lower case.
const QString DeletedTitle = QStringLiteral("[deleted video]");
const QString PrivateTitle = QStringLiteral("[private video]");

// A record is read the way tagged texts are: a title or address holding its own closing tag ends
// there. Thumbnail values are made of safe ids and hold no tags.
QString CutAtClosingTag(const QString& value, QLatin1String tagName)
{
    // Only the first closing tag counts: everything from it on is dropped, and a value without one
    // comes back whole.
    const qsizetype close = value.indexOf(QLatin1String("</") + tagName + QLatin1Char('>'));
    return close < 0 ? value : value.left(close);
}

QString YouTubeThumbnailURL(const QString& videoId)
{
    return QLatin1String("http://") + QLatin1String(YouTubeImageHost) + QLatin1String("/vi/") + videoId
        + QLatin1String("/default.jpg");
}

// Fills the thumbnail of a YouTube or Dailymotion entry, and turns a bare YouTube id into its
// watch address. Other sites give no thumbnail address in a flat listing.
void ApplySiteThumbnail(const QString& kind, const QString& rawId, TPlaylistRecord& record)
{
    const QString id = SafeIdText(rawId);
    if (kind == QLatin1String("youtube")) {
        // An address that already starts with http stays as it is, and its thumbnail then needs
        // the id field; without an id the record keeps no thumbnail.
        if (record.vurl.startsWith(QLatin1String("http"))) {
            if (id.isEmpty())
                return;
            record.imgurl = YouTubeThumbnailURL(id);
            record.imgid = id + QLatin1String(".jpg");
        } else {
            // Otherwise the url field is a bare video id, which names the thumbnail. The address
            // is turned into a watch address only after it was read here and below.
            const QString safeAddressId = SafeIdText(record.vurl);
            record.imgurl = YouTubeThumbnailURL(safeAddressId);
            // The file name prefers the id field and falls back to the id taken from the address.
            record.imgid = (id.isEmpty() ? safeAddressId : id) + QLatin1String(".jpg");
            record.vurl = YouTubeWatchURL(record.vurl);
        }
    } else if (kind == QLatin1String("dailymotion") && !id.isEmpty()) {
        record.imgurl = QLatin1String("https://www.") + QLatin1String(DailymotionDomain)
            + QLatin1String("/thumbnail/video/") + id;
        // Dailymotion file names carry the site's short name as a prefix, unlike YouTube ones.
        record.imgid = SafeIdText(GetSiteShortName(QLatin1String(DailymotionDomain))) + QLatin1Char('_') + id
            + QLatin1String(".jpg");
    }
}

}

QString YouTubeWatchURL(const QString& videoId) { return YouTubeWatchHost + QLatin1String("/watch?v=") + videoId; }

TPlaylistRecords PlaylistRecordsFromListing(const QByteArray& listing, bool& haveImgsFlag)
{
    TPlaylistRecords records;
    haveImgsFlag = false;
    // One parser serves every line, and each parse replaces the document before it, so an entry is
    // used only within its own pass of the loop.
    simdjson::dom::parser parser;
    for (const QByteArray& line : listing.split('\n')) {
        simdjson::dom::element entry;
        if (parser.parse(line.constData(), size_t(line.size())).get(entry) != simdjson::SUCCESS)
            continue;
        TPlaylistRecord record;
        record.vurl = GetJSONFieldText(entry, "url");
        if (record.vurl.isEmpty())
            continue;
        record.title = GetJSONFieldText(entry, "title");
        // The site key is lower-cased so that it compares with "youtube" and "dailymotion"
        // whatever case the listing uses.
        ApplySiteThumbnail(GetJSONFieldText(entry, "ie_key").toLower(), GetJSONFieldText(entry, "id"), record);
        // The fallback comes after ApplySiteThumbnail, so a bare YouTube id's record is titled
        // with its full watch address.
        if (record.title.isEmpty())
            record.title = record.vurl;

        const QString lowerTitle = record.title.toLower();
        if (lowerTitle == DeletedTitle)
            continue;
        // A private entry is kept but starts unticked.
        record.vchecked = lowerTitle != PrivateTitle;
        // The cut comes after the deleted and private checks, and it also applies to a title that
        // fell back to the address.
        record.title = CutAtClosingTag(record.title, QLatin1String("title"));
        record.vurl = CutAtClosingTag(record.vurl, QLatin1String("vurl"));
        // Once any record has a thumbnail address the flag stays true.
        haveImgsFlag = haveImgsFlag || !record.imgurl.isEmpty();
        records.append(record);
    }
    return records;
}
