/*
 * Drives the options window against a TMyProgramOptions value owned by the fixture. The window is
 * built once in SetUp. Each test edits Options, shows the window, works its controls and presses
 * OK or cancels; the window loads the options on each show and writes them back only on OK. The
 * folder history lives in a file under the app data folder, and the folder dialog is replaced by a
 * lambda. TModalResponder handles the modal proxy window, and must be created before the click
 * that opens it.
 */
#include "windows/OptionsF.h"

#include "ModalResponder.h"
#include "OptionsWindowTest.h"
#include "settings/RegWork.h"
#include "util/WorkingFolders.h"
#include "windows/CenterOnOwnerForm.h"
#include "windows/ProxyF.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using TOptionsChange = std::function<void(TMyProgramOptions&)>;

class OptionsFormTest : public test::TOptionsWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that call, so the check stops the
        // form from being built over a broken fixture.
        TOptionsWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Several tests rely on this folder, for example the folder dialog starting at it without
        // its final slash.
        Options.DownloadsDir = "/srv/video/";
        Form = std::make_unique<TOptionsForm>(&Owner, Language, Options, AppDataDir);
        // No real dialog opens: the lambda records where it was asked to start and returns
        // ChosenFolder. An empty return acts as a cancelled dialog, which leaves the box
        // unchanged.
        Form->ChooseFolder = [this](const QString& startFolder) {
            FolderDialogStart = startFolder;
            return ChosenFolder;
        };
    }

    QString HistoryFile() const { return AppDataDir + "temp/OptSaveTo.hnt"; }

    QStringList History() const
    {
        QFile file(HistoryFile());
        // A missing file gives an empty list, so tests can tell "nothing was written" apart from
        // an empty history only through QFile::exists.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the entry the final newline would otherwise create.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    void WriteHistory(const QStringList& lines) const
    {
        QFile file(HistoryFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((lines.join('\n') + '\n').toUtf8());
    }

    // Shows the window over options set up by change, then presses OK.
    void ShowAndPressOK() { Form->show(), Press(Form.get(), QDialogButtonBox::Ok); }

    std::unique_ptr<TOptionsForm> Form;
    QString ChosenFolder;
    QString FolderDialogStart;
};

TEST_F(OptionsFormTest, EveryOptionComesBackUnchangedThroughTheWindow)
{
    // The desired fields are saved only while UseLastUserFormat is off, so each desired case turns
    // it off first; otherwise the round trip would leave the values untouched without ever going
    // through the window.
    const auto desired = [](const TOptionsChange& change) {
        return [change](TMyProgramOptions& options) {
            options.UseLastUserFormat = false;
            change(options);
        };
    };
    const struct {
        const char* name;
        TOptionsChange change;
    } cases[] = {
        { "defaults", [](TMyProgramOptions&) {} },
        { "DownloadsDir", [](TMyProgramOptions& o) { o.DownloadsDir = "/home/me/My Videos, new/"; } },
        { "UseHostNameAsSubfolder", [](TMyProgramOptions& o) { o.UseHostNameAsSubfolder = false; } },
        { "MaxNumberSimultaneouslyDownloads 1", [](TMyProgramOptions& o) { o.MaxNumberSimultaneouslyDownloads = 1; } },
        { "MaxNumberSimultaneouslyDownloads 10",
            [](TMyProgramOptions& o) { o.MaxNumberSimultaneouslyDownloads = 10; } },
        { "UseLastUserFormat", [](TMyProgramOptions& o) { o.UseLastUserFormat = false; } },
        { "DesiredResolution 4320p", desired([](TMyProgramOptions& o) { o.DesiredResolution = "4320p"; }) },
        { "DesiredResolution 144p", desired([](TMyProgramOptions& o) { o.DesiredResolution = "144p"; }) },
        { "DesiredResolution 50k", desired([](TMyProgramOptions& o) { o.DesiredResolution = "50k"; }) },
        { "DesiredExt", desired([](TMyProgramOptions& o) { o.DesiredExt = "webm"; }) },
        { "DesiredFps 30", desired([](TMyProgramOptions& o) { o.DesiredFps = 30; }) },
        { "DesiredFps 60", desired([](TMyProgramOptions& o) { o.DesiredFps = 60; }) },
        { "DesiredHDR from the list", desired([](TMyProgramOptions& o) { o.DesiredHDR = "hdr"; }) },
        { "DesiredHDR typed", desired([](TMyProgramOptions& o) { o.DesiredHDR = "hdr10+"; }) },
        { "DesiredSubtitle", desired([](TMyProgramOptions& o) { o.DesiredSubtitle = "German"; }) },
        { "DesiredSubtitle shared by two codes",
            desired([](TMyProgramOptions& o) { o.DesiredSubtitle = "Chinese (Traditional)"; }) },
        { "DesiredSubtitle not in the list", desired([](TMyProgramOptions& o) { o.DesiredSubtitle = "Klingon"; }) },
        { "DesiredCodec h264 v&&a", desired([](TMyProgramOptions& o) { o.DesiredCodec = "h264 v&&a"; }) },
        { "DesiredCodec av1 hbr", desired([](TMyProgramOptions& o) { o.DesiredCodec = "av1 hbr"; }) },
        { "a stored codec the container cannot hold", desired([](TMyProgramOptions& o) {
             // vp9.2 in mp4 at 25Hz is a pair the coupling rules would change. It must come back
             // unchanged, so the rules act only on choices made in the window, not on loading.
             o.DesiredCodec = "vp9.2";
             o.DesiredExt = "mp4";
             o.DesiredFps = 25;
         }) },
        { "GetSubtitle", [](TMyProgramOptions& o) { o.GetSubtitle = true; } },
        { "ConvertAudioToMP3", [](TMyProgramOptions& o) { o.ConvertAudioToMP3 = false; } },
        { "UseProxy", [](TMyProgramOptions& o) { o.UseProxy = true; } },
        { "LaunchOnStartup", [](TMyProgramOptions& o) { o.LaunchOnStartup = false; } },
        { "options the window does not show",
            [](TMyProgramOptions& o) {
                // These values have no control in the window, so OK must carry them through
                // untouched.
                o.LastUserRes = "720p";
                o.LastUserFps = 60;
                o.ProxyType = ptSOCKS4;
                o.ProxyServer = "10.0.0.5";
                o.ProxyPort = 1080;
                o.ProxyUser = "bob";
                o.ProxyPass = "pw";
                o.Language = "Pseudo";
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from default options with the fixture's folder, so the folder never
        // changes and the history file must stay absent.
        Options = TMyProgramOptions(nullptr);
        Options.DownloadsDir = "/srv/video/";
        c.change(Options);
        const TMyProgramOptions before = Options;
        ShowAndPressOK();
        EXPECT_TRUE(Options == before);
    }
    // Checked after all cases: no round trip may have put a folder into the history.
    EXPECT_FALSE(QFile::exists(HistoryFile())) << "an unchanged folder went into the history";
}

TEST_F(OptionsFormTest, StoredValuesShowInTheirLines)
{
    // A pointer to a member picks which combo box each case checks. An index of −1 checks only the
    // text, for the subtitle list, whose positions the test does not fix.
    const struct {
        const char* name;
        TOptionsChange change;
        QComboBox* TOptionsForm::*box;
        int index;
        QString text;
    } cases[] = {
        { "an audio bitrate", [](TMyProgramOptions& o) { o.DesiredResolution = "256k"; }, &TOptionsForm::ResComboBox, 8,
            "256k (audio)" },
        { "a resolution no line begins with", [](TMyProgramOptions& o) { o.DesiredResolution = "999p"; },
            &TOptionsForm::ResComboBox, 2, "1080p (full HD)" },
        { "an unlisted frame rate", [](TMyProgramOptions& o) { o.DesiredFps = 24; }, &TOptionsForm::FpsComboBox, 2,
            "50Hz" },
        { "a listed frame rate", [](TMyProgramOptions& o) { o.DesiredFps = 25; }, &TOptionsForm::FpsComboBox, 0,
            "25Hz" },
        { "an unknown container", [](TMyProgramOptions& o) { o.DesiredExt = "mkv"; }, &TOptionsForm::ExtComboBox, 0,
            "mp4" },
        { "no codec", [](TMyProgramOptions& o) { o.DesiredCodec = ""; }, &TOptionsForm::CodecComboBox, 0, "" },
        { "a subtitle in other letter case", [](TMyProgramOptions& o) { o.DesiredSubtitle = "gERMAN"; },
            &TOptionsForm::SubtitleComboBox, -1, "German" },
        { "no subtitle", [](TMyProgramOptions& o) { o.DesiredSubtitle = ""; }, &TOptionsForm::SubtitleComboBox, 0,
            " " },
        { "an unknown subtitle", [](TMyProgramOptions& o) { o.DesiredSubtitle = "Klingon"; },
            &TOptionsForm::SubtitleComboBox, -1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options = TMyProgramOptions(nullptr);
        c.change(Options);
        Form->show();
        // The member pointer is applied to the form to get the combo box this case names.
        QComboBox* box = (*Form).*c.box;
        if (c.index >= 0) {
            EXPECT_EQ(box->currentIndex(), c.index);
        }
        EXPECT_EQ(box->currentText(), c.text);
        // Hiding the window lets the next case's show load the newly reset options.
        Form->hide();
    }
}

TEST_F(OptionsFormTest, CodecAndContainerChoicesKeepTheFormatConsistent)
{
    const struct {
        const char* name;
        const char* ext;
        quint32 fps;
        const char* codec;
        QComboBox* TOptionsForm::*box;
        const char* choice;
        const char* extAfter;
        quint32 fpsAfter;
        const char* codecAfter;
    } cases[] = {
        { "vp9.2 needs webm and 60Hz", "mp4", 25, "", &TOptionsForm::CodecComboBox, "vp9.2", "webm", 60, "vp9.2" },
        { "h264 with its audio has at most 30Hz", "webm", 60, "", &TOptionsForm::CodecComboBox, "h264 v&&a", "mp4", 30,
            "h264 v&&a" },
        { "h264 with its audio keeps 25Hz", "mp4", 25, "", &TOptionsForm::CodecComboBox, "h264 v&&a", "mp4", 25,
            "h264 v&&a" },
        { "av1 needs mp4", "webm", 50, "", &TOptionsForm::CodecComboBox, "av1", "mp4", 50, "av1" },
        { "no codec changes nothing", "webm", 60, "vp9", &TOptionsForm::CodecComboBox, "", "webm", 60, "" },
        { "webm clears av1", "mp4", 25, "av1", &TOptionsForm::ExtComboBox, "webm", "webm", 25, "" },
        { "mp4 clears vp9", "webm", 25, "vp9", &TOptionsForm::ExtComboBox, "mp4", "mp4", 25, "" },
        { "webm keeps vp9", "webm", 25, "vp9", &TOptionsForm::ExtComboBox, "webm", "webm", 25, "vp9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options = TMyProgramOptions(nullptr);
        Options.UseLastUserFormat = false;
        Options.DesiredExt = c.ext;
        Options.DesiredFps = c.fps;
        Options.DesiredCodec = c.codec;
        Form->show();
        // The choice is made through the combo box, as a user would, so the coupling runs before
        // OK stores the three fields.
        Choose((*Form).*c.box, c.choice);
        Press(Form.get(), QDialogButtonBox::Ok);
        EXPECT_EQ(Options.DesiredExt, c.extAfter);
        EXPECT_EQ(Options.DesiredFps, c.fpsAfter);
        EXPECT_EQ(Options.DesiredCodec, c.codecAfter);
    }
}

TEST_F(OptionsFormTest, WithTheDesiredFormatOffTheDesiredOptionsStayAsTheyWere)
{
    // With the desired format off, all desired fields start disabled. Unlisted values such as
    // 999p, 24, Klingon and hevc must survive being turned on, changed and turned off again.
    Options.UseLastUserFormat = true;
    Options.DesiredResolution = "999p";
    Options.DesiredFps = 24;
    Options.DesiredSubtitle = "Klingon";
    Options.DesiredCodec = "hevc";
    const TMyProgramOptions before = Options;
    Form->show();
    EXPECT_FALSE(Form->DesiredFormatFields->isEnabled());
    EXPECT_FALSE(Form->ResComboBox->isEnabled());
    EXPECT_TRUE(Form->UseDesiredFormatSwitch->isEnabled());

    Form->UseDesiredFormatSwitch->click();
    EXPECT_TRUE(Form->ResComboBox->isEnabled());
    EXPECT_TRUE(Form->HDRComboEdit->isEnabled());
    Choose(Form->ResComboBox, "144p");
    Choose(Form->CodecComboBox, "vp9");
    Form->HDRComboEdit->setEditText("hdr");
    // Switching back off before OK must discard the changes made while it was on, so Options must
    // equal the copy taken before.
    Form->UseDesiredFormatSwitch->click();
    EXPECT_FALSE(Form->SubtitleComboBox->isEnabled());
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_TRUE(Options == before);
}

// An added item keeps its quality choice as fields joined by "|".
TEST_F(OptionsFormTest, TheOtherAttributeTakesNoFieldSeparator)
{
    Options.UseLastUserFormat = false;
    Form->show();
    // The edit is cleared first so the typed characters are all it holds. The "|" is dropped,
    // turning "hdr|10" into "hdr10".
    Form->HDRComboEdit->lineEdit()->clear();
    QTest::keyClicks(Form->HDRComboEdit->lineEdit(), "hdr|10");
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Options.DesiredHDR, "hdr10");
}

TEST_F(OptionsFormTest, ChoosingASubtitleLanguageTurnsSubtitleDownloadsOn)
{
    Options.UseLastUserFormat = false;
    Form->show();
    // The blank item leaves subtitle downloads off; only a real language turns them on.
    Choose(Form->SubtitleComboBox, " ");
    EXPECT_FALSE(Form->GetSubtitleSwitch->isChecked());
    Choose(Form->SubtitleComboBox, "German");
    EXPECT_TRUE(Form->GetSubtitleSwitch->isChecked());
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_TRUE(Options.GetSubtitle);
    EXPECT_EQ(Options.DesiredSubtitle, "German");
}

TEST_F(OptionsFormTest, AChangedFolderPutsThePreviousOneAtTheTopOfTheHistory)
{
    WriteHistory({ "/old/a/", "/old/b/" });
    Form->show();
    EXPECT_EQ(Form->SaveToComboEdit->currentText(), "/srv/video/");
    // The list holds only the history read from the file; the current folder appears in the edit
    // text, not among the items.
    ASSERT_EQ(Form->SaveToComboEdit->count(), 2);
    EXPECT_EQ(Form->SaveToComboEdit->itemText(0), "/old/a/");
    // The typed folder is trimmed and gets a final slash, giving "/srv/new/". The folder it
    // replaces goes to the top of the history.
    Form->SaveToComboEdit->setEditText(" /srv/new ");
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Options.DownloadsDir, "/srv/new/");
    EXPECT_EQ(History(), QStringList({ "/srv/video/", "/old/a/", "/old/b/" }));

    // shown again, the list offers the folder left behind
    Form->show();
    EXPECT_EQ(Form->SaveToComboEdit->currentText(), "/srv/new/");
    EXPECT_EQ(Form->SaveToComboEdit->itemText(0), "/srv/video/");
    // OK with the folder unchanged must not add to the history, so the file stays as after the
    // first OK.
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(History(), QStringList({ "/srv/video/", "/old/a/", "/old/b/" }));
}

TEST_F(OptionsFormTest, AnEmptiedFolderBecomesTheDefaultFolder)
{
    Form->show();
    // Blank text stores the default downloads folder, and the folder it replaced still goes into
    // the history.
    Form->SaveToComboEdit->setEditText("   ");
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Options.DownloadsDir, GetDefaultDownloadsFolder());
    EXPECT_EQ(History(), QStringList({ "/srv/video/" }));
}

TEST_F(OptionsFormTest, TheFolderDialogStartsAtTheFolderAndPutsTheChoiceInTheBox)
{
    Form->show();
    ChosenFolder = "/media/usb/Videos";
    Form->SelFolderCornerButton->click();
    // The dialog starts at the folder without its final slash; the choice comes back with one
    // added.
    EXPECT_EQ(FolderDialogStart, "/srv/video");
    EXPECT_EQ(Form->SaveToComboEdit->currentText(), "/media/usb/Videos/");

    ChosenFolder.clear();
    Form->SelFolderCornerButton->click();
    EXPECT_EQ(FolderDialogStart, "/media/usb/Videos");
    EXPECT_EQ(Form->SaveToComboEdit->currentText(), "/media/usb/Videos/") << "a cancelled dialog changed the box";
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Options.DownloadsDir, "/media/usb/Videos/");
}

TEST_F(OptionsFormTest, CancelChangesNothing)
{
    Options.UseLastUserFormat = false;
    const TMyProgramOptions before = Options;
    Form->show();
    Form->SaveToComboEdit->setEditText("/elsewhere");
    Form->UseHostNameAsSubfolderSwitch->click();
    Form->SimDownTrackBar->setValue(9);
    Choose(Form->ResComboBox, "480p");
    Choose(Form->CodecComboBox, "vp9.2");
    Choose(Form->SubtitleComboBox, "German");
    Form->HDRComboEdit->setEditText("hdr");
    Form->ConvertToMP3Switch->click();
    Form->LaunchOnStartupSwitch->click();
    Form->UseDesiredFormatSwitch->click();
    // Escape rejects the window. Nothing may reach Options or the history file, and the next show
    // must reload the stored values: five downloads and the 1080p line.
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    EXPECT_TRUE(Options == before);
    EXPECT_FALSE(QFile::exists(HistoryFile()));

    // and the next show starts again from the options
    Form->show();
    EXPECT_EQ(Form->SaveToComboEdit->currentText(), "/srv/video/");
    EXPECT_EQ(Form->SimDownTrackBar->value(), 5);
    EXPECT_EQ(Form->ResComboBox->currentText(), "1080p (full HD)");
}

TEST_F(OptionsFormTest, TurningTheProxyOnWithoutAProxyOpensTheProxyWindow)
{
    QTemporaryDir storeDir;
    // A temporary registry store receives the proxy window's saves. MyReg is reset to null at the
    // end because Options outlives this store.
    TWorkRegistry store(QStringLiteral("Clipwell"), storeDir.filePath("options.ini"), true);
    Options.MyReg = &store;
    Form->show();
    // The click below blocks in the proxy window's modal loop, so the responder must already be
    // polling before it.
    test::TModalResponder fill(Form->ProxyForm, [this] {
        Form->ProxyForm->ServerEdit->setText("10.0.0.5");
        Form->ProxyForm->PortEdit->setText("3128");
        Press(Form->ProxyForm, QDialogButtonBox::Ok);
    });
    // The stored settings leave no server, so turning the proxy on opens the proxy window; filling
    // it and pressing OK keeps the switch on.
    Form->ProxySwitch->click();
    EXPECT_TRUE(fill.Opened());
    EXPECT_TRUE(Form->ProxySwitch->isChecked());
    // what the proxy window took is saved at once, whatever becomes of this window
    EXPECT_EQ(store.ReadStringPar("ProxyServer"), "10.0.0.5");
    EXPECT_EQ(store.ReadStringPar("ProxyPort"), "3128");
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_TRUE(Options.UseProxy);
    Options.MyReg = nullptr;
}

TEST_F(OptionsFormTest, TheProxyWindowOpensOnlyWhenTheProxyIsTurnedOnWithoutSettings)
{
    const struct {
        const char* name;
        QString server;
        int port;
        bool useProxy;
        bool opens;
    } cases[] = {
        { "server and port stored", "10.0.0.5", 1080, false, false },
        { "no server", "", 1080, false, true },
        { "port 0", "10.0.0.5", 0, false, true },
        { "turned off", "", 0, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options.ProxyServer = c.server;
        Options.ProxyPort = c.port;
        Options.UseProxy = c.useProxy;
        Form->show();
        // The responder cancels the proxy window if it opens. If it never opens, Opened() stays
        // false, which is what the cases without the window expect.
        test::TModalResponder cancel(Form->ProxyForm, [this] { Form->ProxyForm->reject(); });
        Form->ProxySwitch->click();
        EXPECT_EQ(cancel.Opened(), c.opens);
        // turned on and left without a proxy, the switch goes back off
        EXPECT_EQ(Form->ProxySwitch->isChecked(), !c.useProxy && !c.opens);
        // Rejecting closes the window, so the next case's show starts from its own options.
        Form->reject();
    }
}

TEST_F(OptionsFormTest, TheProxySettingsLinkOpensTheProxyWindowFromTheKeyboard)
{
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->ProxySwitch->setFocus();
    // Tab from the proxy switch must land on the settings link, and Return on the link must open
    // the proxy window.
    QTest::keyClick(Form->ProxySwitch, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Form->ProxyOptionsLabel);
    test::TModalResponder close(Form->ProxyForm, [this] { Form->ProxyForm->reject(); });
    QTest::keyClick(Form->ProxyOptionsLabel, Qt::Key_Return);
    EXPECT_TRUE(close.Opened());
}

TEST_F(OptionsFormTest, EveryControlIsNamedFromTheLanguageAndReachedByTheKeyboard)
{
    Options.MaxNumberSimultaneouslyDownloads = 7;
    Options.UseLastUserFormat = false;
    Form->show();
    EXPECT_EQ(Form->windowTitle(), Text(lsOptionsForm, 13120));
    // After removing the ampersand, the caption is followed by a colon, two spaces and the current
    // count, which must follow the slider.
    EXPECT_EQ(Form->MaxSimulLabel->text().remove('&'), Text(lsOptionsForm, 13132) + ":  7");
    Form->SimDownTrackBar->setValue(3);
    EXPECT_EQ(Form->MaxSimulLabel->text().remove('&'), Text(lsOptionsForm, 13132) + ":  3");

    const struct {
        QWidget* control;
        int id;
    } named[] = {
        { Form->SaveToComboEdit, 13130 },
        { Form->SelFolderCornerButton, 13145 },
        { Form->UseHostNameAsSubfolderSwitch, 13131 },
        { Form->SimDownTrackBar, 13132 },
        { Form->UseDesiredFormatSwitch, 13133 },
        { Form->ResComboBox, 13134 },
        { Form->FpsComboBox, 13135 },
        { Form->ExtComboBox, 13136 },
        { Form->CodecComboBox, 13144 },
        { Form->SubtitleComboBox, 13139 },
        { Form->HDRComboEdit, 13137 },
        { Form->GetSubtitleSwitch, 13140 },
        { Form->ConvertToMP3Switch, 13138 },
        { Form->ProxySwitch, 13141 },
        { Form->ProxyOptionsLabel, 13142 },
        { Form->LaunchOnStartupSwitch, 13143 },
    };
    QSet<QWidget*> reached;
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->SaveToComboEdit->setFocus();
    // Forty Tab presses are more than there are controls, so focus goes round the whole window and
    // each control in the table must be met at least once.
    for (int i = 0; i < 40; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (const auto& [control, id] : named) {
        SCOPED_TRACE(id);
        EXPECT_EQ(control->accessibleName(), Text(lsOptionsForm, id));
        EXPECT_TRUE(reached.contains(control));
    }

    // one letter for each caption
    QStringList captions;
    // Captions are labels with a buddy, every check box and the proxy link; 15 of them must each
    // have a different letter after their first "&".
    for (const QLabel* label : Form->findChildren<QLabel*>()) {
        if (label->buddy())
            captions.append(label->text());
    }
    for (const QAbstractButton* button : Form->findChildren<QAbstractButton*>()) {
        if (qobject_cast<const QCheckBox*>(button) || button == Form->ProxyOptionsLabel)
            captions.append(button->text());
    }
    QSet<QChar> mnemonics;
    // The letter after the first "&" is lowercased, so two captions using the same letter in
    // different case count as one.
    for (const QString& caption : captions)
        mnemonics.insert(caption.at(caption.indexOf('&') + 1).toLower());
    EXPECT_EQ(captions.size(), 15);
    EXPECT_EQ(mnemonics.size(), captions.size());
}

TEST_F(OptionsFormTest, OpensCentredOnTheMainWindow)
{
    Form->show();
    const QRect screen = Owner.screen()->availableGeometry();
    // The expected position comes from the same pure rule, applied to the owner's frame and the
    // screen's available area.
    EXPECT_EQ(Form->frameGeometry().topLeft(),
        CenteredOnReference(Owner.frameGeometry(), Form->frameGeometry().size(), screen));
    Form->hide();
    // After the owner moves, showing the window again must centre it on the new position.
    Owner.move(10, 5);
    Form->show();
    EXPECT_EQ(Form->frameGeometry().topLeft(),
        CenteredOnReference(Owner.frameGeometry(), Form->frameGeometry().size(), screen));
}

}
