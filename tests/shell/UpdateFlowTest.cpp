/*
 * Drives the main window's update handling end to end against a local HTTPS server. It covers
 * fetching and verifying the application installer and the yt-dlp and ffmpeg tools, asking the
 * user to install, holding back after a refusal, and swapping a new tool into place only while no
 * tool runs. Each test gets its own home sandbox and a fresh window whose own timer is stopped, so
 * the test calls TimerTimer itself; the counts used here treat each call as half a second, with
 * twenty calls making the ten seconds before the first update check. Installers are opened through
 * a file URL handler that only records the address. Message boxes are answered by a polling
 * helper, which must exist before the ticks that raise them.
 */
#include "model/DownloadFileList.h"
#include "platform/ProcessGroup.h"
#include "settings/RegWork.h"
#include "shell/MainF.h"
#include "support/DebPackageBuilder.h"
#include "support/FakeTool.h"
#include "support/OpenedUrls.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "tool/CommandFile.h"
#include "tool/ToolRun.h"
#include "update/UpdateManifest.h"
#include "util/HomeSandbox.h"
#include "util/WorkingFolders.h"
#include "windows/AboutF.h"
#include "windows/ModalResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Ticks between the window's checks for a waiting tool. The check falls on every 120th tick, so in
// ANewToolWaitsUntilNoToolRuns the 119 ticks after a tool ends leave the new file waiting, and the
// next tick swaps it.
constexpr int ToolSwapCheckTicks = 120;

// Answers the next message box with the given button and keeps its text.
class TMessageBoxAnswer {
public:
    explicit TMessageBoxAnswer(QMessageBox::StandardButton _answer)
        : answer(_answer)
    {
        // A message box raised inside TimerTimer runs its own event loop, and this 5 ms timer
        // fires within it. Until a QMessageBox is the active modal widget, each timeout returns
        // and does nothing.
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The timer stops before the click, so the helper answers only one box. If no box ever
            // appeared, Text stays empty, which the tests check.
            poll.stop();
            Text = box->text();
            box->button(answer)->click();
        });
        poll.start(5);
    }

    // Holds the question once a box was answered. Tests use it both to see whether a box came at
    // all and to check what it asked.
    std::optional<QString> Text;

private:
    QMessageBox::StandardButton answer;
    QTimer poll;
};

// The main window in a home of its own, its heartbeat beaten by the test, with an HTTPS server on
// loopback whose certificate the program is told to trust.
class UpdateFlow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.IsValid());
        ASSERT_TRUE(Served.isValid());
        // The server serves the temporary Served folder, so any file written with Serve becomes
        // downloadable from it.
        Server = std::make_unique<test::TTestHttpServer>(test::TTestHttpServer::TOptions { Served.path(), 0, true });
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        // The program is told to trust the server's certificate, so its HTTPS downloads from
        // loopback can succeed.
        Home.SetVariable("CLIPWELL_CA_FILE", Server->CertificateFile().toUtf8());
        // The tool path variables are cleared so that no tool path from the outer environment
        // reaches the window.
        Home.SetVariable("CLIPWELL_YTDLP", std::nullopt);
        Home.SetVariable("CLIPWELL_FFMPEG", std::nullopt);
        // Qt passes every file URL given to QDesktopServices::openUrl to the Open slot of Opened,
        // so an installer is recorded instead of launched.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &Opened, "Open");
        // Tool files, their '.new' files and update temporaries are written under this folder.
        ASSERT_TRUE(QDir().mkpath(Home.AppDataDir()));
    }

    void TearDown() override
    {
        Window.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    void OpenWindow()
    {
        // A second call stands for a restart: the new window is built first, then the old one is
        // destroyed by the assignment.
        Window = std::make_unique<TMainForm>();
        // With the window's own timer stopped, Tick is the only heartbeat, so the tick counts in
        // the tests are exact.
        Window->Timer->stop();
    }

    // The question is asked only while the window is shown and active.
    void ShowWindow()
    {
        Window->show();
        Window->activateWindow();
        // Fails the test early if the window never becomes active, since no question could follow.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    QString Serve(const QString& name, const QByteArray& bytes)
    {
        // A failed write is reported, but the address is still returned.
        EXPECT_TRUE(test::WriteBytes(Served.filePath(name), bytes));
        return Server->HttpsUrl(QStringLiteral("/") + name);
    }

    void Initiate(TUpdateType type, const QString& url, const QString& version, const QString& sha256)
    {
        Window->InitiateAppUpdate(type, url, version, sha256);
        // InitiateAppUpdate returns before the transfer ends. This waits up to a minute for the
        // fetch to finish, and passes at once when no fetch was started, as when the file is
        // already present.
        ASSERT_TRUE(test::WaitUntil([this] { return !Window->UpdateFetchRunning(); }, 60000));
    }

    void Tick(int count)
    {
        // Each call runs one heartbeat synchronously, including any message box it raises and its
        // answer.
        for (int i = 0; i < count; ++i)
            Window->TimerTimer();
    }

    // The sandbox's working-folder path of a named tool. The tests append '.new' for a tool that
    // waits to be swapped in.
    QString WorkingTool(const char* name) const { return ToolWorkingFolderPath(Home.AppDataDir(), name); }

    test::THomeSandbox Home;
    QTemporaryDir Served;
    std::unique_ptr<test::TTestHttpServer> Server;
    test::TOpenedUrls Opened;
    std::unique_ptr<TMainForm> Window;
};

TEST_F(UpdateFlow, AFetchedInstallerIsOfferedAboutThreeSecondsLaterAndNoWaitsADay)
{
    OpenWindow();
    ShowWindow();
    const QByteArray package = test::BuildDebPackage("1.6");
    Initiate(utApplication, Serve("clipwell_1.6_amd64.deb", package), "1.6", test::Sha256Hex(package));
    // The fetched installer must land at UPDATE_FILENAME byte for byte, and the countdown to the
    // question starts at 4.
    ASSERT_EQ(test::ReadBytes(Window->UPDATE_FILENAME), package);
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 4);

    TMessageBoxAnswer no(QMessageBox::No);
    int ticks = 0;
    // The loop stops on the tick that raises the box, so ticks counts exactly how long the
    // question took. The limit of 20 ends the loop if no question comes.
    while (!no.Text && ticks < 20) {
        Window->TimerTimer();
        ++ticks;
    }
    ASSERT_TRUE(no.Text) << "no question";
    EXPECT_EQ(ticks, 8) << "four seconds of even ticks";
    EXPECT_EQ(*no.Text, "A new version of Clipwell (1.6) is ready. Install it now?");
    // After No, the countdown is set to 86400, the number of seconds in a day, and the window
    // stays open.
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 86400);
    EXPECT_TRUE(Window->isVisible());

    // meanwhile the about window offers the installer
    test::TModalResponder install(Window->AboutForm, [&] {
        EXPECT_TRUE(Window->AboutForm->InstallUpdateButton->isVisible());
        EXPECT_EQ(Window->AboutForm->CheckForUpdateLabel->text(), "Version 1.6 is ready to install");
        Window->AboutForm->InstallUpdateButton->click();
    });
    // The action opens the about window modally. The responder checks the offer there and clicks
    // Install, which opens the installer's file URL and hides the main window.
    Window->AboutAction->trigger();
    ASSERT_TRUE(install.Opened());
    EXPECT_EQ(Opened.Urls, QList<QUrl> { QUrl::fromLocalFile(Window->UPDATE_FILENAME) });
    EXPECT_FALSE(Window->isVisible()) << "the program closes for its installer";
}

TEST_F(UpdateFlow, AnInstallerAlreadyHereIsAskedForWithoutFetching)
{
    OpenWindow();
    ShowWindow();
    const QByteArray package = test::BuildDebPackage("1.6");
    // The installer is present before any update is signalled, so the about window must not offer
    // it yet.
    ASSERT_TRUE(test::WriteBytes(Window->UPDATE_FILENAME, package));
    EXPECT_FALSE(Window->AboutUpdateOffer().Ready) << "offered before an update was signalled";
    // With the file already present, the address is never requested, and the countdown starts one
    // step lower, at 3.
    Initiate(utApplication, Server->HttpsUrl("/never-fetched.deb"), "1.6", test::Sha256Hex(package));
    EXPECT_EQ(Server->Requests(), QStringList {});
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 3);

    TMessageBoxAnswer yes(QMessageBox::Yes);
    // Six ticks bring the countdown of 3 to zero, one step every second tick, as in the fetched
    // case.
    Tick(6);
    ASSERT_TRUE(yes.Text) << "asked about two seconds later";
    EXPECT_EQ(Opened.Urls, QList<QUrl> { QUrl::fromLocalFile(Window->UPDATE_FILENAME) });
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(UpdateFlow, AnInstallerOfAnotherVersionIsReplaced)
{
    OpenWindow();
    // An installer for 1.6 is left from before. Signalling 1.7 must fetch it, overwrite the old
    // file and start the usual countdown of 4.
    ASSERT_TRUE(test::WriteBytes(Window->UPDATE_FILENAME, test::BuildDebPackage("1.6")));
    const QByteArray newer = test::BuildDebPackage("1.7");
    Initiate(utApplication, Serve("clipwell_1.7_amd64.deb", newer), "1.7", test::Sha256Hex(newer));
    EXPECT_EQ(test::ReadBytes(Window->UPDATE_FILENAME), newer);
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 4);
}

TEST_F(UpdateFlow, NothingUnverifiedIsKeptOffered)
{
    // A working yt-dlp already exists and must come through the failed update unchanged.
    ASSERT_TRUE(test::WriteBytes(WorkingTool("yt-dlp"), "#!/bin/sh\necho old\n"));
    OpenWindow();
    const struct {
        const char* name;
        TUpdateType type;
        QString target;
    } cases[] = {
        { "installer", utApplication, Window->UPDATE_FILENAME },
        { "yt-dlp", utYtdl, WorkingTool("yt-dlp") + ".new" },
        { "ffmpeg", utFFMPEG, WorkingTool("ffmpeg") + ".new" },
    };
    // The served bytes are a valid package with extra bytes appended, while the expected hash is
    // that of the package alone, so every download fails verification.
    const QByteArray tampered = test::BuildDebPackage("1.6") + "tampered";
    const QString url = Serve("tampered", tampered);
    // All three update types are fetched from the same address, which gives the three requests
    // counted below. None of them may leave its target file behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Initiate(c.type, url, "1.6", test::Sha256Hex(test::BuildDebPackage("1.6")));
        EXPECT_FALSE(QFile::exists(c.target));
    }
    EXPECT_EQ(Server->Requests().size(), 3);
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 0);
    EXPECT_FALSE(Window->CheckForMoveNewYoutubeDLModFlag);
    EXPECT_FALSE(Window->CheckForMoveNewFFMPEGModFlag);
    EXPECT_EQ(test::ReadBytes(WorkingTool("yt-dlp")), "#!/bin/sh\necho old\n");
    EXPECT_EQ(QDir(Home.AppDataDir()).entryList(QDir::Files), QStringList { "yt-dlp" }) << "no temporary left";
}

TEST_F(UpdateFlow, ANewToolWaitsUntilNoToolRuns)
{
    OpenWindow();
    // A command file whose process sleeps keeps a tool run in progress. StartToolRun returns the
    // process group, which must be positive and is killed later.
    const QString commandFile = Home.AppDataDir() + "temp/7.cmd";
    ASSERT_TRUE(WriteCommandFile(commandFile, "exec sleep 300"));
    const qint64 run = StartToolRun(commandFile);
    ASSERT_GT(run, 0);

    const QByteArray tool = "#!/bin/sh\necho 2099.01.01\n";
    Initiate(utYtdl, Serve("yt-dlp", tool), "2099.01.01", test::Sha256Hex(tool));
    // Because a tool is running, the new yt-dlp waits as '.new' and the pending flag is set.
    EXPECT_EQ(test::ReadBytes(WorkingTool("yt-dlp") + ".new"), tool);
    EXPECT_TRUE(Window->CheckForMoveNewYoutubeDLModFlag);
    // These ticks include one swap check while the tool still runs, so the '.new' file must stay.
    Tick(ToolSwapCheckTicks);
    EXPECT_TRUE(QFile::exists(WorkingTool("yt-dlp") + ".new")) << "swapped while a tool ran";

    // Killing the group and ending the run clear the busy state. The next swap check, 120 ticks
    // after the previous one, is the first that may act.
    KillProcessGroup(run);
    EndToolRun(commandFile, run);
    Tick(ToolSwapCheckTicks - 1);
    EXPECT_TRUE(Window->CheckForMoveNewYoutubeDLModFlag) << "only the minute's check swaps";
    Tick(1);
    EXPECT_FALSE(Window->CheckForMoveNewYoutubeDLModFlag);
    EXPECT_EQ(test::ReadBytes(WorkingTool("yt-dlp")), tool);
    // The swapped-in file is made executable and becomes the path the window runs yt-dlp from.
    EXPECT_TRUE(QFileInfo(WorkingTool("yt-dlp")).isExecutable());
    EXPECT_EQ(Window->YTDLFileName, WorkingTool("yt-dlp"));
}

TEST_F(UpdateFlow, AToolFetchedWhileNothingRunsIsPutInPlaceAtOnce)
{
    OpenWindow();
    const QByteArray tool = "#!/bin/sh\necho 99.0\n";
    // With no tool running, the fetched ffmpeg replaces the working file at once, and neither a
    // '.new' file nor the pending flag remains.
    Initiate(utFFMPEG, Serve("ffmpeg", tool), "99.0", test::Sha256Hex(tool));
    EXPECT_EQ(test::ReadBytes(WorkingTool("ffmpeg")), tool);
    EXPECT_FALSE(QFile::exists(WorkingTool("ffmpeg") + ".new"));
    EXPECT_FALSE(Window->CheckForMoveNewFFMPEGModFlag);
    EXPECT_EQ(Window->FFMPEG_FILENAME, WorkingTool("ffmpeg"));
}

TEST_F(UpdateFlow, AWaitingFfmpegIsNotFetchedAgain)
{
    OpenWindow();
    // A '.new' ffmpeg already waits, so signalling an update makes no request, and the
    // 64-character hash is never compared.
    ASSERT_TRUE(test::WriteBytes(WorkingTool("ffmpeg") + ".new", "#!/bin/sh\n"));
    Initiate(utFFMPEG, Server->HttpsUrl("/ffmpeg"), "99.0", QString(64, u'a'));
    EXPECT_EQ(Server->Requests(), QStringList {});
    EXPECT_TRUE(Window->CheckForMoveNewFFMPEGModFlag);
    // The next swap check moves the waiting file into place.
    Tick(ToolSwapCheckTicks);
    EXPECT_FALSE(Window->CheckForMoveNewFFMPEGModFlag);
    EXPECT_EQ(test::ReadBytes(WorkingTool("ffmpeg")), "#!/bin/sh\n");
}

TEST_F(UpdateFlow, StartUpPutsWaitingToolsInPlace)
{
    // Both '.new' files exist before the window is built, and building the window moves them over
    // the working files.
    ASSERT_TRUE(test::WriteBytes(WorkingTool("yt-dlp") + ".new", "new yt-dlp"));
    ASSERT_TRUE(test::WriteBytes(WorkingTool("ffmpeg") + ".new", "new ffmpeg"));
    OpenWindow();
    EXPECT_EQ(test::ReadBytes(WorkingTool("yt-dlp")), "new yt-dlp");
    EXPECT_EQ(test::ReadBytes(WorkingTool("ffmpeg")), "new ffmpeg");
    EXPECT_EQ(Window->YTDLFileName, WorkingTool("yt-dlp"));
}

TEST_F(UpdateFlow, YtdlWithoutAnAddressRunsTheToolsOwnUpdate)
{
    QTemporaryDir tools;
    const QString fakeTool = tools.filePath("yt-dlp");
    ASSERT_TRUE(test::InstallFakeTool(fakeTool));
    // The fake yt-dlp records the arguments it is run with, and the environment points the window
    // at it.
    Home.SetVariable("CLIPWELL_YTDLP", fakeTool.toUtf8());
    OpenWindow();
    // An empty address makes the window run the tool's own update: the fake is run with '-U', and
    // the server gets no request.
    Window->InitiateAppUpdate(utYtdl, QString(), QString(), QString());
    EXPECT_TRUE(test::WaitUntil([&] { return !test::FakeToolArguments(fakeTool).isEmpty(); }));
    EXPECT_EQ(test::FakeToolArguments(fakeTool), QStringList { "-U" });
    EXPECT_EQ(Server->Requests(), QStringList {});
}

TEST_F(UpdateFlow, ANoHoldsTheInstallerBackForADayAcrossARestart)
{
    const QByteArray package = test::BuildDebPackage("99.0");
    // The manifest is stored at UpdateManifestPath without its first character, so the path
    // becomes relative to the served folder.
    ASSERT_TRUE(QDir().mkpath(Served.filePath("install/manifest")));
    const QString manifest = QStringLiteral(R"({"clipwell": {"version": "99.0", "url": "%1", "sha256": "%2"}})")
                                 .arg(Serve("clipwell.deb", package), test::Sha256Hex(package));
    ASSERT_TRUE(test::WriteBytes(Served.filePath(UpdateManifestPath().mid(1)), manifest.toUtf8()));
    // The site variable points update checks at the root of the test server.
    Home.SetVariable("CLIPWELL_SITE", Server->HttpsUrl(QString()).toUtf8());
    // Runs one update check, then waits for both the check and any fetch it starts to finish.
    const auto look = [this] {
        Window->StartUpdateCheck();
        return test::WaitUntil(
            [this] { return !Window->UpdateCheckRunning() && !Window->UpdateFetchRunning(); }, 60000);
    };

    OpenWindow();
    ShowWindow();
    ASSERT_TRUE(look());
    ASSERT_EQ(Window->NeedInitiateUpdateDecCnt, 4);
    TMessageBoxAnswer no(QMessageBox::No);
    // Eight ticks raise the question, and answering No records the refusal.
    Tick(8);
    ASSERT_TRUE(no.Text);

    // In the restarted window, the refusal stored by the first window keeps the countdown at 0.
    OpenWindow();
    ASSERT_TRUE(look());
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 0) << "asked again right after the restart";

    // Backdating the refusal by 86401 seconds, one second more than a day, lets the next check
    // offer the kept installer with the countdown of 3 used when nothing is fetched.
    const qint64 dayAndASecondAgo = QDateTime::currentSecsSinceEpoch() - 86401;
    Window->Registry()->WriteStringPar("UpdateDeclinedAt", QString::number(dayAndASecondAgo));
    ASSERT_TRUE(look());
    EXPECT_EQ(Window->NeedInitiateUpdateDecCnt, 3) << "the installer kept from before is offered again";
}

TEST_F(UpdateFlow, TheHeartbeatLooksForUpdatesTenSecondsAfterStart)
{
    const QByteArray package = test::BuildDebPackage("99.0");
    const QByteArray ytdl = "#!/bin/sh\necho 2099.01.01\n";
    const QByteArray ffmpeg = "#!/bin/sh\necho 'ffmpeg version 99.0'\n";
    ASSERT_TRUE(QDir().mkpath(Served.filePath("install/manifest")));
    // A manifest entry gives a name, a version, a download address and a SHA-256 hash; entries are
    // made for the installer and for ffmpeg.
    const QString entry = QStringLiteral(R"("%1": {"version": "%2", "url": "%3", "sha256": "%4"})");
    const QString manifest = "{"
        + entry.arg("clipwell", "99.0", Serve("clipwell.deb", package), test::Sha256Hex(package)) + ", "
        + entry.arg("ffmpeg", "99.0", Serve("ffmpeg", ffmpeg), test::Sha256Hex(ffmpeg)) + "}";
    ASSERT_TRUE(test::WriteBytes(Served.filePath(UpdateManifestPath().mid(1)), manifest.toUtf8()));
    // yt-dlp comes from a release description instead. Its checksum asset lists the tool's hash as
    // a line of 'hash  name'.
    const QString release
        = QStringLiteral(R"({"tag_name": "2099.01.01", "assets": [
        {"name": "yt-dlp", "browser_download_url": "%1"},
        {"name": "SHA2-256SUMS", "browser_download_url": "%2"}]})")
              .arg(Serve("yt-dlp", ytdl), Serve("SHA2-256SUMS", test::Sha256Hex(ytdl).toUtf8() + "  yt-dlp\n"));
    Home.SetVariable("CLIPWELL_SITE", Server->HttpsUrl(QString()).toUtf8());
    Home.SetVariable("CLIPWELL_YTDLP_RELEASES", Serve("latest.json", release.toUtf8()).toUtf8());

    OpenWindow();
    // Nineteen ticks are nine and a half seconds, and no request may be made yet.
    Tick(19);
    EXPECT_EQ(Server->Requests(), QStringList {}) << "looked before ten seconds";
    // The twentieth tick starts the check, which must bring the installer and both tools.
    Tick(1);
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            return Window->NeedInitiateUpdateDecCnt == 4 && QFile::exists(WorkingTool("yt-dlp"))
                && QFile::exists(WorkingTool("ffmpeg"));
        },
        60000));
    EXPECT_EQ(test::ReadBytes(Window->UPDATE_FILENAME), package);
    EXPECT_EQ(test::ReadBytes(WorkingTool("yt-dlp")), ytdl);
    EXPECT_EQ(test::ReadBytes(WorkingTool("ffmpeg")), ffmpeg);
}

}
