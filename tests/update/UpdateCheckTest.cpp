/*
 * Tests TUpdateCheck end to end. It reads an update manifest and a yt-dlp release description from
 * a loopback HTTPS server, asks the installed tools for their versions, and emits UpdatesChosen
 * once with the updates worth starting. SetUp serves a release that points at a tool file and a
 * checksum listing, plus a manifest offering ffmpeg. It also writes shell scripts that print older
 * versions, so both offers are newer than what the tools answer. The server's certificate reaches
 * the check through an environment variable set in a home sandbox.
 */
#include "update/UpdateCheck.h"

#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "util/HomeSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A product site with a manifest and a release channel on loopback HTTPS, and stand-ins for the
// tools that answer their versions.
class UpdateCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Served.isValid());
        ASSERT_TRUE(Tools.isValid());
        Server = std::make_unique<test::TTestHttpServer>(test::TTestHttpServer::TOptions { Served.path(), 0, true });
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        const QByteArray ytdl = "new yt-dlp";
        ASSERT_TRUE(test::WriteBytes(Served.filePath("yt-dlp"), ytdl));
        // A listing line is the hash, two spaces and the file name; the release offer is expected
        // to carry the hash of the served bytes.
        ASSERT_TRUE(test::WriteBytes(Served.filePath("SHA2-256SUMS"), test::Sha256Hex(ytdl).toUtf8() + "  yt-dlp\n"));
        ASSERT_TRUE(test::WriteBytes(Served.filePath("latest"),
            QStringLiteral(R"({"tag_name": "2099.01.01", "assets": [
                {"name": "yt-dlp", "browser_download_url": "%1"},
                {"name": "SHA2-256SUMS", "browser_download_url": "%2"}]})")
                .arg(Server->HttpsUrl("/yt-dlp"), Server->HttpsUrl("/SHA2-256SUMS"))
                .toUtf8()));
        // The offer expected from the release channel: the tool's address, the release tag and the
        // checksum from the listing.
        ReleaseOffer = TUpdateSignal { utYtdl, Server->HttpsUrl("/yt-dlp"), "2099.01.01", test::Sha256Hex(ytdl) };
        ASSERT_TRUE(test::WriteBytes(Served.filePath("manifest.json"),
            QStringLiteral(R"({"ffmpeg": {"version": "99.0", "url": "%1", "sha256": "%2"}})")
                .arg(Server->HttpsUrl("/ffmpeg"), QString(64, u'f'))
                .toUtf8()));
        FFMPEGOffer = TUpdateSignal { utFFMPEG, Server->HttpsUrl("/ffmpeg"), "99.0", QString(64, u'f') };

        Sources.ManifestUrl = Server->HttpsUrl("/manifest.json");
        Sources.YtdlpReleasesUrl = Server->HttpsUrl("/latest");
        // The manifest has no application entry, so no application update is ever expected.
        Sources.ApplicationVersion = "1.5";
        // The scripts print 2023.03.04 and an ffmpeg 5.1.4 banner, both older than the offers of
        // 2099.01.01 and 99.0.
        Sources.YtdlFileName = Tool("yt-dlp", "echo 2023.03.04");
        Sources.FFMPEGFileName = Tool("ffmpeg", "echo 'ffmpeg version 5.1.4-0+deb12u1 Copyright (c) 2000-2023'");
        Home.SetVariable("CLIPWELL_CA_FILE", Server->CertificateFile().toUtf8());
    }

    QString Tool(const QString& name, const QByteArray& answer)
    {
        const QString fileName = Tools.filePath(name);
        EXPECT_TRUE(test::WriteExecutable(fileName, "#!/bin/sh\n" + answer + "\n"));
        return fileName;
    }

    // Runs one check to its end.
    QList<TUpdateSignal> Check()
    {
        TUpdateCheck check;
        std::optional<QList<TUpdateSignal>> chosen;
        int answers = 0;
        // The counter catches a second emission, which the optional alone would hide.
        QObject::connect(&check, &TUpdateCheck::UpdatesChosen, [&](const QList<TUpdateSignal>& updates) {
            chosen = updates;
            ++answers;
        });
        check.Start(Sources);
        EXPECT_TRUE(test::WaitUntil([&] { return chosen.has_value(); }, 60000)) << "the check never ended";
        EXPECT_FALSE(check.IsRunning());
        EXPECT_EQ(answers, 1);
        // Gives an empty list when no answer came, after the failed expectation above.
        return chosen.value_or(QList<TUpdateSignal> {});
    }

    test::THomeSandbox Home;
    QTemporaryDir Served;
    QTemporaryDir Tools;
    std::unique_ptr<test::TTestHttpServer> Server;
    TUpdateCheckSources Sources;
    TUpdateSignal ReleaseOffer;
    TUpdateSignal FFMPEGOffer;
};

TEST_F(UpdateCheckTest, OffersWhatIsNewerThanTheToolsAnswer)
{
    // The yt-dlp offer comes before the ffmpeg one.
    EXPECT_EQ(Check(), (QList<TUpdateSignal> { ReleaseOffer, FFMPEGOffer }));
}

TEST_F(UpdateCheckTest, MissingBrokenAndChosenTools)
{
    // A tool found nowhere and a tool that exits with 1 both still count as needing a fetch, so
    // both offers come.
    Sources.YtdlFileName = "yt-dlp"; // the bare name: found nowhere
    Sources.FFMPEGFileName = Tool("ffmpeg", "exit 1");
    EXPECT_EQ(Check(), (QList<TUpdateSignal> { ReleaseOffer, FFMPEGOffer }));

    // Tools the user chose are left alone, even when newer ones are offered.
    Sources.YtdlChosen = true;
    Sources.FFMPEGChosen = true;
    EXPECT_EQ(Check(), QList<TUpdateSignal> {});
}

TEST_F(UpdateCheckTest, WhatDoesNotArriveOffersNothing)
{
    const struct {
        const char* name;
        const char* manifest;
        const char* release;
        QList<TUpdateSignal> expected;
    } cases[] = {
        { "no manifest", "/status/404", "/latest", {} },
        { "no release", "/manifest.json", "/status/500", {} },
        { "nothing at all", "/status/404", "/status/404", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sources.ManifestUrl = Server->HttpsUrl(c.manifest);
        Sources.YtdlpReleasesUrl = Server->HttpsUrl(c.release);
        QList<TUpdateSignal> expected;
        // Each source that was served adds its offer; a failed fetch adds nothing and does not
        // stop the other source.
        if (QByteArray(c.manifest) == "/manifest.json")
            expected << FFMPEGOffer;
        if (QByteArray(c.release) == "/latest")
            expected << ReleaseOffer;
        EXPECT_EQ(Check(), expected);
    }
    // the checksums listing does not name the tool
    ASSERT_TRUE(test::WriteBytes(Served.filePath("SHA2-256SUMS"), QString(64, u'0').toUtf8() + "  yt-dlp.exe\n"));
    Sources.ManifestUrl = Server->HttpsUrl("/manifest.json");
    Sources.YtdlpReleasesUrl = Server->HttpsUrl("/latest");
    EXPECT_EQ(Check(), QList<TUpdateSignal> { FFMPEGOffer });
}

TEST_F(UpdateCheckTest, ARefusedCertificateFetchesNothing)
{
    // Without the variable, the server's own certificate is not accepted.
    Home.SetVariable("CLIPWELL_CA_FILE", std::nullopt);
    EXPECT_EQ(Check(), QList<TUpdateSignal> {});
    // The server saw no request at all: the refusal happens when connecting.
    EXPECT_EQ(Server->Requests(), QStringList {});
}

TEST_F(UpdateCheckTest, ARestartedCheckAnswersOnce)
{
    TUpdateCheck check;
    QList<QList<TUpdateSignal>> answers;
    QObject::connect(
        &check, &TUpdateCheck::UpdatesChosen, [&](const QList<TUpdateSignal>& updates) { answers << updates; });
    check.Start(Sources);
    // The second start drops ffmpeg, so an answer holding only the release offer can only have
    // come from it.
    Sources.FFMPEGChosen = true;
    check.Start(Sources);
    ASSERT_TRUE(test::WaitUntil([&] { return !answers.isEmpty(); }, 60000));
    // whatever of the first was still under way may arrive, and is dropped
    ASSERT_TRUE(test::WaitUntil([&] { return Server->Requests().size() >= 5; }, 60000));
    // Delivers any signal queued meanwhile, so a late second answer would show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, QList<QList<TUpdateSignal>> { { ReleaseOffer } });
}

}
