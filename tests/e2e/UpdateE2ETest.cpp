/*
 * Tests the update checks of the real main window. A local HTTPS server, named to the program by
 * CLIPWELL_SITE and CLIPWELL_CA_FILE, serves a manifest and the files it names. A newer yt-dlp is
 * fetched beside the working folder's tool as ".new". It is moved into place only once no download
 * runs, and then it serves the next request. A checksum that does not match is refused after the
 * fetch, and without the CA file no request reaches the server. A newer program package is fetched
 * and asked about. After No, the About window still offers it. Each test stops the window's timer
 * and beats the heartbeat by hand.
 */
#include "MediaFixture.h"
#include "WindowE2ETest.h"

#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "support/DebPackageBuilder.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "update/UpdateManifest.h"
#include "util/WorkingFolders.h"
#include "windows/AboutF.h"
#include "windows/ModalResponder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace media = test::media;
using media::ToolTimeoutMs;

// At the 500 ms heartbeat, 20 ticks are the ten seconds after start at which updates are looked
// for.
constexpr int FirstUpdateCheckTick = 20;

// The real window and yt-dlp, with the product site on loopback HTTPS offering a newer yt-dlp: a
// script that answers its version and hands everything else to the real tool, noting each run.
// The test beats the heartbeat itself, faster than real time, so that the minute's check for a
// waiting tool comes within seconds.
class UpdateE2E : public test::TWindowE2ETest {
protected:
    void SetUp() override
    {
        TWindowE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        // From here only BeatUntil advances the tick count.
        Window->Timer->stop();
        ASSERT_TRUE(Served.isValid());
        Site = std::make_unique<test::TTestHttpServer>(test::TTestHttpServer::TOptions { Served.path(), 0, true });
        ASSERT_TRUE(Site->IsRunning()) << Site->Error().toStdString();
        // The site and CA file are set in the environment after the window exists. One test
        // removes the CA file later, before the check, which only works if the program reads them
        // when it checks.
        Home.SetVariable("CLIPWELL_SITE", Site->HttpsUrl(QString()).toUtf8());
        Home.SetVariable("CLIPWELL_CA_FILE", Site->CertificateFile().toUtf8());

        const QString realTool = QStandardPaths::findExecutable("yt-dlp");
        ASSERT_FALSE(realTool.isEmpty());
        // The window must start out with PATH's yt-dlp, which the later checks compare against.
        ASSERT_EQ(Window->YTDLFileName, realTool);
        Marker = Served.filePath("new-tool-ran");
        // The offered tool answers --version with the newer version, appends its arguments to
        // Marker, and hands every other run to the real yt-dlp.
        NewTool = "#!/bin/sh\n"
                  "if [ \"$1\" = --version ]; then echo 2099.01.01; exit 0; fi\n"
                  "echo \"$*\" >> '"
            + QFile::encodeName(Marker) + "'\nexec '" + QFile::encodeName(realTool) + "' \"$@\"\n";
        ASSERT_TRUE(test::WriteBytes(Served.filePath("yt-dlp"), NewTool));
        // Where a fetched tool ends up once it is moved; nothing is there before.
        WorkingTool = ToolWorkingFolderPath(Window->AppDataDir, "yt-dlp");
    }

    // The manifest's checksum is taken over checksumOf. Passing other bytes than those served at
    // /yt-dlp makes the fetched file fail the check.
    void OfferNewTool(const QByteArray& checksumOf)
    {
        const QString manifest = QStringLiteral(R"({"yt-dlp": {"version": "2099.01.01", "url": "%1", "sha256": "%2"}})")
                                     .arg(Site->HttpsUrl("/yt-dlp"), test::Sha256Hex(checksumOf));
        ASSERT_TRUE(QDir().mkpath(Served.filePath("install/manifest")));
        ASSERT_TRUE(test::WriteBytes(Served.filePath(UpdateManifestPath().mid(1)), manifest.toUtf8()));
    }

    // Beats the heartbeat on every poll until the condition holds.
    bool BeatUntil(const std::function<bool()>& condition, int timeoutMs = ToolTimeoutMs)
    {
        return test::WaitUntil(
            [&] {
                Window->TimerTimer();
                return condition();
            },
            timeoutMs);
    }

    // Past the look for updates ten seconds after start, and until what it started has ended.
    bool BeatPastUpdateCheck()
    {
        // First past the check's tick, then until both the check and any fetch it started have
        // ended.
        return BeatUntil([this] { return Window->TickCount() >= FirstUpdateCheckTick; })
            && BeatUntil([this] { return !Window->UpdateCheckRunning() && !Window->UpdateFetchRunning(); });
    }

    QTemporaryDir Served;
    std::unique_ptr<test::TTestHttpServer> Site;
    QString Marker;
    QByteArray NewTool;
    QString WorkingTool;
};

TEST_F(UpdateE2E, ANewerYtdlpIsPutInPlaceOnceNoDownloadRunsAndRunsTheNextRequest)
{
    OfferNewTool(NewTool);
    // The slow address keeps the download running through the update check.
    ASSERT_TRUE(Media->ServeDirectMp4As("update-slow.mp4"));
    TDownloadFileList* list = Window->DownloadList();
    TDownloadFileData* item = nullptr;
    ASSERT_EQ(list->AddDownloadFile(Media->SlowUrl("update-slow.mp4"), item, 0, 0, media::DirectFormatID, QString(),
                  false, QString(), QString()),
        0);
    ASSERT_TRUE(list->StartDownloads(QString::number(item->ID)));
    ASSERT_TRUE(BeatUntil([item] { return item->State == dsDownloading; }));

    ASSERT_TRUE(BeatPastUpdateCheck());
    EXPECT_EQ(test::ReadBytes(WorkingTool + ".new"), NewTool) << "fetched beside the working folder's tool";
    EXPECT_TRUE(Window->CheckForMoveNewYoutubeDLModFlag);
    bool swappedWhileDownloading = false;
    ASSERT_TRUE(BeatUntil([&] {
        // Notes any poll on which the new tool was in place while the item was still downloading.
        swappedWhileDownloading |= item->State == dsDownloading && QFile::exists(WorkingTool);
        return item->State != dsDownloading;
    }));
    EXPECT_FALSE(swappedWhileDownloading);
    ASSERT_EQ(int(item->State), int(dsDownloaded));

    // The flag clears once the waiting tool has been moved into place.
    ASSERT_TRUE(BeatUntil([&] { return !Window->CheckForMoveNewYoutubeDLModFlag; }));
    EXPECT_EQ(test::ReadBytes(WorkingTool), NewTool);
    EXPECT_FALSE(QFile::exists(WorkingTool + ".new"));
    EXPECT_EQ(Window->YTDLFileName, WorkingTool);

    // the next information request, at the heartbeat's own pace
    Window->Timer->start();
    Window->URLEdit->setText(Media->Url(media::DirectMp4));
    ASSERT_TRUE(test::WaitUntil([this] { return Window->QualityComboBox->count() > 0; }, ToolTimeoutMs))
        << Window->TitleLabel->text().toStdString();
    // Marker only exists when the offered script ran, and "--dump-json" in it shows that it served
    // the information request.
    EXPECT_TRUE(test::ReadBytes(Marker).contains("--dump-json")) << test::ReadBytes(Marker).constData();

    // and the about window names it
    QString toolLine;
    test::TModalResponder about(Window->AboutForm, [&] {
        // Waits inside the open About window until its tool line shows the new version.
        test::WaitUntil([&] { return Window->AboutForm->YTDLToolLabel->text().contains("2099.01.01"); });
        toolLine = Window->AboutForm->YTDLToolLabel->text();
        QTest::keyClick(Window->AboutForm, Qt::Key_Escape);
    });
    Window->AboutAction->trigger();
    ASSERT_TRUE(about.Opened());
    EXPECT_EQ(toolLine, "yt-dlp 2099.01.01 – " + WorkingTool);
}

TEST_F(UpdateE2E, ATamperedYtdlpIsRefused)
{
    OfferNewTool(NewTool + "# not what was published\n");
    ASSERT_TRUE(BeatPastUpdateCheck());
    // The file was requested, yet nothing of it is kept.
    EXPECT_TRUE(Site->Requests().contains("GET /yt-dlp")) << Site->Requests().join(", ").toStdString();
    EXPECT_FALSE(QFile::exists(WorkingTool + ".new"));
    EXPECT_FALSE(QFile::exists(WorkingTool));
    EXPECT_FALSE(Window->CheckForMoveNewYoutubeDLModFlag);
    EXPECT_EQ(Window->YTDLFileName, QStandardPaths::findExecutable("yt-dlp"));
}

TEST_F(UpdateE2E, ASiteWithARefusedCertificateFetchesNothing)
{
    OfferNewTool(NewTool);
    Home.SetVariable("CLIPWELL_CA_FILE", std::nullopt);
    ASSERT_TRUE(BeatPastUpdateCheck());
    // With no CA file the connection is refused before any request is made.
    EXPECT_EQ(Site->Requests(), QStringList {});
    EXPECT_FALSE(QFile::exists(WorkingTool + ".new"));
    EXPECT_FALSE(QFile::exists(WorkingTool));
}

TEST_F(UpdateE2E, ANewerProgramIsFetchedAskedForAndOfferedAgainAfterNo)
{
    const QByteArray package = test::BuildDebPackage("99.0");
    ASSERT_TRUE(test::WriteBytes(Served.filePath("clipwell_99.0_amd64.deb"), package));
    const QString manifest = QStringLiteral(R"({"clipwell": {"version": "99.0", "url": "%1", "sha256": "%2"}})")
                                 .arg(Site->HttpsUrl("/clipwell_99.0_amd64.deb"), test::Sha256Hex(package));
    ASSERT_TRUE(QDir().mkpath(Served.filePath("install/manifest")));
    ASSERT_TRUE(test::WriteBytes(Served.filePath(UpdateManifestPath().mid(1)), manifest.toUtf8()));
    // Shown and active before the check, since the question comes as a modal box from the window.
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));

    ASSERT_TRUE(BeatPastUpdateCheck());
    ASSERT_EQ(test::ReadBytes(Window->UPDATE_FILENAME), package);
    const int arrivedAt = Window->TickCount();

    // the question, answered No from inside its own loop
    int askedAt = 0;
    QTimer answer;
    // Polls every 5 ms from inside the question's own loop and answers No once the box is open.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            askedAt = Window->TickCount();
            box->button(QMessageBox::No)->click();
        }
    });
    answer.start(5);
    ASSERT_TRUE(BeatUntil([&] { return askedAt > 0; }));
    // 8 ticks at 500 ms allow up to four seconds for the question after the package arrived.
    EXPECT_LE(askedAt - arrivedAt, 8) << "about three seconds of ticks";
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 86400);

    bool offered = false;
    test::TModalResponder about(Window->AboutForm, [&] {
        // Offered means the install button shows and the update label names 99.0.
        offered = Window->AboutForm->InstallUpdateButton->isVisible()
            && Window->AboutForm->CheckForUpdateLabel->text().contains("99.0");
        QTest::keyClick(Window->AboutForm, Qt::Key_Escape);
    });
    Window->AboutAction->trigger();
    ASSERT_TRUE(about.Opened());
    EXPECT_TRUE(offered);
}

}
