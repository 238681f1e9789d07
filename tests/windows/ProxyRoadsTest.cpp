#include "windows/OptionsF.h"
#include "windows/ProxyF.h"

#include "ModalResponder.h"
#include "OptionsWindowTest.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "platform/ProcessGroup.h"
#include "support/FakeTool.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>

#include <memory>

namespace {

// The options the windows change are the ones the tool's command lines and the HTTP workers read:
// a stand-in for yt-dlp records the arguments each run was given.
class ProxyRoadsTest : public test::TOptionsWindowTest {
protected:
    void SetUp() override
    {
        TOptionsWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        Options.DownloadsDir = Dir.path() + "/downloads/";
        Options.UseHostNameAsSubfolder = false;
        InstallProgramOptions(&Options);
        Tool = AppDataDir + "fake-yt-dlp";
        ASSERT_TRUE(test::InstallFakeTool(Tool));
    }

    void TearDown() override
    {
        InstallProgramOptions(nullptr);
        QGuiApplication::clipboard()->clear();
    }

    QStringList ToolArguments() const { return test::FakeToolArguments(Tool); }

    QStringList DownloadArguments()
    {
        QFile::remove(Tool + ".args");
        TDownloadFileList list(AppDataDir);
        TDownloadFileData item(11, 0, &list, AppDataDir);
        item.ytDlFileName = Tool;
        item.URL = Address;
        item.VideoTagIDs = "mp4";
        item.State = dsQueue;
        item.StartDownload();
        EXPECT_TRUE(test::WaitUntil([&] { return item.YTDLThread == nullptr; }));
        return ToolArguments();
    }

    QStringList InformationRequestArguments()
    {
        QFile::remove(Tool + ".args");
        TDownloadFileData probe(0, -1, nullptr, AppDataDir);
        probe.ytDlFileName = Tool;
        probe.URL = Address;
        probe.InitiateGetFormats({});
        const qint64 pid = probe.YTDLConsoleHandle;
        EXPECT_GT(pid, 0);
        EXPECT_TRUE(test::WaitUntil([pid] { return !IsProcessRunning(pid); }));
        probe.CheckShellExecuteByTimer();
        return ToolArguments();
    }

    QString Tool;
    const QString Address = QStringLiteral("http://127.0.0.1:9/v.mp4");
};

TEST_F(ProxyRoadsTest, AProxySetInTheWindowsReachesTheToolAndTheHttpWorkers)
{
    TOptionsForm form(&Owner, Language, Options, AppDataDir);
    form.show();
    test::TModalResponder fill(form.ProxyForm, [&form] {
        QGuiApplication::clipboard()->setText("socks5://bob:pa ss+/#@127.0.0.1:1080");
        form.ProxyForm->ServerEdit->setFocus();
        form.ProxyForm->ServerEdit->paste();
        Press(form.ProxyForm, QDialogButtonBox::Ok);
    });
    form.ProxySwitch->click();
    ASSERT_TRUE(fill.Opened());
    Press(&form, QDialogButtonBox::Ok);

    const QStringList proxySwitch { "--proxy", "socks5://bob:pa%20ss%2B%2F%23@127.0.0.1:1080" };
    EXPECT_EQ(DownloadArguments().mid(0, 2), proxySwitch);
    EXPECT_EQ(InformationRequestArguments().mid(0, 2), proxySwitch);
    // thumbnails and updates are fetched with this string
    EXPECT_EQ(ProgramOptions().GetProxyAsXMLString(),
        "<proxy><type>3</type><server>127.0.0.1</server><port>1080</port><user>bob</user><pass>pa "
        "ss+/#</pass></proxy>");

    // turned off in the window, the proxy is gone from every road
    form.show();
    form.ProxySwitch->click();
    Press(&form, QDialogButtonBox::Ok);
    EXPECT_FALSE(DownloadArguments().contains("--proxy"));
    EXPECT_FALSE(InformationRequestArguments().contains("--proxy"));
    EXPECT_EQ(ProgramOptions().GetProxyAsXMLString(), "");
}

}
