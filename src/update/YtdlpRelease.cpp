/*
 * Turns yt-dlp's release description and its checksum listing into an update offer. The release
 * JSON is parsed first, which gives the address of the listing. FindChecksum then takes the tool's
 * hash from that listing, and MakeUpdateOffer checks the combined result.
 */
#include "update/YtdlpRelease.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace {

const QString ToolAssetName = QStringLiteral("yt-dlp");
const QString ChecksumsAssetName = QStringLiteral("SHA2-256SUMS");

}

QString YtdlpReleasesUrl(const QString& storedChoice)
{
    // The environment variable outranks both the stored choice and the built-in address.
    const QString chosen = qEnvironmentVariable("CLIPWELL_YTDLP_RELEASES");
    if (!chosen.isEmpty())
        return chosen;
    return storedChoice.isEmpty() ? QString::fromLatin1(DefaultYtdlpReleasesUrl) : storedChoice;
}

std::optional<TYtdlpRelease> ParseYtdlpRelease(const QByteArray& json)
{
    const QJsonObject release = QJsonDocument::fromJson(json).object();
    TYtdlpRelease result;
    result.Version = release.value(QLatin1String("tag_name")).toString().trimmed();
    const QJsonArray assets = release.value(QLatin1String("assets")).toArray();
    for (const QJsonValue& asset : assets) {
        const QString name = asset.toObject().value(QLatin1String("name")).toString();
        const QString url = asset.toObject().value(QLatin1String("browser_download_url")).toString();
        // Names must match exactly, case included, and if a name repeats, the last asset listed
        // wins.
        if (name == ToolAssetName)
            result.ToolUrl = url;
        else if (name == ChecksumsAssetName)
            result.ChecksumsUrl = url;
    }
    if (result.Version.isEmpty() || result.ToolUrl.isEmpty() || result.ChecksumsUrl.isEmpty())
        return std::nullopt;
    return result;
}

QString FindChecksum(const QByteArray& listing, const QString& fileName)
{
    const QList<QByteArray> lines = listing.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QByteArray line = rawLine.trimmed();
        // The hash is everything before the first space. A line without a space, such as a blank
        // one, is skipped.
        const qsizetype gap = line.indexOf(' ');
        if (gap <= 0)
            continue;
        QByteArray name = line.mid(gap).trimmed();
        // "*" marks a checksum taken in binary mode
        if (name.startsWith('*'))
            name.remove(0, 1);
        // The first matching line wins. The hash is not checked here, since MakeUpdateOffer
        // rejects anything that is not 64 hex digits.
        if (QString::fromUtf8(name) == fileName)
            return QString::fromLatin1(line.left(gap)).toLower();
    }
    return {};
}

std::optional<TUpdateOffer> YtdlpReleaseOffer(const TYtdlpRelease& release, const QByteArray& checksums)
{
    // A listing without the tool, or the empty text of a failed fetch, yields an empty checksum
    // and so no offer.
    return MakeUpdateOffer(release.Version, release.ToolUrl, FindChecksum(checksums, ToolAssetName));
}
