/*
 * Exercises THTTPThread's Get, Post and GetFile against a local test server from
 * TServedFolderFixture, each worker created with new and reporting once through a TOnGetSuccess
 * callback. The Run helper gives the callback a shared TReply, then polls test::WaitUntil for up
 * to 60 seconds until done is set, after which the test reads url, result, error and the thread
 * the callback ran on. A Get failure shows up as an empty result plus error text. GetFile reports
 * success or failure in the result text, with an empty error, and must leave neither a failed
 * target nor a temporary file behind. The last tests cover FinishDetachedThreads cutting off a
 * transfer, and ApplyProxySettings on text that names no server.
 */
#include "net/HTTPThread.h"

#include "net/DetachedThread.h"

#include "ServedFolderFixture.h"
#include "support/ProxyServers.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "util/HomeSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds the fields of one report; the callback writes done last, so WaitUntil stops only after the
// other fields are filled.
struct TReply {
    bool done = false;
    // True when the callback ran on the application's main thread, which the charset test requires
    // for every report.
    bool onUiThread = false;
    QString url;
    QString result;
    QString error;
};

// Starts a worker and waits for its report; the reply outlives the wait in case the worker is late.
std::shared_ptr<TReply> Run(const std::function<void(THTTPThread*, TOnGetSuccess)>& start)
{
    auto reply = std::make_shared<TReply>();
    start(new THTTPThread(), [reply](const QString& _URL, const QString& _ResultString, const QString& _ErrorString) {
        reply->onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        reply->url = _URL;
        reply->result = _ResultString;
        reply->error = _ErrorString;
        reply->done = true;
    });
    // On a timeout the expectation fails but the reply is still returned, so the caller's checks
    // run on the default empty strings.
    EXPECT_TRUE(test::WaitUntil([&] { return reply->done; }, 60000)) << "no report";
    return reply;
}

std::shared_ptr<TReply> Get(const QString& url, const QString& proxy = {}, const QString& cookie = {})
{
    // The lambda captures url, proxy and cookie by reference; Run calls it before returning, while
    // they are still in scope.
    return Run([&](THTTPThread* worker, TOnGetSuccess handler) { worker->Get(url, handler, proxy, cookie); });
}

std::shared_ptr<TReply> Post(const QString& url, const QString& fields)
{
    return Run([&](THTTPThread* worker, TOnGetSuccess handler) { worker->Post(url, fields, handler, {}, {}); });
}

std::shared_ptr<TReply> GetFile(const QString& url, const QString& fileName, const QString& expectedSha256 = {})
{
    return Run([&](THTTPThread* worker, TOnGetSuccess handler) {
        // An empty expectedSha256 is passed through as is; the "direct" cases show that such a
        // download still succeeds.
        worker->GetFile(url, fileName, handler, {}, {}, expectedSha256);
    });
}

// Gives the lowercase hex of the raw bytes for the /raw query, so the server answers with exactly
// these bytes; for example, bytes 0x41 0x0A give "410a".
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

using HTTPThreadTest = TServedFolderFixture<::testing::Test>;

TEST_F(HTTPThreadTest, GetDecodesTheBodyWithTheDeclaredCharacterSet)
{
    // The same text is served as Latin-1 bytes and as UTF-8 bytes, and each case must decode back
    // to it. So the worker must honour the declared charset, strip quotes around it, and read
    // UTF-8 when none is declared.
    const QString cafe = QString::fromUtf8("caf\xC3\xA9");
    struct TCase {
        const char* name;
        QByteArray bytes;
        const char* type;
    } cases[] = {
        { "latin-1", cafe.toLatin1(), "text/plain; charset=ISO-8859-1" },
        { "utf-8", cafe.toUtf8(), "text/html; charset=utf-8" },
        { "quoted", cafe.toUtf8(), "text/html; charset=\"UTF-8\"" },
        { "undeclared", cafe.toUtf8(), "text/plain" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The content type is percent-encoded because its ';', spaces and quotes would otherwise
        // break the query string.
        const QString url = Server->Url("/raw?hex=" + Hex(c.bytes) + "&type=" + QUrl::toPercentEncoding(c.type));
        const auto reply = Get(url);
        EXPECT_EQ(reply->result, cafe);
        EXPECT_EQ(reply->error, "");
        // The reported URL must equal the requested one exactly.
        EXPECT_EQ(reply->url, url);
        EXPECT_TRUE(reply->onUiThread);
    }
}

TEST_F(HTTPThreadTest, GetFollowsRedirects)
{
    const auto reply = Get(Server->Url("/redirect/3?to=/headers"));
    EXPECT_EQ(reply->error, "");
    EXPECT_TRUE(reply->result.contains("Host: 127.0.0.1")) << reply->result.toStdString();
    // The server log must show exactly three /redirect/ requests, one per hop, before the /headers
    // body arrives.
    EXPECT_EQ(Server->Requests().filter("/redirect/").size(), 3);
}

TEST_F(HTTPThreadTest, GetFailuresGiveAnErrorTextAndNoResult)
{
    // A second server built with the third option set, whose HttpsUrl serves the self-signed
    // certificate case.
    test::TTestHttpServer https(test::TTestHttpServer::TOptions { {}, 0, true });
    ASSERT_TRUE(https.IsRunning()) << https.Error().toStdString();
    struct TCase {
        const char* name;
        QString url;
        const char* expectedInError;
    } cases[] = {
        { "not found", Server->Url("/status/404"), "404" },
        { "server error", Server->Url("/status/503"), "503" },
        { "redirect loop", Server->Url("/redirect/30?to=/headers"), "" },
        { "nobody listening", QString("http://127.0.0.1:%1/").arg(test::FreeLoopbackPort()), "" },
        { "self-signed certificate", https.HttpsUrl("/headers"), "certificate" },
        { "not http", "file:///etc/passwd", "" },
    };
    // An empty expectedInError is contained in any text, so those cases only require that some
    // error is given.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = Get(c.url);
        EXPECT_EQ(reply->result, "");
        EXPECT_FALSE(reply->error.isEmpty());
        EXPECT_TRUE(reply->error.contains(c.expectedInError)) << reply->error.toStdString();
    }
}

TEST_F(HTTPThreadTest, SendsTheBrowserIdentityAndTheCookieOnlyWhenGiven)
{
    const auto withCookie = Get(Server->Url("/headers"), {}, "a=1; b=2");
    // The newlines around the Cookie line pin it to a whole header line holding exactly the given
    // value.
    EXPECT_TRUE(withCookie->result.contains("\nCookie: a=1; b=2\n")) << withCookie->result.toStdString();
    EXPECT_TRUE(withCookie->result.contains("User-Agent: " + BrowserIdentity() + "\n"));
    EXPECT_TRUE(BrowserIdentity().contains(" Chrome/84.0.4147.105 Safari/537.36"));

    const auto withoutCookie = Get(Server->Url("/headers"));
    // Without a cookie argument no Cookie header is sent at all, not even an empty one.
    EXPECT_FALSE(withoutCookie->result.contains("Cookie")) << withoutCookie->result.toStdString();
}

TEST_F(HTTPThreadTest, PostSendsEachLineAsAnEncodedFormField)
{
    // Lines are split on LF with an optional CR, and each name=value pair is encoded on its own.
    // So '&' and '=' inside a value become %26 and %3D, and a space becomes %20. An empty value
    // stays "empty=", a line without '=' becomes "flag=", and the trailing newline adds no field.
    const auto reply = Post(Server->Url("/echo"), "name=John Doe\r\nq=a&b=c\nempty=\nflag\n");
    EXPECT_EQ(reply->error, "");
    EXPECT_EQ(reply->result,
        "Content-Type: application/x-www-form-urlencoded\n"
        "name=John%20Doe&q=a%26b%3Dc&empty=&flag=");
}

TEST_F(HTTPThreadTest, PostFailureGoesToThePostHandler)
{
    // The error reaches the handler given to Post with an empty result, just as a Get failure
    // does.
    const auto reply = Post(Server->Url("/status/500"), "a=b");
    EXPECT_EQ(reply->result, "");
    EXPECT_TRUE(reply->error.contains("500"));
}

TEST_F(HTTPThreadTest, GetFileStoresTheWholeBody)
{
    const struct {
        const char* name;
        QString path;
        QString expectedSha256;
    } cases[] = {
        { "direct", "/data.bin", {} },
        { "after redirects", "/redirect/2?to=/data.bin", {} },
        { "slow body", "/data.bin?rate=200000", {} },
        { "checksum matches", "/data.bin", test::Sha256Hex(Payload) },
        { "checksum in capitals", "/data.bin?rate=200000", test::Sha256Hex(Payload).toUpper() },
    };
    // The capitalised case shows that the digest comparison ignores hex letter case, and the rate
    // parameter makes the body arrive slowly over many reads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fileName = Out.filePath("data.bin");
        const auto reply = GetFile(Server->Url(c.path), fileName, c.expectedSha256);
        // On success the result is "File downloaded to " plus the path, and the error stays empty.
        EXPECT_EQ(reply->result, "File downloaded to " + fileName);
        EXPECT_EQ(reply->error, "");
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == Payload);
        // Only the final file may be in Out, so any temporary used during the download must be
        // gone; each case reuses the name and removes it afterwards.
        EXPECT_EQ(QDir(Out.path()).entryList(QDir::Files), QStringList { "data.bin" }) << "no temporary left";
        file.remove();
    }
}

TEST_F(HTTPThreadTest, FailedGetFileLeavesNoFile)
{
    // This server serves Root over TLS with a certificate that the worker refuses, as the "refused
    // certificate" case shows.
    test::TTestHttpServer https(test::TTestHttpServer::TOptions { Root.path(), 0, true });
    ASSERT_TRUE(https.IsRunning()) << https.Error().toStdString();
    const struct {
        const char* name;
        QString url;
        QString fileName;
        bool earlierFile;
        // Defaulted, so cases without a checksum can leave it out.
        QString expectedSha256 = {};
    } cases[] = {
        { "not found", Server->Url("/status/404"), Out.filePath("a.bin"), false },
        { "not found over an earlier file", Server->Url("/status/404"), Out.filePath("b.bin"), true },
        { "refused certificate", https.HttpsUrl("/data.bin"), Out.filePath("c.bin"), false },
        { "missing folder", Server->Url("/data.bin"), Out.filePath("missing/d.bin"), false },
        { "nobody listening", QString("http://127.0.0.1:%1/x").arg(test::FreeLoopbackPort()), Out.filePath("e.bin"),
            false },
        { "other checksum", Server->Url("/data.bin"), Out.filePath("f.bin"), true, test::Sha256Hex("other bytes") },
        { "checksum of a truncated body", Server->Url("/data.bin"), Out.filePath("g.bin"), false,
            test::Sha256Hex(Payload.left(Payload.size() - 1)) },
    };
    // The truncated-body case uses the digest of all but the last byte and must be refused, so the
    // whole body has to be hashed before the file is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pre-creates the target holding "old", so the case proves that a failed download removes
        // an existing file rather than keeping it.
        if (c.earlierFile) {
            QFile earlier(c.fileName);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("old");
        }
        const auto reply = GetFile(c.url, c.fileName, c.expectedSha256);
        // GetFile reports failure through the result text "Error download to " plus the path with
        // an empty error, unlike Get, which fills the error.
        EXPECT_EQ(reply->result, "Error download to " + c.fileName);
        EXPECT_EQ(reply->error, "");
        EXPECT_FALSE(QFile::exists(c.fileName));
    }
    // After every failure kind, Out must be empty, so no partial or temporary file survives.
    EXPECT_EQ(QDir(Out.path()).entryList(QDir::Files), QStringList {}) << "no temporary left";
}

TEST_F(HTTPThreadTest, CertificateOfATrustedAuthorityIsTakenAndOthersRefused)
{
    test::TTestHttpServer https(test::TTestHttpServer::TOptions { Root.path(), 0, true });
    ASSERT_TRUE(https.IsRunning()) << https.Error().toStdString();
    test::THomeSandbox environment;
    const QString fileName = Out.filePath("trusted.bin");
    // Pointing the sandboxed CA-file variable at this server's certificate makes that certificate
    // accepted for the checksummed download that follows.
    environment.SetVariable("CLIPWELL_CA_FILE", https.CertificateFile().toUtf8());
    EXPECT_EQ(GetFile(https.HttpsUrl("/data.bin"), fileName, test::Sha256Hex(Payload))->result,
        "File downloaded to " + fileName);

    // A second TLS server, whose certificate the CA file does not name, must still be refused, and
    // its target must not exist afterwards.
    test::TTestHttpServer other(test::TTestHttpServer::TOptions { Root.path(), 0, true });
    ASSERT_TRUE(other.IsRunning()) << other.Error().toStdString();
    const QString refusedName = Out.filePath("refused.bin");
    EXPECT_EQ(GetFile(other.HttpsUrl("/data.bin"), refusedName)->result, "Error download to " + refusedName);
    EXPECT_FALSE(QFile::exists(refusedName));
}

TEST_F(HTTPThreadTest, AtTheEndATransferUnderWayGivesUpAndReports)
{
    // Captured by value and not waited on here; the report is checked only after
    // FinishDetachedThreads returns.
    auto reply = std::make_shared<TReply>();
    (new THTTPThread())
        ->Get(Server->Url("/slow/100000000?rate=1000"),
            [reply](const QString&, const QString&, const QString& _ErrorString) {
                reply->error = _ErrorString;
                reply->done = true;
            },
            {}, {});
    // Waits until the server has seen the request, so that the transfer is under way before
    // shutdown is asked for.
    ASSERT_TRUE(test::WaitUntil([&] { return !Server->Requests().isEmpty(); }));
    // FinishDetachedThreads must return true within 10000 ms, so the transfer has to be cut off
    // rather than run to its end, and the handler must still get an error.
    EXPECT_TRUE(FinishDetachedThreads(10000)) << "the transfer went on";
    EXPECT_TRUE(reply->done);
    EXPECT_FALSE(reply->error.isEmpty());
    // and the next request runs as usual
    EXPECT_EQ(Get(Server->Url("/status/200"))->error, "");
}

TEST(ApplyProxySettings, AServerlessProxyTextConfiguresNothing)
{
    // An empty server element, or empty text, makes ApplyProxySettings return false even when a
    // type, port and user are present.
    EXPECT_FALSE(ApplyProxySettings("<type>3</type><server></server><port>9</port><user>u</user>", nullptr));
    EXPECT_FALSE(ApplyProxySettings("", nullptr));
}

}
