/*
 * Tests TGetImgThread::StartGetImg against a local test HTTP server that serves generated pictures
 * and a file of junk bytes from a temporary folder. Each test goes through Fetch, which starts a
 * fetch and waits for its result callback. It then compares the reported text with the strings
 * built by Success or Error, and checks what was left in the destination folder.
 */
#include "net/GetImageFromURLAsync.h"

#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Shared by the test and the callback. done is set last, so once the wait sees it, text and
// onUiThread are already filled in.
struct TImgReply {
    bool done = false;
    bool onUiThread = false;
    QString text;
};

// A picture whose encoded form is well over 100 bytes whatever its size.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run. OR-ing 0xFF000000 keeps every pixel fully
    // opaque.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

class GetImgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid() && Dest.isValid());
        const struct {
            const char* name;
            QSize size;
        } pictures[] = {
            { "std.jpg", { 120, 90 } },
            { "wide.png", { 640, 360 } },
            { "portrait.webp", { 90, 160 } },
            { "tiny.png", { 40, 30 } },
            { "placeholder.png", { 43, 18 } },
            { "huge.png", { 9000, 1 } },
        };
        // Qt picks each file's encoding from its suffix, so the names decide the format served.
        for (const auto& p : pictures)
            ASSERT_TRUE(Noise(p.size.width(), p.size.height()).save(Root.filePath(p.name))) << p.name;
        // 500 'g' bytes under a .jpg name make a file that is served as a picture but holds no
        // image data.
        QFile garbage(Root.filePath("garbage.jpg"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(500, 'g'));
        garbage.close();

        // https and plain http on one port: the certificate is self-signed and must be refused
        Server = std::make_unique<test::TTestHttpServer>(test::TTestHttpServer::TOptions { Root.path(), 0, true });
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        // The trailing slash lets Success and the tests build paths as Folder + imgID.
        Folder = Dest.path() + "/";
    }

    std::shared_ptr<TImgReply> Fetch(int id, const QString& url, const QString& imgID)
    {
        auto reply = std::make_shared<TImgReply>();
        EXPECT_TRUE((new TGetImgThread())->StartGetImg(id, url, imgID, Folder, {}, [reply](const QString& resultText) {
            reply->onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            reply->text = resultText;
            reply->done = true;
        }));
        // EXPECT rather than ASSERT, so the reply is still returned after a timeout and the
        // caller's checks then report the mismatch.
        EXPECT_TRUE(test::WaitUntil([&] { return reply->done; }, 60000)) << "no report";
        EXPECT_TRUE(reply->onUiThread);
        return reply;
    }

    QString Success(int id, const QString& imgID) const
    {
        // With id 11 and imgID "std.jpg", this gives "<state>success</state><id>11</id><filename>"
        // + Folder + "std.jpg</filename>".
        return QString("<state>success</state><id>%1</id><filename>%2</filename>").arg(id).arg(Folder + imgID);
    }

    static QString Error(int id) { return QString("<state>error</state><id>%1</id>").arg(id); }

    QTemporaryDir Root;
    QTemporaryDir Dest;
    QString Folder;
    std::unique_ptr<test::TTestHttpServer> Server;
};

TEST_F(GetImgTest, StoresTheNormalisedPictureInTheFormatOfItsName)
{
    const struct {
        const char* source;
        const char* imgID;
        QSize stored;
        const char* format;
    } cases[] = {
        { "/std.jpg", "std.jpg", { 120, 68 }, "jpeg" },
        { "/wide.png", "wide.png", { 120, 68 }, "png" },
        { "/portrait.webp", "portrait.jpg", { 120, 68 }, "jpeg" },
        { "/tiny.png", "tiny.webp", { 40, 30 }, "webp" },
        { "/redirect/2?to=/std.jpg", "redirected.jpg", { 120, 68 }, "jpeg" },
    };
    // Each case gets its own id, from 11 up, so a reply can't match another case's expected text.
    int id = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto reply = Fetch(id, Server->HttpUrl(c.source), c.imgID);
        EXPECT_EQ(reply->text, Success(id, c.imgID));
        QImageReader stored(Folder + c.imgID);
        EXPECT_EQ(stored.format(), c.format);
        EXPECT_EQ(stored.size(), c.stored);
        ++id;
    }
}

TEST_F(GetImgTest, FailuresReportByTheirResultAndLeaveNoFile)
{
    const struct {
        const char* name;
        QString url;
        QString expected;
    } cases[] = {
        { "not found", Server->HttpUrl("/status/404"), Error(3) },
        { "100 bytes are not decoded", Server->HttpUrl("/raw?hex=" + QByteArray(100, 'a').toHex()), "" },
        { "undecodable", Server->HttpUrl("/garbage.jpg"), Error(3) },
        { "too large to decode", Server->HttpUrl("/huge.png"), Error(3) },
        { "capital scheme is not retried", Server->HttpsUrl("/std.jpg").replace("https", "HTTPS"), Error(3) },
        { "placeholder", Server->HttpUrl("/placeholder.png"), "<state>error787</state><id>3</id>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // a stored picture of exactly 787 bytes is the placeholder: portable graymap of 43x18
        const auto reply = Fetch(3, c.url, "thumb.pgm");
        EXPECT_EQ(reply->text, c.expected);
        // Whatever the result text, the destination folder must be empty afterwards.
        EXPECT_EQ(QDir(Dest.path()).entryList(QDir::Files), QStringList {});
    }
}

TEST_F(GetImgTest, AnHttpsFailureIsRetriedOnceOverHttp)
{
    const auto reply = Fetch(5, Server->HttpsUrl("/std.jpg"), "retried.jpg");
    EXPECT_EQ(reply->text, Success(5, "retried.jpg"));
    // Only the plain http GET reaches the server's request log.
    EXPECT_EQ(Server->Requests(), QStringList { "GET /std.jpg" });
}

TEST_F(GetImgTest, AFolderAtTheDestinationIsNoPicture)
{
    ASSERT_TRUE(QDir(Dest.path()).mkdir("sub.jpg"));
    // An empty imgID and an imgID naming an existing folder are both expected to report an error.
    for (const QString& imgID : { QString(), QString("sub.jpg") }) {
        SCOPED_TRACE(imgID.toStdString());
        EXPECT_EQ(Fetch(4, Server->HttpUrl("/status/404"), imgID)->text, Error(4));
    }
}

TEST_F(GetImgTest, AnEarlierFileTurnsAFailureIntoSuccess)
{
    // The earlier file holds the 7 bytes "earlier". Checking that size afterwards shows the failed
    // fetch left the file untouched and still reported success.
    for (const QString& path : { QString("/status/404"), QString("/raw?hex=0102") }) {
        SCOPED_TRACE(path.toStdString());
        QFile earlier(Folder + "kept.jpg");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        EXPECT_EQ(Fetch(9, Server->HttpUrl(path), "kept.jpg")->text, Success(9, "kept.jpg"));
        EXPECT_EQ(QFile(Folder + "kept.jpg").size(), 7);
    }
}

}
