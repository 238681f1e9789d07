#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What may be updated, as the main window's InitiateAppUpdate numbers them.
enum TUpdateType { utApplication = 0, utYtdl = 1, utFFMPEG = 2 };

// The latest version of one thing, where to fetch it and the SHA-256 (lower-case hex) it must have.
struct TUpdateOffer {
    QString Version;
    QString Url;
    QString Sha256;

    bool operator==(const TUpdateOffer&) const = default;
};

// The product site's manifest of latest versions, a small JSON object:
//   { "clipwell": { "version": "1.6", "url": "https://...", "sha256": "<64 hex digits>" },
//     "yt-dlp": { ... }, "ffmpeg": { ... } }
// Each entry is optional; "url" names the file itself (the program's package, the tool's
// executable) and must be an https address.
struct TUpdateManifest {
    std::optional<TUpdateOffer> Application;
    std::optional<TUpdateOffer> Ytdl;
    std::optional<TUpdateOffer> FFMPEG;
};

// Entries that lack a field, have a field of the wrong kind, a non-https address or a malformed
// checksum are left out; a text that is no JSON object gives an empty manifest.
TUpdateManifest ParseUpdateManifest(const QByteArray& json);

// Where on the product site the manifest for this system lies: "/install/manifest/linux-x86_64.json".
QString UpdateManifestPath();

// An offer built from parts read elsewhere, checked as a manifest entry is.
std::optional<TUpdateOffer> MakeUpdateOffer(const QString& version, const QString& url, const QString& sha256);
