/*
 * Runs arbitrary text, an item ID, a mode and host and path lists through the URL and site-rule
 * helpers, then checks what must hold for any input: a video or playlist URL for supported
 * non-YouTube text, a short site name of at most three characters, and a non-empty video ID with
 * an image name that ends in ".jpg" and holds no slash or backslash.
 */
#include "FuzzText.h"
#include "sites/SiteRules.h"
#include "sites/URL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const int itemID = data.ConsumeIntegralInRange<int>(-1, 40);
    const int mode = data.ConsumeIntegralInRange<int>(-50, 50);
    const QString hostList = ConsumeText(data, 24);
    const QString pathList = ConsumeText(data, 24);
    const QString text = ConsumeRemainingText(data);

    const bool supported = IsSupportedURL(text);
    (void)IsYouTubeURL(text);
    (void)IsSitePathURL(hostList, pathList, text, mode);

    QString video;
    QString playlist;
    GetVideoAndPlaylistURL(text.trimmed(), video, playlist);
    // Trimmed here as in the call above, so the check tests the same input GetVideoAndPlaylistURL
    // saw.
    if (supported && !IsYouTubeURL(text.trimmed()))
        FUZZ_CHECK(!video.isEmpty() || !playlist.isEmpty());

    const TURL urlStruct(text);
    (void)IsYouTubeHost(urlStruct.Host);
    FUZZ_CHECK(GetSiteShortName(urlStruct.Host).size() <= 3);

    QString videoID;
    QString thumbnailURL;
    QString imgVideoID;
    ApplyVideoIdRules(text, urlStruct, itemID, videoID, thumbnailURL, imgVideoID);
    FUZZ_CHECK(!videoID.isEmpty()); // "id" + a list item's ID may be shorter than a site id
    FUZZ_CHECK(imgVideoID.endsWith(QLatin1String(".jpg")));
    FUZZ_CHECK(!imgVideoID.contains(QLatin1Char('/')) && !imgVideoID.contains(QLatin1Char('\\')));
    return 0;
}
