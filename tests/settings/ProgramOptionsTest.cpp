#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Options stored in an INI file of the test's own, read back through a fresh store each time.
class ProgramOptionsStore : public ::testing::Test {
protected:
    QString IniFileName() const { return FDir.path() + QStringLiteral("/options.ini"); }

    std::unique_ptr<TWorkRegistry> OpenStore() const
    {
        return std::make_unique<TWorkRegistry>(QStringLiteral("Clipwell"), IniFileName(), true);
    }

    void Store(std::initializer_list<std::pair<const char*, const char*>> values) const
    {
        auto reg = OpenStore();
        for (const auto& [name, value] : values)
            reg->WriteStringPar(QLatin1String(name), QString::fromUtf8(value));
    }

    QString RawValue(const char* name) const
    {
        QSettings ini(IniFileName(), QSettings::IniFormat);
        return ini.value(QStringLiteral("Clipwell/") + QLatin1String(name)).toString();
    }

    QTemporaryDir FDir;
};

void ExpectSameOptions(const TMyProgramOptions& a, const TMyProgramOptions& b)
{
    EXPECT_EQ(a.DownloadsDir, b.DownloadsDir);
    EXPECT_EQ(a.UseHostNameAsSubfolder, b.UseHostNameAsSubfolder);
    EXPECT_EQ(a.OutputVideoFileNameFormat, b.OutputVideoFileNameFormat);
    EXPECT_EQ(a.OutputAudioFileNameFormat, b.OutputAudioFileNameFormat);
    EXPECT_EQ(a.OutputPlayListFileNameFormat, b.OutputPlayListFileNameFormat);
    EXPECT_EQ(a.MaxNumberSimultaneouslyDownloads, b.MaxNumberSimultaneouslyDownloads);
    EXPECT_EQ(a.ConvertAudioToMP3, b.ConvertAudioToMP3);
    EXPECT_EQ(a.Language, b.Language);
    EXPECT_EQ(a.LaunchOnStartup, b.LaunchOnStartup);
    EXPECT_EQ(a.UseLastUserFormat, b.UseLastUserFormat);
    EXPECT_EQ(a.LastUserITag, b.LastUserITag);
    EXPECT_EQ(a.LastUserITagA, b.LastUserITagA);
    EXPECT_EQ(a.LastUserFormatID, b.LastUserFormatID);
    EXPECT_EQ(a.LastUserExt, b.LastUserExt);
    EXPECT_EQ(a.LastUserRes, b.LastUserRes);
    EXPECT_EQ(a.LastUserFps, b.LastUserFps);
    EXPECT_EQ(a.LastUserHDR, b.LastUserHDR);
    EXPECT_EQ(a.LastUserSubtitle, b.LastUserSubtitle);
    EXPECT_EQ(a.LastUserCodec, b.LastUserCodec);
    EXPECT_EQ(a.DesiredResolution, b.DesiredResolution);
    EXPECT_EQ(a.DesiredExt, b.DesiredExt);
    EXPECT_EQ(a.DesiredFps, b.DesiredFps);
    EXPECT_EQ(a.DesiredHDR, b.DesiredHDR);
    EXPECT_EQ(a.DesiredSubtitle, b.DesiredSubtitle);
    EXPECT_EQ(a.DesiredCodec, b.DesiredCodec);
    EXPECT_EQ(a.GetSubtitle, b.GetSubtitle);
    EXPECT_EQ(a.UseProxy, b.UseProxy);
    EXPECT_EQ(a.ProxyType, b.ProxyType);
    EXPECT_EQ(a.ProxyServer, b.ProxyServer);
    EXPECT_EQ(a.ProxyPort, b.ProxyPort);
    EXPECT_EQ(a.ProxyUser, b.ProxyUser);
    EXPECT_EQ(a.ProxyPass, b.ProxyPass);
}

void SetEveryOptionAwayFromItsDefault(TMyProgramOptions& options)
{
    options.DownloadsDir = QStringLiteral("/srv/media/Video, new/");
    options.UseHostNameAsSubfolder = false;
    options.OutputVideoFileNameFormat = QStringLiteral("%%(uploader)s - %%(title)[MaxLen]s.%%(ext)s");
    options.OutputAudioFileNameFormat = QStringLiteral("%%(title)[MaxLen]s.%%(ext)s");
    options.MaxNumberSimultaneouslyDownloads = 9;
    options.ConvertAudioToMP3 = false;
    options.Language = QStringLiteral("Deutsch");
    options.LaunchOnStartup = false;
    options.UseLastUserFormat = false;
    options.LastUserITag = 137;
    options.LastUserITagA = 4000000000u;
    options.LastUserFormatID = QStringLiteral("137+140");
    options.LastUserExt = QStringLiteral("webm");
    options.LastUserRes = QStringLiteral("720p");
    options.LastUserFps = 60;
    options.LastUserHDR = QStringLiteral("hdr");
    options.LastUserSubtitle = QStringLiteral("German (auto)");
    options.LastUserCodec = QStringLiteral("vp9.2");
    options.DesiredResolution = QStringLiteral("2160p");
    options.DesiredExt = QStringLiteral("webm");
    options.DesiredFps = 50;
    options.DesiredHDR = QStringLiteral("hdr");
    options.DesiredSubtitle = QStringLiteral("French");
    options.DesiredCodec = QStringLiteral("av1");
    options.GetSubtitle = true;
    options.UseProxy = true;
    options.ProxyType = ptSOCKS5;
    options.ProxyServer = QStringLiteral("proxy.example.net");
    options.ProxyPort = 1080;
    options.ProxyUser = QString::fromUtf16(u"j\u00fcrgen");
    options.ProxyPass = QStringLiteral(" p@ss:w=rd; ");
}

}

TEST_F(ProgramOptionsStore, EmptyStoreLeavesEveryDefault)
{
    auto reg = OpenStore();
    TMyProgramOptions options(reg.get());
    EXPECT_FALSE(options.LoadOptions());

    EXPECT_EQ(options.DownloadsDir, QString());
    EXPECT_TRUE(options.UseHostNameAsSubfolder);
    EXPECT_EQ(options.OutputVideoFileNameFormat, QStringLiteral("%%(title)[MaxLen]s.[%%(height)sp].%%(ext)s"));
    EXPECT_EQ(options.OutputAudioFileNameFormat, QStringLiteral("%%(title)[MaxLen]s.[%%(abr)sk].%%(ext)s"));
    EXPECT_EQ(options.OutputPlayListFileNameFormat, QStringLiteral("%%(playlist_id)s.json"));
    EXPECT_EQ(options.MaxNumberSimultaneouslyDownloads, 5);
    EXPECT_TRUE(options.ConvertAudioToMP3);
    EXPECT_EQ(options.Language, QStringLiteral("English"));
    EXPECT_TRUE(options.LaunchOnStartup);
    EXPECT_TRUE(options.UseLastUserFormat);
    EXPECT_EQ(options.LastUserITag, 0);
    EXPECT_EQ(options.LastUserITagA, 0u);
    EXPECT_EQ(options.LastUserFormatID, QString());
    EXPECT_EQ(options.LastUserExt, QString());
    EXPECT_EQ(options.LastUserRes, QString());
    EXPECT_EQ(options.LastUserFps, 25u);
    EXPECT_EQ(options.LastUserHDR, QString());
    EXPECT_EQ(options.LastUserSubtitle, QString());
    EXPECT_EQ(options.LastUserCodec, QString());
    EXPECT_EQ(options.DesiredResolution, QStringLiteral("1080p"));
    EXPECT_EQ(options.DesiredExt, QStringLiteral("mp4"));
    EXPECT_EQ(options.DesiredFps, 25u);
    EXPECT_EQ(options.DesiredHDR, QString());
    EXPECT_EQ(options.DesiredSubtitle, QString());
    EXPECT_EQ(options.DesiredCodec, QString());
    EXPECT_FALSE(options.GetSubtitle);
    EXPECT_FALSE(options.UseProxy);
    EXPECT_EQ(options.ProxyType, ptConnect);
    EXPECT_EQ(options.ProxyServer, QString());
    EXPECT_EQ(options.ProxyPort, 0);
    EXPECT_EQ(options.ProxyUser, QString());
    EXPECT_EQ(options.ProxyPass, QString());

    ExpectSameOptions(options, TMyProgramOptions(nullptr));
}

TEST_F(ProgramOptionsStore, SavedOptionsLoadBackEqualWithCredentialsScrambled)
{
    TMyProgramOptions saved(nullptr);
    SetEveryOptionAwayFromItsDefault(saved);
    {
        auto reg = OpenStore();
        saved.MyReg = reg.get();
        EXPECT_TRUE(saved.SaveOptions());
        saved.MyReg = nullptr;
    }

    auto reg = OpenStore();
    TMyProgramOptions loaded(reg.get());
    ExpectSameOptions(loaded, saved);

    EXPECT_EQ(RawValue("MNSDownloads"), QStringLiteral("9"));
    EXPECT_EQ(RawValue("UseHostNameAsSubfolder"), QStringLiteral("0"));
    EXPECT_EQ(RawValue("GetSubtitle"), QStringLiteral("1"));
    EXPECT_EQ(RawValue("ProxyType"), QStringLiteral("3"));
    for (const char* name : { "ProxyUser", "ProxyPass" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RawValue(name).isEmpty());
        EXPECT_FALSE(RawValue(name).contains(QStringLiteral("rgen")));
        EXPECT_FALSE(RawValue(name).contains(QStringLiteral("ss:w")));
    }
    QSettings ini(IniFileName(), QSettings::IniFormat);
    EXPECT_FALSE(ini.contains(QStringLiteral("Clipwell/OutputPlayListFileNameFormat")));
}

TEST_F(ProgramOptionsStore, NothingLoadsWithoutTheDownloadsFolder)
{
    Store({ { "MNSDownloads", "8" }, { "Language", "Deutsch" }, { "DesiredResolution", "720p" } });
    auto reg = OpenStore();
    TMyProgramOptions options(reg.get());
    EXPECT_FALSE(options.LoadOptions());
    ExpectSameOptions(options, TMyProgramOptions(nullptr));
}

TEST_F(ProgramOptionsStore, AbsentValuesEmptyPlainStringsButKeepTheOthers)
{
    Store({ { "DownloadsDir", "/v/" } });
    auto reg = OpenStore();
    TMyProgramOptions options(reg.get());
    EXPECT_TRUE(options.LoadOptions());
    EXPECT_EQ(options.DownloadsDir, QStringLiteral("/v/"));
    EXPECT_EQ(options.DesiredResolution, QString());
    EXPECT_EQ(options.DesiredExt, QString());
    EXPECT_EQ(options.Language, QStringLiteral("English"));
    EXPECT_EQ(options.MaxNumberSimultaneouslyDownloads, 5);
    EXPECT_EQ(options.LastUserFps, 25u);
    EXPECT_EQ(options.ProxyType, ptConnect);
    EXPECT_TRUE(options.UseHostNameAsSubfolder);
}

TEST_F(ProgramOptionsStore, StoredTemplatesWithoutMaxLenAreIgnored)
{
    Store({ { "DownloadsDir", "/v/" }, { "OutputVideoFileNameFormat", "%%(title)s.%%(ext)s" },
        { "OutputAudioFileNameFormat", "%%(title)[MaxLen]s.%%(ext)s" } });
    auto reg = OpenStore();
    TMyProgramOptions options(reg.get());
    EXPECT_EQ(options.OutputVideoFileNameFormat, QStringLiteral("%%(title)[MaxLen]s.[%%(height)sp].%%(ext)s"));
    EXPECT_EQ(options.OutputAudioFileNameFormat, QStringLiteral("%%(title)[MaxLen]s.%%(ext)s"));
}

TEST_F(ProgramOptionsStore, NumbersAreReadAsDecimalText)
{
    struct Case {
        const char* name;
        const char* stored;
        std::function<qint64(const TMyProgramOptions&)> field;
        qint64 expected;
    };
    const Case cases[] = {
        { "MNSDownloads", "7", [](auto& o) { return o.MaxNumberSimultaneouslyDownloads; }, 7 },
        { "MNSDownloads", "seven", [](auto& o) { return o.MaxNumberSimultaneouslyDownloads; }, 5 },
        { "MNSDownloads", "", [](auto& o) { return o.MaxNumberSimultaneouslyDownloads; }, 5 },
        { "MNSDownloads", "3.5", [](auto& o) { return o.MaxNumberSimultaneouslyDownloads; }, 5 },
        { "LastUserITag", "-1", [](auto& o) { return o.LastUserITag; }, -1 },
        { "LastUserFps", "-1", [](auto& o) { return o.LastUserFps; }, 25 },
        { "DesiredFps", "60", [](auto& o) { return o.DesiredFps; }, 60 },
        { "ProxyPort", "99999999999", [](auto& o) { return o.ProxyPort; }, 0 },
        { "UseProxy", "2", [](auto& o) { return o.UseProxy; }, 1 },
        { "UseProxy", "256", [](auto& o) { return o.UseProxy; }, 0 },
        { "UseHostNameAsSubfolder", "0", [](auto& o) { return o.UseHostNameAsSubfolder; }, 0 },
        { "UseHostNameAsSubfolder", "no", [](auto& o) { return o.UseHostNameAsSubfolder; }, 1 },
        { "ProxyType", "0", [](auto& o) { return o.ProxyType; }, ptGet },
        { "ProxyType", "258", [](auto& o) { return o.ProxyType; }, ptSOCKS4 },
        { "ProxyType", "7", [](auto& o) { return o.ProxyType; }, ptConnect },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        QTemporaryDir dir;
        TWorkRegistry reg(QStringLiteral("Clipwell"), dir.path() + QStringLiteral("/o.ini"), true);
        reg.WriteStringPar(QStringLiteral("DownloadsDir"), QStringLiteral("/v/"));
        reg.WriteStringPar(QLatin1String(c.name), QLatin1String(c.stored));
        const TMyProgramOptions options(&reg);
        EXPECT_EQ(c.field(options), c.expected);
    }
}

TEST_F(ProgramOptionsStore, CredentialsAboveLatin1KeepOnlyTheirLowByte)
{
    TMyProgramOptions saved(nullptr);
    saved.DownloadsDir = QStringLiteral("/v/");
    saved.ProxyUser = QString::fromUtf16(u"\u0141ukasz");
    {
        auto reg = OpenStore();
        saved.MyReg = reg.get();
        saved.SaveOptions();
        saved.MyReg = nullptr;
    }
    auto reg = OpenStore();
    const TMyProgramOptions loaded(reg.get());
    EXPECT_EQ(loaded.ProxyUser, QStringLiteral("Aukasz"));
}

namespace {

TMyProgramOptions ProxyOptions(TProxyType type, const char* user, const char* pass, bool useProxy = true,
    const char* server = "10.0.0.5", int port = 1080)
{
    TMyProgramOptions options(nullptr);
    options.UseProxy = useProxy;
    options.ProxyType = type;
    options.ProxyServer = QLatin1String(server);
    options.ProxyPort = port;
    options.ProxyUser = QLatin1String(user);
    options.ProxyPass = QLatin1String(pass);
    return options;
}

}

TEST(ProgramOptionsProxy, SchemeAddressOfEveryKind)
{
    struct Case {
        TProxyType type;
        const char* user;
        const char* pass;
        const char* address;
        const char* toolAddress;
    };
    const Case cases[] = {
        { ptGet, "", "", "http://10.0.0.5:1080", "http://10.0.0.5:1080" },
        { ptConnect, "", "", "http(s)://10.0.0.5:1080", "http://10.0.0.5:1080" },
        { ptSOCKS4, "", "", "socks4://10.0.0.5:1080", "socks4://10.0.0.5:1080" },
        { ptSOCKS5, "", "", "socks5://10.0.0.5:1080", "socks5://10.0.0.5:1080" },
        { ptSOCKS5, "bob", "pw", "socks5://bob:pw@10.0.0.5:1080", "socks5://bob:pw@10.0.0.5:1080" },
        { ptConnect, "bob", "", "http(s)://bob@10.0.0.5:1080", "http://bob@10.0.0.5:1080" },
        { ptSOCKS4, "", "pw", "socks4://10.0.0.5:1080", "socks4://10.0.0.5:1080" },
        { TProxyType(9), "", "", "http(s)://10.0.0.5:1080", "http://10.0.0.5:1080" },
        // the tool decodes the credentials of its address, so they reach it encoded
        { ptSOCKS5, "b@b", "p:w/#%+ d", "socks5://b@b:p:w/#%+ d@10.0.0.5:1080",
            "socks5://b%40b:p%3Aw%2F%23%25%2B%20d@10.0.0.5:1080" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const TMyProgramOptions options = ProxyOptions(c.type, c.user, c.pass);
        EXPECT_EQ(options.GetProxyAsString(), QLatin1String(c.address));
        EXPECT_EQ(options.GetProxyForYtdl(), QStringLiteral("--proxy \"%1\" ").arg(QLatin1String(c.toolAddress)));
        EXPECT_EQ(options.GetProxySwitchesForYtdl(),
            (QStringList { QStringLiteral("--proxy"), QLatin1String(c.toolAddress) }));
    }
}

TEST(ProgramOptionsProxy, SchemeAddressIgnoresUseProxy)
{
    EXPECT_EQ(ProxyOptions(ptSOCKS5, "", "", false).GetProxyAsString(), QStringLiteral("socks5://10.0.0.5:1080"));
}

TEST(ProgramOptionsProxy, XMLStringCarriesEveryFieldUnescaped)
{
    EXPECT_EQ(ProxyOptions(ptSOCKS5, "", "").GetProxyAsXMLString(),
        QStringLiteral("<proxy><type>3</type><server>10.0.0.5</server><port>1080</port><user></user><pass></pass>"
                       "</proxy>"));
    // The password without a user name stays in the XML form while the address leaves it out.
    EXPECT_EQ(ProxyOptions(ptConnect, "", "a<b&c").GetProxyAsXMLString(),
        QStringLiteral("<proxy><type>1</type><server>10.0.0.5</server><port>1080</port><user></user>"
                       "<pass>a<b&c</pass></proxy>"));
}

TEST(ProgramOptionsProxy, UnusableProxyGivesNoXMLAndNoSwitch)
{
    struct Case {
        const char* what;
        TMyProgramOptions options;
    };
    const Case cases[] = {
        { "proxy off", ProxyOptions(ptSOCKS5, "u", "p", false) },
        { "no server", ProxyOptions(ptSOCKS5, "u", "p", true, "", 1080) },
        { "port 0", ProxyOptions(ptSOCKS5, "u", "p", true, "10.0.0.5", 0) },
        { "negative port", ProxyOptions(ptSOCKS5, "u", "p", true, "10.0.0.5", -1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.options.GetProxyAsXMLString(), QString());
        EXPECT_EQ(c.options.GetProxyForYtdl(), QString());
        EXPECT_TRUE(c.options.GetProxySwitchesForYtdl().isEmpty());
    }
}

TEST(ProgramOptionsAccessor, InstalledInstanceIsReturnedUntilRemoved)
{
    TMyProgramOptions& fallback = ProgramOptions();
    EXPECT_EQ(fallback.Language, QStringLiteral("English"));
    EXPECT_EQ(fallback.MyReg, nullptr);

    TMyProgramOptions mine(nullptr);
    mine.Language = QStringLiteral("Deutsch");
    InstallProgramOptions(&mine);
    EXPECT_EQ(&ProgramOptions(), &mine);
    InstallProgramOptions(nullptr);
    EXPECT_EQ(&ProgramOptions(), &fallback);
}
