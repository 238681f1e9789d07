/*
 * Gathers four parts of an update check side by side: the manifest, the yt-dlp release with its
 * checksums, and the version each of the two tools answers. Start resets the results and sets
 * Pending to four. Every part ends by calling PartDone, and the call that brings Pending to zero
 * emits UpdatesChosen with ChooseUpdates' verdict. Generation ties each network reply to the Start
 * that asked for it, so a reply arriving after a newer Start is ignored.
 */
#include "update/UpdateCheck.h"

#include "net/HTTPThread.h"
#include "tool/ToolVersionQuery.h"

#include <QFileInfo>
#include <QPointer>

TUpdateCheck::TUpdateCheck(QObject* parent)
    : QObject(parent)
    , YtdlQuery(std::make_unique<TToolVersionQuery>())
    , FFMPEGQuery(std::make_unique<TToolVersionQuery>())
{
}

TUpdateCheck::~TUpdateCheck() = default;

void TUpdateCheck::Start(const TUpdateCheckSources& sources)
{
    ++Generation;
    Sources = sources;
    Pending = 0;
    Manifest = {};
    Release.reset();
    ReleaseOffer.reset();
    Installed = {};
    Installed.Application = sources.ApplicationVersion;
    // every part counts itself in before any can finish, so that the last one to end decides
    Pending = 4;
    Fetch(Sources.ManifestUrl, &TUpdateCheck::ManifestReceived);
    Fetch(Sources.YtdlpReleasesUrl, &TUpdateCheck::ReleaseReceived);
    AskToolVersion(*YtdlQuery, Sources.YtdlFileName, Sources.YtdlChosen, QStringLiteral("--version"), Installed.Ytdl);
    AskToolVersion(
        *FFMPEGQuery, Sources.FFMPEGFileName, Sources.FFMPEGChosen, QStringLiteral("-version"), Installed.FFMPEG);
}

void TUpdateCheck::Fetch(const QString& url, void (TUpdateCheck::*received)(const QString&))
{
    const QPointer<TUpdateCheck> self(this);
    const int generation = Generation;
    (new THTTPThread())
        ->Get(
            url,
            [self, generation, received](const QString&, const QString& _ResultString, const QString& _ErrorString) {
                // A reply for a destroyed checker or an earlier Start is dropped without touching
                // the count. A failed request passes empty text, which the parsers read as nothing
                // offered.
                if (!self || self->Generation != generation)
                    return;
                (self->*received)(_ErrorString.isEmpty() ? _ResultString : QString());
            },
            Sources.ProxyXMLStr, QString());
}

void TUpdateCheck::ManifestReceived(const QString& text)
{
    Manifest = ParseUpdateManifest(text.toUtf8());
    PartDone();
}

void TUpdateCheck::ReleaseReceived(const QString& text)
{
    Release = ParseYtdlpRelease(text.toUtf8());
    if (!Release) {
        PartDone();
        return;
    }
    // the checksums are the last part of the release channel; the count stays until they are in
    Fetch(Release->ChecksumsUrl, &TUpdateCheck::ChecksumsReceived);
}

void TUpdateCheck::ChecksumsReceived(const QString& text)
{
    ReleaseOffer = YtdlpReleaseOffer(*Release, text.toUtf8());
    PartDone();
}

void TUpdateCheck::AskToolVersion(
    TToolVersionQuery& query, const QString& fileName, bool chosen, const QString& argument, TInstalledTool& tool)
{
    // Drops the Answered connection of an earlier check, so an old answer cannot write into
    // Installed or count against the new Pending.
    query.disconnect(this);
    if (chosen || !QFileInfo(fileName).isAbsolute() || !QFileInfo(fileName).isFile()) {
        tool.State = chosen ? TInstalledTool::Chosen : TInstalledTool::Missing;
        query.Cancel();
        PartDone();
        return;
    }
    // tool refers into the member Installed, so the captured reference lasts as long as this
    // object. An empty answer marks the tool Broken.
    connect(&query, &TToolVersionQuery::Answered, this, [this, &tool](const QString& version) {
        tool.State = version.isEmpty() ? TInstalledTool::Broken : TInstalledTool::Answered;
        tool.Version = version;
        PartDone();
    });
    query.Start(fileName, { argument });
}

void TUpdateCheck::PartDone()
{
    // Calls beyond the expected count do nothing: with Pending at 1 the next call emits once, and
    // any later call finds 0 and returns.
    if (Pending <= 0 || --Pending > 0)
        return;
    emit UpdatesChosen(ChooseUpdates(Manifest, ReleaseOffer, Installed));
}
