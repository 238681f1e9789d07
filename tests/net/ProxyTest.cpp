/*
 * Runs GetFile and a thumbnail fetch through proxy programs started by TProxyServer, one
 * parameterised case per proxy kind, type number, credentials and port setting. It checks that
 * downloads arrive whole only when the proxy should accept them. ProxyXML builds the settings text
 * that both THTTPThread and TGetImgThread take. RunGet and FetchThumbnail each wait up to 60
 * seconds for one report, holding the results in shared pointers that the callbacks capture. Cases
 * are skipped when the proxy program is not installed. Further tests cover headers forwarded
 * through an HTTP proxy, direct connections when no server is named, and the environment's proxy
 * variables being ignored.
 */
#include "net/GetImageFromURLAsync.h"
#include "net/HTTPThread.h"

#include "ServedFolderFixture.h"
#include "support/ProxyServers.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using test::TProxyServer;

// Builds the proxy element by plain concatenation without escaping, so a password like "pa:ss
// w0rd" goes in as written; the port is a string so that a case can leave it empty.
QString ProxyXML(int type, const QString& server, const QString& port, const QString& user, const QString& pass)
{
    return "<proxy><type>" + QString::number(type) + "</type><server>" + server + "</server><port>" + port
        + "</port><user>" + user + "</user><pass>" + pass + "</pass></proxy>";
}

// A reply holding only the parts these tests check; the callback writes done last.
struct TTextReply {
    bool done = false;
    QString result;
    QString error;
};

std::shared_ptr<TTextReply> RunGet(const std::function<void(THTTPThread*, TOnGetSuccess)>& start)
{
    auto reply = std::make_shared<TTextReply>();
    start(new THTTPThread(), [reply](const QString&, const QString& _ResultString, const QString& _ErrorString) {
        reply->result = _ResultString;
        reply->error = _ErrorString;
        reply->done = true;
    });
    EXPECT_TRUE(test::WaitUntil([&] { return reply->done; }, 60000)) << "no report";
    return reply;
}

// Fetches url into folder as thumb.jpg with id 1 and returns the callback's text; the text and the
// flag are shared pointers, so a late callback does not write into a finished frame.
QString FetchThumbnail(const QString& url, const QString& folder, const QString& proxyXML)
{
    auto text = std::make_shared<QString>();
    auto done = std::make_shared<bool>(false);
    (new TGetImgThread())->StartGetImg(1, url, "thumb.jpg", folder, proxyXML, [text, done](const QString& resultText) {
        *text = resultText;
        *done = true;
    });
    EXPECT_TRUE(test::WaitUntil([&] { return *done; }, 60000)) << "no report";
    return *text;
}

struct TProxyCase {
    const char* name;
    TProxyServer::TOptions server;
    // The type number put in the XML: by the cases, 0, 1 and unknown values act as HTTP, 2 as
    // SOCKS4 and 3 as SOCKS5, and only the low byte is read, so 0x103 counts as 3.
    int type;
    QString user;
    QString pass;
    bool portInXML; // false: the port element stays empty
    // Whether both the file download and the thumbnail fetch should succeed.
    bool works;
};

class ProxyTest : public TServedFolderFixture<::testing::TestWithParam<TProxyCase>> {
protected:
    void SetUp() override
    {
        // The base SetUp fails through ASSERT, which only returns from that function, so
        // HasFatalFailure is checked before continuing.
        TServedFolderFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A plain PNG in the served folder gives FetchThumbnail an image to convert.
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(Root.filePath("pic.png")));
    }
};

TEST_P(ProxyTest, DownloadsArriveWholeOnlyThroughAnAcceptingProxy)
{
    const TProxyCase& c = GetParam();
    if (!TProxyServer::IsInstalled(c.server.kind))
        GTEST_SKIP() << TProxyServer::ProgramName(c.server.kind).toStdString() << " is not installed";
    TProxyServer proxy(c.server);
    ASSERT_TRUE(proxy.IsRunning()) << proxy.Error().toStdString();
    // When portInXML is false, the port element is empty; Socks4OnDefaultPort1080 then passes only
    // if an empty port falls back to 1080.
    const QString xml
        = ProxyXML(c.type, "127.0.0.1", c.portInXML ? QString::number(proxy.GetPort()) : QString(), c.user, c.pass);

    const QString fileName = Out.filePath("data.bin");
    const QString url = Server->Url("/data.bin");
    const auto reply
        = RunGet([&](THTTPThread* worker, TOnGetSuccess handler) { worker->GetFile(url, fileName, handler, xml, {}); });
    if (c.works) {
        EXPECT_EQ(reply->result, "File downloaded to " + fileName);
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == Payload) << "the file is not whole";
        // The thumbnail is fetched through the same proxy text; on success, the report carries the
        // id and the full path of thumb.jpg.
        EXPECT_EQ(FetchThumbnail(Server->Url("/pic.png"), Out.path() + "/", xml),
            "<state>success</state><id>1</id><filename>" + Out.path() + "/thumb.jpg</filename>");
    } else {
        EXPECT_EQ(reply->result, "Error download to " + fileName);
        EXPECT_FALSE(QFile::exists(fileName));
        // On failure, the report holds only the state and the id.
        EXPECT_EQ(FetchThumbnail(Server->Url("/pic.png"), Out.path() + "/", xml), "<state>error</state><id>1</id>");
    }
}

// Server options: with and without credentials, SOCKS4-only or SOCKS5-only, and one fixed at port
// 1080 to test the default port.
const TProxyServer::TOptions Tinyproxy { .kind = TProxyServer::pkTinyproxy, .user = "alice", .password = "s3cret" };
const TProxyServer::TOptions OpenTinyproxy { .kind = TProxyServer::pkTinyproxy };
const TProxyServer::TOptions Socks4Dante { .kind = TProxyServer::pkDanted, .socksVersion = 4 };
const TProxyServer::TOptions Socks5Dante { .kind = TProxyServer::pkDanted, .socksVersion = 5 };
const TProxyServer::TOptions Socks4DanteOn1080 { .kind = TProxyServer::pkDanted, .port = 1080, .socksVersion = 4 };
// The password holds a colon and a space, which must reach the SOCKS5 login unchanged; the
// Socks5MissingUser case shows that this server then refuses anonymous clients.
const TProxyServer::TOptions Microsocks { .kind = TProxyServer::pkMicrosocks, .user = "bob", .password = "pa:ss w0rd" };
const TProxyServer::TOptions OpenMicrosocks { .kind = TProxyServer::pkMicrosocks };

// The naming lambda gives each instance its case name, so a failing proxy kind shows in the test
// name.
INSTANTIATE_TEST_SUITE_P(Kinds, ProxyTest,
    ::testing::Values(TProxyCase { "HttpWithBasicAuth", Tinyproxy, 1, "alice", "s3cret", true, true },
        TProxyCase { "HttpGetTypeZero", Tinyproxy, 0, "alice", "s3cret", true, true },
        TProxyCase { "HttpUnknownTypeIsHttp", Tinyproxy, 7, "alice", "s3cret", true, true },
        TProxyCase { "HttpWrongPassword", Tinyproxy, 1, "alice", "wrong", true, false },
        TProxyCase { "HttpWithoutUser", OpenTinyproxy, 1, {}, {}, true, true },
        TProxyCase { "Socks4", Socks4Dante, 2, {}, {}, true, true },
        TProxyCase { "Socks4OnDefaultPort1080", Socks4DanteOn1080, 2, {}, {}, false, true },
        TProxyCase { "Socks5AtSocks4OnlyServer", Socks4Dante, 3, {}, {}, true, false },
        TProxyCase { "Socks5", Socks5Dante, 3, {}, {}, true, true },
        TProxyCase { "OnlyTheLowByteOfTheTypeCounts", Socks5Dante, 0x103, {}, {}, true, true },
        TProxyCase { "Socks4AtSocks5OnlyServer", Socks5Dante, 2, {}, {}, true, false },
        TProxyCase { "Socks5WithPassword", Microsocks, 3, "bob", "pa:ss w0rd", true, true },
        TProxyCase { "Socks5WrongPassword", Microsocks, 3, "bob", "pa:ss", true, false },
        TProxyCase { "Socks5MissingUser", Microsocks, 3, {}, {}, true, false },
        TProxyCase { "Socks5WithoutUser", OpenMicrosocks, 3, {}, {}, true, true }),
    [](const ::testing::TestParamInfo<TProxyCase>& info) { return std::string(info.param.name); });

TEST(ProxySettings, HttpProxyForwardsTheRequestAndTheCredentials)
{
    if (!TProxyServer::IsInstalled(TProxyServer::pkTinyproxy))
        GTEST_SKIP() << "tinyproxy is not installed";
    test::TTestHttpServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    TProxyServer proxy(Tinyproxy);
    ASSERT_TRUE(proxy.IsRunning()) << proxy.Error().toStdString();
    // Names the proxy as localhost rather than an address, so the server element is resolved as a
    // host name.
    const QString xml = ProxyXML(1, "localhost", QString::number(proxy.GetPort()), "alice", "s3cret");
    const auto reply = RunGet(
        [&](THTTPThread* worker, TOnGetSuccess handler) { worker->Get(server.Url("/headers"), handler, xml, "c=1"); });
    EXPECT_EQ(reply->error, "");
    // A proxied request carries the proxy's own name in the Via header, which proves the request
    // went through it; the cookie must still be forwarded.
    EXPECT_TRUE(reply->result.contains("tinyproxy")) << "no Via header: " << reply->result.toStdString();
    EXPECT_TRUE(reply->result.contains("Cookie: c=1"));
}

TEST(ProxySettings, WithoutAServerTheConnectionIsDirect)
{
    test::TTestHttpServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    // A port with no listener, so any real use of the proxy fails and shows as an error.
    const QString unused = QString::number(test::FreeLoopbackPort());
    const struct {
        const char* name;
        QString xml;
        bool works;
    } cases[] = {
        { "empty server element", ProxyXML(3, "", unused, "user", "pass"), true },
        { "empty proxy element", "<proxy></proxy>", true },
        { "no proxy element", ProxyXML(3, "127.0.0.1", unused, {}, {}).remove("<proxy>"), true },
        { "nobody listening at the proxy", ProxyXML(1, "127.0.0.1", unused, {}, {}), false },
    };
    // An empty server element or empty proxy element gives a direct connection despite the type
    // and port. Removing only the opening <proxy> tag also leaves the server ignored, so settings
    // are read only inside a proxy element. A named server at an unused port must fail and not
    // fall back to a direct connection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = RunGet([&](THTTPThread* worker, TOnGetSuccess handler) {
            worker->Get(server.Url("/status/200"), handler, c.xml, {});
        });
        EXPECT_EQ(reply->error.isEmpty(), c.works) << reply->error.toStdString();
    }
}

// The proxy is the program's setting alone: proxy variables of the user's environment neither
// divert a direct connection nor exempt the local machine from a configured proxy.
TEST(ProxySettings, TheEnvironmentsProxyVariablesAreIgnored)
{
    test::TTestHttpServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    // Every proxy variable points at a port nobody listens on, except the no_proxy pair, which
    // names the loopback.
    const QByteArray deadProxy = "http://127.0.0.1:" + QByteArray::number(test::FreeLoopbackPort());
    const char* names[]
        = { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" };
    // Saves each value, which is null when the variable is unset, so the end of the test can
    // restore or unset it.
    std::vector<std::pair<const char*, QByteArray>> saved;
    for (const char* name : names)
        saved.emplace_back(name, qgetenv(name));
    for (const char* name : names)
        qputenv(name, QByteArray(name).toLower() == "no_proxy" ? QByteArray("127.0.0.1,localhost") : deadProxy);

    const auto direct = RunGet(
        [&](THTTPThread* worker, TOnGetSuccess handler) { worker->Get(server.Url("/status/200"), handler, {}, {}); });
    // With no proxy configured, the request must go direct despite the dead proxy variables.
    EXPECT_EQ(direct->error, "");
    const QString unused = QString::number(test::FreeLoopbackPort());
    const auto throughProxy = RunGet([&](THTTPThread* worker, TOnGetSuccess handler) {
        worker->Get(server.Url("/status/200"), handler, ProxyXML(1, "127.0.0.1", unused, {}, {}), {});
    });
    EXPECT_NE(throughProxy->error, "") << "the configured proxy was bypassed";

    // Restores each variable; a null saved value means it was unset before the test.
    for (const auto& [name, value] : saved)
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
}

}
