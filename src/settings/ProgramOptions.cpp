/*
 * Loads and saves the program's options as named string values in a TWorkRegistry, and builds the
 * proxy address in three forms: a display string, an XML fragment and the switch pair for the
 * download tool. Numbers, booleans, non-empty strings and templates keep the field's value when
 * the stored text is missing or does not parse. Plain strings and the proxy credentials take the
 * stored text even when it is empty. The user name and password go through EncodeOptionString and
 * DecodeOptionString, each with a fixed seed. ProgramOptions() returns the object passed to
 * InstallProgramOptions, or a shared default object without a registry.
 */
#include "settings/ProgramOptions.h"

#include "settings/RegWork.h"
#include "util/OptionScrambling.h"

#include <QUrl>

namespace {

// Fixed for good: changing either makes every stored user name or password unreadable.
constexpr quint32 ProxyUserSeed = 418263;
constexpr quint32 ProxyPassSeed = 759134;

// This pointer is not owned, so the installed object must outlive every call to ProgramOptions().
TMyProgramOptions* InstalledOptions = nullptr;

void ReadInt(TWorkRegistry& reg, const char* name, std::int32_t& field)
{
    bool ok = false;
    // A missing or non-numeric text, such as "12abc", gives ok false, and the field keeps its
    // value.
    const int value = reg.ReadStringPar(QLatin1String(name)).toInt(&ok);
    if (ok)
        field = value;
}

// Unsigned options are written as unsigned decimals, so they are read back the same way.
void ReadUInt(TWorkRegistry& reg, const char* name, std::uint32_t& field)
{
    bool ok = false;
    // A negative text such as "-1" fails to parse here rather than wrapping, so the field keeps
    // its value.
    const uint value = reg.ReadStringPar(QLatin1String(name)).toUInt(&ok);
    if (ok)
        field = value;
}

// Booleans and the proxy kind keep the low byte of the integer stored.
bool ReadByte(TWorkRegistry& reg, const char* name, std::uint8_t& field)
{
    bool ok = false;
    const int value = reg.ReadStringPar(QLatin1String(name)).toInt(&ok);
    if (ok)
        field = static_cast<std::uint8_t>(value & 0xFF);
    // The result tells the caller whether the text parsed, so a missing value can be told apart
    // from a stored 0.
    return ok;
}

void ReadBool(TWorkRegistry& reg, const char* name, bool& field)
{
    std::uint8_t value = field ? 1 : 0;
    if (ReadByte(reg, name, value))
        field = value != 0;
}

void ReadString(TWorkRegistry& reg, const char* name, QString& field)
{
    // Unlike the other readers, this one always overwrites the field with the stored text, even
    // when that text is empty.
    field = reg.ReadStringPar(QLatin1String(name));
}

void ReadNonEmptyString(TWorkRegistry& reg, const char* name, QString& field)
{
    const QString value = reg.ReadStringPar(QLatin1String(name));
    // An empty stored text leaves the field as it was.
    if (!value.isEmpty())
        field = value;
}

void ReadTemplate(TWorkRegistry& reg, const char* name, QString& field)
{
    const QString value = reg.ReadStringPar(QLatin1String(name));
    // A stored template without the "[MaxLen]" marker is ignored: a bare "%(title)s" read from the
    // store leaves the current template in place.
    if (value.contains(QLatin1String("[MaxLen]")))
        field = value;
}

void Write(TWorkRegistry& reg, const char* name, const QString& value)
{
    reg.WriteStringPar(QLatin1String(name), value);
}

// Every integer goes through this overload, because callers widen unsigned fields to qint64. A
// value of 3000000000 is therefore written as "3000000000", which ReadUInt reads back.
void Write(TWorkRegistry& reg, const char* name, qint64 value)
{
    reg.WriteStringPar(QLatin1String(name), QString::number(value));
}

void Write(TWorkRegistry& reg, const char* name, bool value)
{
    // The value is written as "1" or "0", which ReadBool reads back through ReadByte.
    reg.WriteStringPar(QLatin1String(name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString SchemeWord(TProxyType type)
{
    switch (type) {
    case ptGet:
        return QStringLiteral("http");
    case ptSOCKS4:
        return QStringLiteral("socks4");
    case ptSOCKS5:
        return QStringLiteral("socks5");
    case ptConnect:
        break;
    }
    // ptConnect, and any value outside the switch, yields "http(s)", which is a display word only;
    // GetProxySwitchesForYtdl uses "http" instead.
    return QStringLiteral("http(s)");
}

enum TCredentials { crAsTheyAre, crPercentEncoded };

QString ProxyAddress(const QString& scheme, const TMyProgramOptions& options, TCredentials credentials)
{
    const auto part = [credentials](const QString& text) {
        // toPercentEncoding leaves only letters, digits and "-._~" as they are, so "a@b" becomes
        // "a%40b".
        return credentials == crAsTheyAre ? text : QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    QString address = scheme + QLatin1String("://");
    if (!options.ProxyUser.isEmpty()) {
        address += part(options.ProxyUser);
        if (!options.ProxyPass.isEmpty())
            address += ':' + part(options.ProxyPass);
        address += '@';
    }
    // The server is never percent-encoded, in either form.
    return address + options.ProxyServer + ':' + QString::number(options.ProxyPort);
}

bool HasUsableProxy(const TMyProgramOptions& options)
{
    // A proxy counts only when it is switched on and has a server and a positive port; otherwise
    // the XML and tool forms come out empty.
    return options.UseProxy && !options.ProxyServer.isEmpty() && options.ProxyPort > 0;
}

}

TMyProgramOptions::TMyProgramOptions(TWorkRegistry* _MyReg)
    : MyReg(_MyReg)
{
    // Without a registry the object keeps its member defaults, which is how ProgramOptions()
    // builds its fallback.
    if (MyReg)
        LoadOptions();
}

bool TMyProgramOptions::LoadOptions()
{
    if (!MyReg)
        return false;
    TWorkRegistry& reg = *MyReg;

    const QString downloadsDir = reg.ReadStringPar(QStringLiteral("DownloadsDir"));
    // An empty DownloadsDir is taken as no stored options at all: nothing else is read, every
    // field keeps its value, and false is returned.
    if (downloadsDir.isEmpty())
        return false;
    DownloadsDir = downloadsDir;

    ReadBool(reg, "UseHostNameAsSubfolder", UseHostNameAsSubfolder);
    ReadInt(reg, "MNSDownloads", MaxNumberSimultaneouslyDownloads);
    ReadTemplate(reg, "OutputVideoFileNameFormat", OutputVideoFileNameFormat);
    ReadTemplate(reg, "OutputAudioFileNameFormat", OutputAudioFileNameFormat);
    ReadBool(reg, "GetSubtitle", GetSubtitle);
    ReadBool(reg, "ConvertAudioToMP3", ConvertAudioToMP3);
    ReadBool(reg, "LaunchOnStartup", LaunchOnStartup);
    ReadBool(reg, "UseLastUserFormat", UseLastUserFormat);
    ReadInt(reg, "LastUserITag", LastUserITag);
    ReadUInt(reg, "LastUserITagA", LastUserITagA);
    ReadString(reg, "LastUserFormatID", LastUserFormatID);
    ReadString(reg, "LastUserExt", LastUserExt);
    ReadString(reg, "LastUserRes", LastUserRes);
    ReadUInt(reg, "LastUserFps", LastUserFps);
    ReadString(reg, "LastUserHDR", LastUserHDR);
    ReadString(reg, "LastUserSubtitle", LastUserSubtitle);
    ReadString(reg, "LastUserCodec", LastUserCodec);
    ReadString(reg, "DesiredResolution", DesiredResolution);
    ReadString(reg, "DesiredExt", DesiredExt);
    ReadUInt(reg, "DesiredFps", DesiredFps);
    ReadString(reg, "DesiredHDR", DesiredHDR);
    ReadString(reg, "DesiredCodec", DesiredCodec);
    ReadNonEmptyString(reg, "DesiredSubtitle", DesiredSubtitle);
    ReadNonEmptyString(reg, "Language", Language);
    ReadBool(reg, "UseProxy", UseProxy);
    std::uint8_t proxyType = ProxyType;
    if (ReadByte(reg, "ProxyType", proxyType))
        // A kind this program does not know is taken as the HTTP proxy the proxy window offers first.
        ProxyType = proxyType <= ptSOCKS5 ? static_cast<TProxyType>(proxyType) : ptConnect;
    ReadNonEmptyString(reg, "ProxyServer", ProxyServer);
    ReadInt(reg, "ProxyPort", ProxyPort);
    // The credentials are read even when empty and decoded with the same seeds that SaveOptions
    // encodes with, so any stored value replaces the field.
    ProxyUser = DecodeOptionString(reg.ReadStringPar(QStringLiteral("ProxyUser")), ProxyUserSeed);
    ProxyPass = DecodeOptionString(reg.ReadStringPar(QStringLiteral("ProxyPass")), ProxyPassSeed);
    return true;
}

bool TMyProgramOptions::SaveOptions()
{
    // With no registry there is nothing to write, and this still counts as success, whereas
    // LoadOptions returns false in the same case.
    if (!MyReg)
        return true;
    TWorkRegistry& reg = *MyReg;
    Write(reg, "DownloadsDir", DownloadsDir);
    Write(reg, "UseHostNameAsSubfolder", UseHostNameAsSubfolder);
    Write(reg, "MNSDownloads", qint64(MaxNumberSimultaneouslyDownloads));
    Write(reg, "OutputVideoFileNameFormat", OutputVideoFileNameFormat);
    Write(reg, "OutputAudioFileNameFormat", OutputAudioFileNameFormat);
    Write(reg, "GetSubtitle", GetSubtitle);
    Write(reg, "ConvertAudioToMP3", ConvertAudioToMP3);
    Write(reg, "LaunchOnStartup", LaunchOnStartup);
    Write(reg, "UseLastUserFormat", UseLastUserFormat);
    Write(reg, "LastUserITag", qint64(LastUserITag));
    Write(reg, "LastUserITagA", qint64(LastUserITagA));
    Write(reg, "LastUserFormatID", LastUserFormatID);
    Write(reg, "LastUserExt", LastUserExt);
    Write(reg, "LastUserRes", LastUserRes);
    Write(reg, "LastUserFps", qint64(LastUserFps));
    Write(reg, "LastUserHDR", LastUserHDR);
    Write(reg, "LastUserSubtitle", LastUserSubtitle);
    Write(reg, "LastUserCodec", LastUserCodec);
    Write(reg, "DesiredResolution", DesiredResolution);
    Write(reg, "DesiredExt", DesiredExt);
    Write(reg, "DesiredFps", qint64(DesiredFps));
    Write(reg, "DesiredHDR", DesiredHDR);
    Write(reg, "DesiredCodec", DesiredCodec);
    Write(reg, "DesiredSubtitle", DesiredSubtitle);
    Write(reg, "Language", Language);
    Write(reg, "UseProxy", UseProxy);
    // The enum is stored as its integer, and LoadOptions reads it back through ReadByte's low
    // byte.
    Write(reg, "ProxyType", qint64(ProxyType));
    Write(reg, "ProxyServer", ProxyServer);
    Write(reg, "ProxyPort", qint64(ProxyPort));
    Write(reg, "ProxyUser", EncodeOptionString(ProxyUser, ProxyUserSeed));
    Write(reg, "ProxyPass", EncodeOptionString(ProxyPass, ProxyPassSeed));
    return true;
}

QString TMyProgramOptions::GetProxyAsString() const { return ProxyAddress(SchemeWord(ProxyType), *this, crAsTheyAre); }

QString TMyProgramOptions::GetProxyAsXMLString() const
{
    if (!HasUsableProxy(*this))
        return QString();
    // The type is written as the enum's integer, and the user name and password as they were
    // decoded.
    return QLatin1String("<proxy><type>") + QString::number(ProxyType) + QLatin1String("</type><server>") + ProxyServer
        + QLatin1String("</server><port>") + QString::number(ProxyPort) + QLatin1String("</port><user>") + ProxyUser
        + QLatin1String("</user><pass>") + ProxyPass + QLatin1String("</pass></proxy>");
}

QStringList TMyProgramOptions::GetProxySwitchesForYtdl() const
{
    if (!HasUsableProxy(*this))
        return {};
    // The tool knows no "http(s)" scheme: an HTTP proxy is "http" to it whether or not it tunnels.
    const bool socks = ProxyType == ptSOCKS4 || ProxyType == ptSOCKS5;
    const QString scheme = socks ? SchemeWord(ProxyType) : QStringLiteral("http");
    // The tool reads the address as a URL and decodes the user name and password, so a "@", ":",
    // "/", "#", "%" or "+" in them must reach it encoded or it logs in with something else.
    return { QStringLiteral("--proxy"), ProxyAddress(scheme, *this, crPercentEncoded) };
}

QString TMyProgramOptions::GetProxyForYtdl() const
{
    const QStringList switches = GetProxySwitchesForYtdl();
    if (switches.isEmpty())
        return QString();
    return switches.at(0) + QLatin1String(" \"") + switches.at(1) + QLatin1String("\" ");
}

TMyProgramOptions& ProgramOptions()
{
    if (InstalledOptions)
        return *InstalledOptions;
    // This function-local static is built on first use without a registry. It is returned until an
    // object is installed, and again whenever nullptr is installed.
    static TMyProgramOptions defaults(nullptr);
    return defaults;
}

void InstallProgramOptions(TMyProgramOptions* _Options) { InstalledOptions = _Options; }
