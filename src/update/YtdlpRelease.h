#pragma once

#include "update/UpdateManifest.h"

#include <QByteArray>
#include <QString>

#include <optional>

// yt-dlp's own release channel, which users can rely on whether or not the product site names a
// version: its latest release as the release host's API describes it, with the standalone "yt-dlp"
// file and the release's "SHA2-256SUMS".
inline constexpr char DefaultYtdlpReleasesUrl[] = "https://api.github.com/repos/yt-dlp/yt-dlp/releases/latest";

// The address to ask: CLIPWELL_YTDLP_RELEASES when set, else the stored choice, else the default.
QString YtdlpReleasesUrl(const QString& storedChoice);

// The latest release: its version (the tag) and the addresses of the tool and of the checksums.
struct TYtdlpRelease {
    QString Version;
    QString ToolUrl;
    QString ChecksumsUrl;
};

// From the release's description: "tag_name" and the "browser_download_url" of the assets named
// "yt-dlp" and "SHA2-256SUMS"; nothing when one of them is missing.
std::optional<TYtdlpRelease> ParseYtdlpRelease(const QByteArray& json);

// The checksum of fileName in a sha256sum listing ("<hex>  yt-dlp" or "<hex> *yt-dlp"), lower
// case; empty when the file is not listed.
QString FindChecksum(const QByteArray& listing, const QString& fileName);

// The release as an update offer, once its checksum is known.
std::optional<TUpdateOffer> YtdlpReleaseOffer(const TYtdlpRelease& release, const QByteArray& checksums);
