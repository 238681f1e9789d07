// What the look for updates reads comes from the network: the product site's manifest, the release
// host's description of yt-dlp's latest release and its checksum listing. Any bytes must give
// offers that can be fetched safely, or none.

#include "update/UpdateDecision.h"
#include "update/UpdateVersion.h"
#include "update/YtdlpRelease.h"

#include "FuzzText.h"

#include <QUrl>

namespace {

void CheckOffer(const std::optional<TUpdateOffer>& offer)
{
    if (!offer)
        return;
    FUZZ_CHECK(!offer->Version.isEmpty());
    FUZZ_CHECK(QUrl(offer->Url).scheme() == QLatin1String("https"));
    FUZZ_CHECK(offer->Sha256.size() == 64);
    for (const QChar c : offer->Sha256)
        FUZZ_CHECK((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const std::string manifestBytes = data.ConsumeRandomLengthString(4096);
    const std::string releaseBytes = data.ConsumeRandomLengthString(4096);
    const QString installedVersion = ConsumeText(data, 64);
    const std::string listing = data.ConsumeRandomLengthString(4096);

    const TUpdateManifest manifest
        = ParseUpdateManifest(QByteArray(manifestBytes.data(), qsizetype(manifestBytes.size())));
    CheckOffer(manifest.Application);
    CheckOffer(manifest.Ytdl);
    CheckOffer(manifest.FFMPEG);

    std::optional<TUpdateOffer> releaseOffer;
    const std::optional<TYtdlpRelease> release
        = ParseYtdlpRelease(QByteArray(releaseBytes.data(), qsizetype(releaseBytes.size())));
    if (release) {
        FUZZ_CHECK(!release->Version.isEmpty() && !release->ToolUrl.isEmpty() && !release->ChecksumsUrl.isEmpty());
        releaseOffer = YtdlpReleaseOffer(*release, QByteArray(listing.data(), qsizetype(listing.size())));
        CheckOffer(releaseOffer);
    }

    // each update started is one of the offers, and newer than what is installed
    const TInstalledTool tool { TInstalledTool::Answered, installedVersion };
    for (const TUpdateSignal& update : ChooseUpdates(manifest, releaseOffer, { installedVersion, tool, tool })) {
        FUZZ_CHECK(CompareVersions(update.Version, installedVersion).value_or(0) > 0);
        FUZZ_CHECK(QUrl(update.Url).scheme() == QLatin1String("https"));
    }

    // an order both ways round
    if (manifest.Application) {
        const auto forth = CompareVersions(manifest.Application->Version, installedVersion);
        const auto back = CompareVersions(installedVersion, manifest.Application->Version);
        FUZZ_CHECK(forth.has_value() == back.has_value());
        if (forth)
            FUZZ_CHECK(*forth == -*back);
    }
    return 0;
}
