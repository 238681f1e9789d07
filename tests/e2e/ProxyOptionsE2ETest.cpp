/*
 * Checks end to end that a SOCKS 5 proxy with user and password, set through the options and proxy
 * windows, is what the real tool goes through. This holds for a download, for the thumbnail fetch
 * and for the main window's analysis. A microsocks server that demands the user and password is
 * started for each test, and the tests are skipped when it is not installed. Its output lines that
 * name the media server's port count the connections that went through. One fixture drives a
 * download list directly. The other drives the real main window through the Tools menu, then sets
 * a wrong password and expects the analysis to fail with no connection passing the proxy.
 */
#include "ListE2ETest.h"
#include "MediaFixture.h"
#include "WindowE2ETest.h"

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "shell/MainF.h"
#include "support/ProxyServers.h"
#include "support/Wait.h"
#include "windows/ModalResponder.h"
#include "windows/OptionsF.h"
#include "windows/ProxyF.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace media = test::media;
using test::TProxyServer;

using media::ToolTimeoutMs;
// A password the tool only gets right when its address carries it encoded.
const QString ProxyUser = QStringLiteral("bob");
// In a user:password@host address, ':' would split the password, '#' would start a fragment and '
// ', '+' and '/' change meaning too.
const QString ProxyPassword = QStringLiteral("pa:ss w0rd+/#");

void Press(QWidget* window, QDialogButtonBox::StandardButton which)
{
    // Clicks the given button of the first QDialogButtonBox found in the window.
    window->findChild<QDialogButtonBox*>()->button(which)->click();
}

// What a user types into the proxy window: a SOCKS 5 proxy on loopback with user and password.
void FillProxyWindow(TProxyForm& proxy, int port, const QString& password)
{
    // The type is picked by its shown text, which comes from the loaded language. findText gives
    // -1 when the text is absent, and that leaves no type chosen.
    proxy.TypeComboBox->setCurrentIndex(proxy.TypeComboBox->findText(QStringLiteral("Socks5 proxy")));
    // Cleared first so that the typed text does not add to what the window already shows, as when
    // it is opened a second time.
    for (QLineEdit* field : { proxy.ServerEdit, proxy.PortEdit, proxy.UserEdit, proxy.PassEdit })
        field->clear();
    QTest::keyClicks(proxy.ServerEdit, QStringLiteral("127.0.0.1"));
    QTest::keyClicks(proxy.PortEdit, QString::number(port));
    QTest::keyClicks(proxy.UserEdit, ProxyUser);
    QTest::keyClicks(proxy.PassEdit, password);
    Press(&proxy, QDialogButtonBox::Ok);
}

// Turns the proxy on in an open options window; the proxy window that this opens is filled and
// confirmed, then the options window too.
void TurnProxyOn(TOptionsForm& form, int port, const QString& password)
{
    // Set up before the click that opens the proxy window, so that its callback fills that window.
    test::TModalResponder fill(form.ProxyForm, [&] { FillProxyWindow(*form.ProxyForm, port, password); });
    form.ProxySwitch->click();
    EXPECT_TRUE(fill.Opened());
    EXPECT_TRUE(form.ProxySwitch->isChecked());
    Press(&form, QDialogButtonBox::Ok);
}

// "connected to 127.0.0.1:port" lines of microsocks for the media server.
int ProxiedConnections(const TProxyServer& proxy, const QString& mediaUrl)
{
    const QString target = QStringLiteral("connected to 127.0.0.1:") + QString::number(QUrl(mediaUrl).port());
    return int(proxy.Output().count(target));
}

bool StartProxy(std::unique_ptr<TProxyServer>& proxy)
{
    // Assigned even when the start fails, so that SetUp's message can read the server's Error().
    proxy = std::make_unique<TProxyServer>(
        TProxyServer::TOptions { .kind = TProxyServer::pkMicrosocks, .user = ProxyUser, .password = ProxyPassword });
    return proxy->IsRunning();
}

// The list with the real tool, driven as the main window's heartbeat drives it.
class ProxyOptionsE2E : public test::TListE2ETest {
protected:
    void SetUp() override
    {
        TListE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        if (!TProxyServer::IsInstalled(TProxyServer::pkMicrosocks))
            GTEST_SKIP() << "microsocks is not installed";
        ASSERT_TRUE(StartProxy(Proxy)) << Proxy->Error().toStdString();
        // The options and proxy windows take their texts, including the proxy type names matched
        // above, from this English file.
        ASSERT_TRUE(Language.LoadLanguage(QStringLiteral(CLIPWELL_SOURCE_DIR "/Languages/English.lng")));
        ASSERT_TRUE(Media->ServeDirectMp4As(QStringLiteral("proxied.mp4")));
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The picture the thumbnail fetch asks the media server for.
        ASSERT_TRUE(picture.save(Media->FilePath("proxied.png")));
    }

    std::unique_ptr<TProxyServer> Proxy;
    TLanguage Language;
    // Parent for the options window.
    QWidget Owner;
};

TEST_F(ProxyOptionsE2E, ADownloadAndAThumbnailGoThroughTheProxySetInTheWindows)
{
    // The window edits *Options, the options the base fixture installed.
    TOptionsForm form(&Owner, Language, *Options, AppDataDir);
    form.show();
    TurnProxyOn(form, Proxy->GetPort(), ProxyPassword);
    ASSERT_TRUE(Options->UseProxy);
    ASSERT_EQ(Options->ProxyPass, ProxyPassword);

    const QString address = Media->Url("proxied.mp4");
    // The item is added only after the proxy is in the options, so its copy of them carries the
    // proxy.
    List = std::make_unique<TDownloadFileList>(AppDataDir);
    TDownloadFileData* item = nullptr;
    ASSERT_EQ(
        List->AddDownloadFile(address, item, 0, 0, media::DirectFormatID, QString(), false, QString(), QString()), 0);
    ASSERT_TRUE(List->StartDownloads(List->GetStateIDsString(dsPause, dsPause, false)));
    // Runs until nothing is downloading; the item's state then tells success from failure.
    ASSERT_TRUE(RunUntil([&] { return List->DownloadingList().isEmpty(); }));
    ASSERT_EQ(int(item->State), int(dsDownloaded)) << item->FileName().toStdString();
    QFile source(Media->FilePath(media::DirectMp4));
    QFile arrived(item->FileName());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly)) << item->FileName().toStdString();
    EXPECT_TRUE(arrived.readAll() == source.readAll()) << "the file did not arrive whole";
    // Kept so that the thumbnail fetch below can be shown to add exactly one connection.
    const int toolConnections = ProxiedConnections(*Proxy, address);
    EXPECT_GE(toolConnections, 1) << Proxy->Output().toStdString();

    // the item's thumbnail worker reads the same options
    item->ThumbnailURL = Media->Url("proxied.png");
    item->ImgVideoID = QStringLiteral("proxied-thumbnail.jpg");
    // taken, as the panel takes it once it has drawn a picture, so that the fetch's success shows
    item->CanDrawURLImageOnMainForm = false;
    ASSERT_TRUE(item->GetImageFromURLAsync(false));
    ASSERT_TRUE(test::WaitUntil([&] { return item->CanDrawURLImageOnMainForm; }, ToolTimeoutMs));
    EXPECT_TRUE(QFileInfo::exists(AppDataDir + "img/proxied-thumbnail.jpg"));
    // The picture is on the same media server, so exactly one more line for its port means the
    // thumbnail went through the proxy too.
    EXPECT_EQ(ProxiedConnections(*Proxy, address), toolConnections + 1) << Proxy->Output().toStdString();
}

// The real main window; the proxy is set the way a user sets it, through the Tools menu.
class ProxyPanelE2E : public test::TWindowE2ETest {
protected:
    void SetUp() override
    {
        TWindowE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        if (!TProxyServer::IsInstalled(TProxyServer::pkMicrosocks))
            GTEST_SKIP() << "microsocks is not installed";
        ASSERT_TRUE(StartProxy(Proxy)) << Proxy->Error().toStdString();
    }

    // Tools, Options; act works in the open options window and closes it.
    bool RunOptions(const std::function<void(TOptionsForm&)>& act)
    {
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* form = qobject_cast<TOptionsForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            poll.stop();
            opened = true;
            act(*form);
        });
        poll.start(5);
        Window->OptionsAction->trigger();
        return opened;
    }

    // Setting the text starts the analysis; an empty progress text means it has ended, whatever
    // its outcome.
    void Analyse(const QString& address)
    {
        Window->URLEdit->setText(address);
        ASSERT_TRUE(test::WaitUntil([this] { return Window->AnalysisProgressText().isEmpty(); }, ToolTimeoutMs));
    }

    std::unique_ptr<TProxyServer> Proxy;
};

TEST_F(ProxyPanelE2E, AWrongProxyPasswordFailsTheAnalysisAndOffersToCheckTheProxy)
{
    const int port = Proxy->GetPort();
    // With the right password the analysis fills the quality choices and leaves the proxy hint
    // hidden.
    ASSERT_TRUE(RunOptions([port](TOptionsForm& form) { TurnProxyOn(form, port, ProxyPassword); }));
    const QString right = Media->Url(media::DirectMp4);
    Analyse(right);
    EXPECT_GT(Window->QualityComboBox->count(), 0) << Window->TitleLabel->text().toStdString();
    EXPECT_TRUE(Window->CheckProxySettingsLabel->isHidden());
    EXPECT_GE(ProxiedConnections(*Proxy, right), 1) << Proxy->Output().toStdString();

    // The proxy is already on, so the proxy window is opened through the options label rather than
    // the switch.
    ASSERT_TRUE(RunOptions([port](TOptionsForm& form) {
        test::TModalResponder fill(
            form.ProxyForm, [&] { FillProxyWindow(*form.ProxyForm, port, QStringLiteral("wrong")); });
        form.ProxyOptionsLabel->click();
        EXPECT_TRUE(fill.Opened());
        Press(&form, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(ProgramOptions().ProxyPass, "wrong");
    // All connections are counted, not only those to one port, so any connection at all with the
    // wrong password shows.
    const int connectionsBefore = int(Proxy->Output().count(QStringLiteral("connected to")));
    Analyse(Media->Url("proxied.mp4"));
    ASSERT_NE(Window->AnalysisItem(), nullptr);
    EXPECT_GT(Window->AnalysisItem()->HaveError, 0);
    // 10115 is the text the panel shows when the tool could not read the address.
    EXPECT_EQ(Window->TitleLabel->text(), Window->CurrentLanguage()->Get(lsMainForm, QStringLiteral("10115")));
    EXPECT_FALSE(Window->CheckProxySettingsLabel->isHidden());
    EXPECT_EQ(int(Proxy->Output().count(QStringLiteral("connected to"))), connectionsBefore)
        << "the proxy let a wrong password through";
}

}
