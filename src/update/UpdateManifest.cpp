/*
 * Reads the product site's JSON manifest into up to three checked offers, and builds the
 * manifest's address for this system.
 */
#include "update/UpdateManifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUrl>

namespace {

constexpr int Sha256HexDigits = 64;

bool IsSha256Hex(const QString& text)
{
    if (text.size() != Sha256HexDigits)
        return false;
    for (const QChar c : text) {
        // Only lower-case hex passes, which is why MakeUpdateOffer lowers the checksum before it
        // is checked.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<TUpdateOffer> ReadEntry(const QJsonObject& manifest, const char* name)
{
    // A missing entry, a missing field or a field that is not a string reads as an empty string,
    // so it fails MakeUpdateOffer's checks instead of raising an error.
    const QJsonObject entry = manifest.value(QLatin1String(name)).toObject();
    return MakeUpdateOffer(entry.value(QLatin1String("version")).toString(),
        entry.value(QLatin1String("url")).toString(), entry.value(QLatin1String("sha256")).toString());
}

}

std::optional<TUpdateOffer> MakeUpdateOffer(const QString& version, const QString& url, const QString& sha256)
{
    // Surrounding whitespace is dropped from all three fields, so a padded or upper-case checksum
    // still passes.
    TUpdateOffer offer { version.trimmed(), url.trimmed(), sha256.trimmed().toLower() };
    const QUrl address(offer.Url, QUrl::StrictMode);
    // updates are run and put in place, so they come only over a verified connection
    if (offer.Version.isEmpty() || !address.isValid() || address.scheme() != QLatin1String("https")
        || address.host().isEmpty() || !IsSha256Hex(offer.Sha256))
        return std::nullopt;
    return offer;
}

TUpdateManifest ParseUpdateManifest(const QByteArray& json)
{
    const QJsonObject manifest = QJsonDocument::fromJson(json).object();
    TUpdateManifest result;
    result.Application = ReadEntry(manifest, "clipwell");
    result.Ytdl = ReadEntry(manifest, "yt-dlp");
    result.FFMPEG = ReadEntry(manifest, "ffmpeg");
    return result;
}

QString UpdateManifestPath()
{
    return QStringLiteral("/install/manifest/%1-%2.json")
        .arg(QSysInfo::kernelType(), QSysInfo::currentCpuArchitecture());
}
