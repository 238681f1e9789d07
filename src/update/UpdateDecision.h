#pragma once

#include "update/UpdateManifest.h"

#include <QList>
#include <QString>

#include <optional>

// What the program knows of a tool it runs.
struct TInstalledTool {
    enum TState {
        Missing, // no such program: fetching one makes downloads work
        Broken, // it did not answer its version: a fresh copy is the cure
        Answered, // it answered Version, which may still be unreadable (a git build's "N-113000-g...")
        Chosen // the user named the file to run (CLIPWELL_YTDLP / CLIPWELL_FFMPEG): never replaced
    };
    TState State = Missing;
    QString Version;
};

struct TInstalledVersions {
    QString Application;
    TInstalledTool Ytdl;
    TInstalledTool FFMPEG;
};

// One call of the main window's InitiateAppUpdate.
struct TUpdateSignal {
    TUpdateType Type = utApplication;
    QString Url;
    QString Version;
    QString Sha256;

    bool operator==(const TUpdateSignal&) const = default;
};

// An installer the user said No to: the same version is not offered again within a day, not even
// after a restart, whose look for updates would otherwise ask at once.
struct TDeclinedUpdate {
    QString Version;
    qint64 AtSecs = 0; // seconds since the epoch
};
bool IsRecentlyDeclined(const TUpdateSignal& update, const TDeclinedUpdate& declined, qint64 nowSecs);

// The updates to start: each thing whose offer is newer than what runs here. A version that cannot
// be read on either side starts nothing, except a tool that is missing or broken, which is fetched.
// yt-dlp comes from the manifest when it names yt-dlp, else from yt-dlp's own release channel.
QList<TUpdateSignal> ChooseUpdates(const TUpdateManifest& manifest, const std::optional<TUpdateOffer>& ytdlpRelease,
    const TInstalledVersions& installed);
