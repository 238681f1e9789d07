/*
 * Decides which updates to offer by comparing each offer's version with what runs here. It also
 * tells whether the user lately turned down the same application version.
 */
#include "update/UpdateDecision.h"

#include "update/UpdateVersion.h"

namespace {

bool IsNewer(const TUpdateOffer& offer, const QString& installedVersion)
{
    const std::optional<int> order = CompareVersions(offer.Version, installedVersion);
    return order && *order > 0;
}

// A Chosen tool is never replaced. An Answered tool is replaced only by a readably newer version,
// so an unreadable installed version such as a git build keeps its copy.
bool ToolNeedsUpdate(const TUpdateOffer& offer, const TInstalledTool& tool)
{
    switch (tool.State) {
    case TInstalledTool::Missing:
    case TInstalledTool::Broken:
        // only a version that is one at all: an offer of garbage replaces nothing
        return !VersionNumbers(offer.Version).isEmpty();
    case TInstalledTool::Answered:
        return IsNewer(offer, tool.Version);
    case TInstalledTool::Chosen:
        break;
    }
    return false;
}

TUpdateSignal SignalFor(TUpdateType type, const TUpdateOffer& offer)
{
    return TUpdateSignal { type, offer.Url, offer.Version, offer.Sha256 };
}

}

bool IsRecentlyDeclined(const TUpdateSignal& update, const TDeclinedUpdate& declined, qint64 nowSecs)
{
    constexpr qint64 DaySecs = 86400;
    // Only application updates are held back. With a decline at 1000 and now at 50000, since is
    // 49000, under a day, so the same version is held back; at 87400 it is offered again.
    const qint64 since = nowSecs - declined.AtSecs;
    // a clock set back counts as a day gone by rather than as a longer wait
    return update.Type == utApplication && !declined.Version.isEmpty() && update.Version == declined.Version
        && since >= 0 && since < DaySecs;
}

QList<TUpdateSignal> ChooseUpdates(const TUpdateManifest& manifest, const std::optional<TUpdateOffer>& ytdlpRelease,
    const TInstalledVersions& installed)
{
    QList<TUpdateSignal> updates;
    if (manifest.Application && IsNewer(*manifest.Application, installed.Application))
        updates << SignalFor(utApplication, *manifest.Application);
    // A manifest entry for yt-dlp wins even when the release channel offers a newer version.
    // ffmpeg has no second source.
    const std::optional<TUpdateOffer>& ytdl = manifest.Ytdl ? manifest.Ytdl : ytdlpRelease;
    if (ytdl && ToolNeedsUpdate(*ytdl, installed.Ytdl))
        updates << SignalFor(utYtdl, *ytdl);
    if (manifest.FFMPEG && ToolNeedsUpdate(*manifest.FFMPEG, installed.FFMPEG))
        updates << SignalFor(utFFMPEG, *manifest.FFMPEG);
    return updates;
}
