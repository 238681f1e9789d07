#pragma once

#include "update/UpdateDecision.h"
#include "update/YtdlpRelease.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class TToolVersionQuery;

// Where a check looks and what runs here.
struct TUpdateCheckSources {
    QString ManifestUrl;
    QString YtdlpReleasesUrl;
    QString ProxyXMLStr;
    QString ApplicationVersion;
    QString YtdlFileName;
    bool YtdlChosen = false;
    QString FFMPEGFileName;
    bool FFMPEGChosen = false;
};

// One look for updates, without blocking: the product site's manifest, yt-dlp's latest release
// with its checksums, and the versions the tools here answer are gathered side by side; then
// UpdatesChosen says what to start. Whatever fails to arrive (no network, a refused certificate,
// a missing file) simply offers nothing.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit TUpdateCheck(QObject* parent = nullptr);
    ~TUpdateCheck() override;

    // A check still going is dropped for this one.
    void Start(const TUpdateCheckSources& sources);
    bool IsRunning() const { return Pending > 0; }

signals:
    void UpdatesChosen(const QList<TUpdateSignal>& updates);

private:
    void Fetch(const QString& url, void (TUpdateCheck::*received)(const QString&));
    void ManifestReceived(const QString& text);
    void ReleaseReceived(const QString& text);
    void ChecksumsReceived(const QString& text);
    void AskToolVersion(
        TToolVersionQuery& query, const QString& fileName, bool chosen, const QString& argument, TInstalledTool& tool);
    void PartDone();

    TUpdateCheckSources Sources;
    // A reply of an earlier check carries an older number and is dropped.
    int Generation = 0;
    int Pending = 0;
    TUpdateManifest Manifest;
    std::optional<TYtdlpRelease> Release;
    std::optional<TUpdateOffer> ReleaseOffer;
    TInstalledVersions Installed;
    std::unique_ptr<TToolVersionQuery> YtdlQuery;
    std::unique_ptr<TToolVersionQuery> FFMPEGQuery;
};
