#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class TWorkRegistry;

enum TProxyType : std::uint8_t {
    ptGet = 0,
    ptConnect = 1,
    ptSOCKS4 = 2,
    ptSOCKS5 = 3,
};

// Every user option, kept in memory and loaded from / saved to the settings store.
class TMyProgramOptions {
public:
    // With a store the options are loaded at once; without one they keep their defaults.
    explicit TMyProgramOptions(TWorkRegistry* _MyReg);

    // False when nothing was ever saved: every option then keeps its default.
    bool LoadOptions();
    bool SaveOptions();

    QString GetProxyAsString() const;
    // "<proxy>...</proxy>" for the HTTP workers, empty when no usable proxy is set.
    QString GetProxyAsXMLString() const;
    // The proxy switch for the tool's command line ending in a blank, or empty.
    QString GetProxyForYtdl() const;
    // The same switch as separate arguments ("--proxy", address), for command lines built
    // argument by argument; empty when no usable proxy is set.
    QStringList GetProxySwitchesForYtdl() const;

    // Every field alike, the store included.
    bool operator==(const TMyProgramOptions&) const = default;

    TWorkRegistry* MyReg = nullptr;
    QString DownloadsDir;
    bool UseHostNameAsSubfolder = true;
    QString OutputVideoFileNameFormat = QStringLiteral("%%(title)[MaxLen]s.[%%(height)sp].%%(ext)s");
    QString OutputAudioFileNameFormat = QStringLiteral("%%(title)[MaxLen]s.[%%(abr)sk].%%(ext)s");
    QString OutputPlayListFileNameFormat = QStringLiteral("%%(playlist_id)s.json");
    std::int32_t MaxNumberSimultaneouslyDownloads = 5;
    bool ConvertAudioToMP3 = true;
    QString Language = QStringLiteral("English");
    bool LaunchOnStartup = true;
    bool UseLastUserFormat = true;
    std::int32_t LastUserITag = 0;
    std::uint32_t LastUserITagA = 0;
    QString LastUserFormatID;
    QString LastUserExt;
    QString LastUserRes;
    std::uint32_t LastUserFps = 25;
    QString LastUserHDR;
    QString LastUserSubtitle;
    QString LastUserCodec;
    QString DesiredResolution = QStringLiteral("1080p");
    QString DesiredExt = QStringLiteral("mp4");
    std::uint32_t DesiredFps = 25;
    QString DesiredHDR;
    QString DesiredSubtitle;
    QString DesiredCodec;
    bool GetSubtitle = false;
    bool UseProxy = false;
    TProxyType ProxyType = ptConnect;
    QString ProxyServer;
    std::int32_t ProxyPort = 0;
    QString ProxyUser;
    QString ProxyPass;
};

// The one options object of the process. Returns the installed instance, or a defaults-only
// instance while none is installed.
TMyProgramOptions& ProgramOptions();
// Makes _Options the process's options (not owned); nullptr removes it again.
void InstallProgramOptions(TMyProgramOptions* _Options);
