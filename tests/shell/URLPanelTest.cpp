#include "StandInWindowTest.h"

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "shell/MainF.h"
#include "shell/URLPanelInput.h"
#include "shell/URLPanelPictures.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A stand-in for yt-dlp that answers an information request after the address's last path
// segment: "refuse..." ends at once with an error, "slow..." waits for the file "release" in the
// gate folder, "noformats..." answers without formats, anything else with three formats and
// English subtitles. Each request is noted in "asked". A download does nothing, "hold..." after
// waiting for "release" too.
const char* FakeToolScript = R"SH(#!/bin/sh
gate='@GATE@'
info=''
for arg; do
  [ "$arg" = --dump-json ] && info=1
  url=$arg
done
name=${url##*/}
if [ -z "$info" ]; then
  case "$name" in hold*) while [ ! -e "$gate/release" ]; do sleep 0.02; done ;; esac
  exit 0
fi
echo "$name" >> "$gate/asked"
case "$name" in
  refuse*) echo "ERROR: Unsupported URL: $url" >&2; exit 1 ;;
  slow*) while [ ! -e "$gate/release" ]; do sleep 0.02; done ;;
esac
case "$name" in
  noformats*) printf '{"title": "Title of %s", "thumbnail": "", "formats": [], "padding": "%0200d"}\n' "$name" 0 ;;
  *) printf '{"title": "Title of %s", "thumbnail": "", "formats": [
{"format_id": "http-360p", "ext": "webm", "height": 360, "vcodec": "vp9", "acodec": "opus"},
{"format_id": "http-720p", "ext": "mp4", "height": 720, "vcodec": "avc1", "acodec": "mp4a", "filesize": 2097152},
{"format_id": "http-480p", "ext": "mp4", "height": 480, "vcodec": "avc1", "acodec": "mp4a"}],
"subtitles": {"en": [{"ext": "vtt", "url": "http://127.0.0.1:9/en.vtt"}]}}\n' "$name" ;;
esac
)SH";

// The window in a home of its own with the stand-in tool. The test beats the heartbeat itself.
class URLPanelTest : public test::TStandInWindowTest {
protected:
    void SetUp() override { OpenWindowWith(FakeToolScript); }

    void TearDown() override
    {
        // the release lets a waiting stand-in end before its folder goes
        QFile(Gate + QStringLiteral("/release")).open(QIODevice::WriteOnly);
        TStandInWindowTest::TearDown();
    }

    static QString Address(const QString& name) { return QStringLiteral("http://127.0.0.1:9/v/") + name; }
    // Options are changed through a reference and stay changed, so each loop below sets every
    // option it relies on in each pass.
    TMyProgramOptions& Options() const { return ProgramOptions(); }

    void PasteAndAwait(const QString& name)
    {
        Window->URLEdit->setText(Address(name));
        AwaitAnswer();
    }

    // simplified() trims and folds runs of white space, so the lines compare as they read
    // regardless of padding.
    QStringList QualityLines() const
    {
        QStringList lines;
        for (int i = 0; i < Window->QualityComboBox->count(); ++i)
            lines.append(Window->QualityComboBox->itemText(i).simplified());
        return lines;
    }

    // Which "add" picture URLImage shows.
    bool ShowsAddPicture(const char* name) const
    {
        // If the file is missing, the result is false rather than a match between two empty
        // images.
        const QImage picture(QCoreApplication::applicationDirPath() + QStringLiteral("/img/") + QLatin1String(name));
        const QImage shown = Window->URLImage->pixmap().toImage();
        // The file is scaled by FitPicture to the label's size and pixel ratio, so equal images
        // mean the label shows that file.
        return !picture.isNull()
            && FitPicture(picture, Window->URLImage->size(), Window->URLImage->devicePixelRatioF()).toImage() == shown;
    }
};

TEST_F(URLPanelTest, TheEmptyPanelAsksForALink)
{
    // With no address, the title shows entry 10110, the controls are off and the picture is the
    // plain add button at 120 by 90.
    EXPECT_EQ(Window->TitleLabel->text(), Text(10110));
    EXPECT_FALSE(Window->GoButton->isEnabled());
    EXPECT_FALSE(Window->QualityComboBox->isEnabled());
    EXPECT_TRUE(Window->InfoLabel->isHidden());
    EXPECT_TRUE(Window->TryAlternativeLabel->isHidden());
    EXPECT_TRUE(Window->ClipboardIndImage->isHidden());
    EXPECT_EQ(Window->AnalysisItem(), nullptr);
    EXPECT_TRUE(ShowsAddPicture("button_add.png"));
    EXPECT_EQ(Window->URLImage->pixmap().deviceIndependentSize().toSize(), QSize(120, 90));
}

TEST_F(URLPanelTest, ThePanelShowsWhatTheAnalysisFound)
{
    struct TStateCase {
        const char* name;
        bool useProxy;
        QString title; // empty: "Title of " + name
        bool goEnabled;
        int qualityLines;
        bool noFormatsNote;
        bool tryLink;
        bool proxyLink;
    };
    // "clip" gives a title and three formats; "noformats" gives a title but no formats, hence the
    // note; "refuse" fails with entry 10115 and, with the proxy on, also shows the proxy link.
    const TStateCase cases[] = {
        { "clip", false, {}, true, 3, false, false, false },
        { "noformats", false, {}, false, 0, true, true, false },
        { "refuse", false, Text(10115), false, 0, false, true, false },
        { "refuse-with-proxy", true, Text(10115), false, 0, false, true, true },
    };
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // UseProxy is set in every pass because the options are kept from the pass before.
        Options().UseProxy = c.useProxy;
        PasteAndAwait(QString::fromUtf8(c.name));
        const QString title = c.title.isEmpty() ? QStringLiteral("Title of ") + QString::fromUtf8(c.name) : c.title;
        EXPECT_EQ(Window->TitleLabel->text(), title);
        // Once an answer is in, no progress dots are left in the title.
        EXPECT_TRUE(Window->AnalysisProgressText().isEmpty());
        EXPECT_EQ(Window->GoButton->isEnabled(), c.goEnabled);
        EXPECT_EQ(Window->QualityComboBox->count(), c.qualityLines);
        EXPECT_EQ(Window->QualityComboBox->isEnabled(), c.qualityLines > 0);
        EXPECT_EQ(!Window->InfoLabel->isHidden(), c.noFormatsNote);
        if (c.noFormatsNote) {
            EXPECT_EQ(Window->InfoLabel->text(), "No formats for download");
        }
        EXPECT_EQ(!Window->TryAlternativeLabel->isHidden(), c.tryLink);
        if (c.tryLink) {
            EXPECT_EQ(Window->TryAlternativeLabel->text(), Text(10114));
        }
        EXPECT_EQ(!Window->CheckProxySettingsLabel->isHidden(), c.proxyLink);
    }

    // Text that is no address drops the analysis and brings back the empty panel.
    Window->URLEdit->setText(QStringLiteral("hello world"));
    EXPECT_EQ(Window->TitleLabel->text(), Text(10110));
    EXPECT_EQ(Window->AnalysisItem(), nullptr);
    EXPECT_FALSE(Window->GoButton->isEnabled());
    EXPECT_EQ(Window->QualityComboBox->count(), 0);
    EXPECT_TRUE(Window->TryAlternativeLabel->isHidden());
}

TEST_F(URLPanelTest, ReadyPanelPreselectsTheDesiredLineAndOffersSubtitles)
{
    // With the last user format off, the desired resolution decides the preselected line.
    Options().UseLastUserFormat = false;
    Options().DesiredResolution = QStringLiteral("480p");
    Options().GetSubtitle = true;
    // UpdateSomeControls applies the changed options to the window before the paste.
    Window->UpdateSomeControls();
    PasteAndAwait(QStringLiteral("clip"));
    // The lines run by height, 720p first; its filesize of 2097152 bytes reads as 2.00 MB, and
    // 480p, the second line, is the one preselected.
    ASSERT_EQ(QualityLines().size(), 3);
    // as a user reads it, not as a caption with a mnemonic would need it
    EXPECT_EQ(QualityLines()[0], "720p mp4 v&a 2.00 MB");
    EXPECT_TRUE(Window->QualityComboBox->currentText().startsWith("480p"));
    EXPECT_FALSE(Window->SubTitleComboBox->isHidden());
    // Entry 10130 comes first, then one line for each language the tool reported, "en" showing as
    // "English".
    ASSERT_EQ(Window->SubTitleComboBox->count(), 2);
    EXPECT_EQ(Window->SubTitleComboBox->itemText(0), Text(10130));
    EXPECT_EQ(Window->SubTitleComboBox->itemText(1), "English");

    Options().GetSubtitle = false;
    Window->UpdateSomeControls();
    EXPECT_TRUE(Window->SubTitleComboBox->isHidden());
}

TEST_F(URLPanelTest, WhileTheToolWorksTheTitleGrowsADotEachTick)
{
    Window->URLEdit->setText(Address(QStringLiteral("slow")));
    EXPECT_EQ(Window->TitleLabel->text(), Text(10112));
    EXPECT_FALSE(Window->GoButton->isEnabled());
    EXPECT_FALSE(Window->QualityComboBox->isEnabled());
    for (int tick = 1; tick <= 3; ++tick) {
        Window->TimerTimer();
        EXPECT_EQ(Window->TitleLabel->text(), Text(10112) + QStringLiteral(". ").repeated(tick));
    }
    QFile(Gate + QStringLiteral("/release")).open(QIODevice::WriteOnly);
    AwaitAnswer();
    EXPECT_EQ(Window->TitleLabel->text(), "Title of slow");
    // Once the answer has arrived, further polls leave the title alone.
    Window->TimerTimer();
    EXPECT_EQ(Window->TitleLabel->text(), "Title of slow");
}

TEST_F(URLPanelTest, TheProxyLinkOpensTheOptionsFromTheKeyboard)
{
    // The proxy link shows only for a failed analysis with the proxy on.
    Options().UseProxy = true;
    PasteAndAwait(QStringLiteral("refuse"));
    ASSERT_FALSE(Window->CheckProxySettingsLabel->isHidden());
    EXPECT_EQ(Window->CheckProxySettingsLabel->text(), Text(10123));
    bool opened = false;
    QTimer poll;
    // The timer fires inside the event loop of the modal dialog, so it finds the dialog, notes it
    // and closes it, which lets keyClick return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = true;
            poll.stop();
            dialog->close();
        }
    });
    poll.start(5);
    QTest::keyClick(Window->CheckProxySettingsLabel, Qt::Key_Return);
    EXPECT_TRUE(opened);
}

TEST_F(URLPanelTest, AnAddressTheToolRefusesFailsAtTheFirstPollAfterTheToolHasEnded)
{
    Window->URLEdit->setText(Address(QStringLiteral("refuse")));
    const qint64 pid = Window->AnalysisItem()->YTDLConsoleHandle;
    ASSERT_TRUE(test::WaitUntil([pid] { return !IsProcessGroupRunning(pid); }));
    // not the fortieth poll: the first one that sees the tool gone
    Window->TimerTimer();
    EXPECT_EQ(Window->TitleLabel->text(), Text(10115));
    EXPECT_FALSE(Window->TryAlternativeLabel->isHidden());
}

TEST_F(URLPanelTest, AMissingToolIsSaidPlainlyAtOnce)
{
    // The tool path names a file that does not exist, so no process starts; entry 10116 shows at
    // once and stays after a poll.
    home.SetVariable("CLIPWELL_YTDLP", (tools.path() + QStringLiteral("/no-such-yt-dlp")).toUtf8());
    Window->URLEdit->setText(Address(QStringLiteral("clip")));
    EXPECT_EQ(Window->TitleLabel->text(), Text(10116));
    EXPECT_TRUE(Window->AnalysisProgressText().isEmpty());
    EXPECT_TRUE(Window->TryAlternativeLabel->isHidden());
    EXPECT_FALSE(Window->GoButton->isEnabled());
    Window->TimerTimer();
    EXPECT_EQ(Window->TitleLabel->text(), Text(10116));
}

TEST_F(URLPanelTest, ACachedYouTubePictureShowsAtOnceAndLetsGoAddBeforeTheFormats)
{
    // the picture is in the working folder, so nothing is fetched
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The file is named by the video ID in the address and sits under img in the app data folder.
    ASSERT_TRUE(picture.save(home.AppDataDir() + QStringLiteral("img/abcdefghijk.jpg")));
    const QString address = QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk");
    Window->URLEdit->setText(address);
    // GO is already on before the tool has answered.
    EXPECT_TRUE(Window->GoButton->isEnabled());
    Window->TimerTimer();
    // the 4:3 picture without its black bars, whole, in the 4:3 frame
    EXPECT_EQ(Window->URLImage->pixmap().deviceIndependentSize().toSize(), QSize(120, 68));
    EXPECT_FALSE(ShowsAddPicture("button_add.png"));

    Window->GoButton->click();
    // One click adds exactly one item, keeping the address as entered.
    ASSERT_EQ(Window->DownloadList()->Count(), 1);
    const TDownloadFileData* item = Window->DownloadList()->Item(0);
    EXPECT_EQ(item->URL, address);
    // no line was chosen: the download goes by the quality options stored with the item
    EXPECT_FALSE(item->StoredOptionsForGetFormat.isEmpty());
    // and the panel's request, which nobody would read now, is over
    EXPECT_EQ(item->YTDLConsoleHandle, 0);
    EXPECT_TRUE(ShowsAddPicture("button_add.png"));
}

TEST_F(URLPanelTest, EachNewAddressTakesTheNextIDAndDropsThePreviousThumbnail)
{
    QString previousPicture;
    // Twelve addresses in a row show the IDs wrapping after ten: 0 to 9, then 0 and 1 again.
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        Window->URLEdit->setText(Address(QStringLiteral("slow-%1").arg(n)));
        const TDownloadFileData* item = Window->AnalysisItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ID, n % 10);
        if (!previousPicture.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(previousPicture));
        }
        previousPicture = home.AppDataDir() + QStringLiteral("img/") + item->ImgVideoID;
        // A file is written under each item's picture name so that the next address can be seen
        // deleting it.
        QFile picture(previousPicture);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    }
    // an address left alone starts again from the first ID
    Window->URLEdit->clear();
    // Clearing the box also deletes the last picture.
    EXPECT_FALSE(QFileInfo::exists(previousPicture));
    Window->URLEdit->setText(Address(QStringLiteral("slow-again")));
    EXPECT_EQ(Window->AnalysisItem()->ID, 0);
}

TEST_F(URLPanelTest, TheSameAddressTwiceIsAnalysedOnceButTheLinkAsksAgain)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(Address(QStringLiteral("refuse")));
    // The clipboard is read through the same action the window offers for adding from it.
    Window->AddFromClipboardActionExecute();
    const TDownloadFileData* first = Window->AnalysisItem();
    ASSERT_NE(first, nullptr);
    AwaitAnswer();
    clipboard->setText(Address(QStringLiteral("refuse")));
    Window->AddFromClipboardActionExecute();
    // The same address a second time keeps the same analysis item and does not run the tool again,
    // so the log holds a single "refuse".
    EXPECT_EQ(Window->AnalysisItem(), first);
    EXPECT_EQ(Asked(), QStringList { "refuse" });
    EXPECT_EQ(Window->TitleLabel->text(), Text(10115));

    // the link works from the keyboard and lists the address as a playlist
    ASSERT_FALSE(Window->TryAlternativeLabel->isHidden());
    // Space on the focused link acts as a click: the analysis is dropped and the title shows entry
    // 10111.
    QTest::keyClick(Window->TryAlternativeLabel, Qt::Key_Space);
    EXPECT_EQ(Window->AnalysisItem(), nullptr);
    EXPECT_EQ(Window->TitleLabel->text(), Text(10111));
    EXPECT_FALSE(Window->GoButton->isEnabled());

    // the link's wish does not outlive its evaluation
    PasteAndAwait(QStringLiteral("clip"));
    // The next address is analysed in the normal way and shows its own title.
    EXPECT_EQ(Window->TitleLabel->text(), "Title of clip");
}

TEST_F(URLPanelTest, TheClipboardWatchMarksAnAddressAndComparesOnlyTheFirst100000Characters)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct TClipboardCase {
        const char* name;
        QString text;
        bool mark;
    };
    // a site the program knows, as an address this long does not parse
    const QString youTube = QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk&t=");
    // 150000 characters in all, well past the part that is compared.
    const QString longAddress = youTube + QString(150000 - youTube.size(), u'1');
    const TClipboardCase cases[] = {
        { "address", Address(QStringLiteral("clip")), true },
        { "words", QStringLiteral("hello world"), false },
        { "long address", longAddress, true },
        { "nothing", QString(), false },
    };
    // Each case sets the clipboard, polls once and checks the action, the mark and the picture
    // together: button_adda.png for an address, button_add.png otherwise.
    for (const TClipboardCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text.isNull())
            clipboard->clear();
        else
            clipboard->setText(c.text);
        Window->TimerTimer();
        EXPECT_EQ(Window->AddFromClipboardAction->isEnabled(), c.mark);
        EXPECT_EQ(!Window->ClipboardIndImage->isHidden(), c.mark);
        EXPECT_TRUE(ShowsAddPicture(c.mark ? "button_adda.png" : "button_add.png"));
    }

    // a text whose first 100000 characters did not change is not looked at again
    clipboard->setText(longAddress);
    Window->TimerTimer();
    // The action is turned off by hand, so a fresh look at the clipboard would show by turning it
    // back on.
    Window->AddFromClipboardAction->setEnabled(false);
    // Only the tail after the first MaxClipboardChars characters differs, so the poll takes it as
    // text already seen and the action stays off.
    clipboard->setText(longAddress.left(MaxClipboardChars) + QStringLiteral("another tail"));
    Window->TimerTimer();
    EXPECT_FALSE(Window->AddFromClipboardAction->isEnabled());
    // Text with different leading characters is looked at again.
    clipboard->setText(Address(QStringLiteral("other")));
    Window->TimerTimer();
    EXPECT_TRUE(Window->AddFromClipboardAction->isEnabled());
}

TEST_F(URLPanelTest, PastingAnAddressReplacesTheBoxFromAnywhereAndEmptiesTheClipboard)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct TPasteCase {
        const char* name;
        QString clipboardText;
        bool focusInBox;
        QKeyCombination key;
        QString expectedBox;
        bool clipboardEmptied;
    };
    const QString address = Address(QStringLiteral("slow"));
    // An address on the clipboard replaces "typed" wherever the focus is and empties the
    // clipboard; plain words paste only in the box, at its end, and stay on the clipboard.
    const TPasteCase cases[] = {
        { "address, Ctrl+V in the list", address, false, Qt::CTRL | Qt::Key_V, address, true },
        { "address, Insert in the list", address, false, QKeyCombination(Qt::Key_Insert), address, true },
        { "address, Ctrl+V in the box", address, true, Qt::CTRL | Qt::Key_V, address, true },
        { "words, Ctrl+V in the list", QStringLiteral("some words"), false, Qt::CTRL | Qt::Key_V, "typed", false },
        { "words, Ctrl+V in the box", QStringLiteral("some words"), true, Qt::CTRL | Qt::Key_V, "typedsome words",
            false },
    };
    for (const TPasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window->URLEdit->setText(QStringLiteral("typed"));
        clipboard->setText(c.clipboardText);
        // A poll first, so the window has seen the clipboard text before the key arrives.
        Window->TimerTimer();
        // The cast gives both arms one type, since QLineEdit and QListView have only QWidget in
        // common.
        QWidget* focus = c.focusInBox ? static_cast<QWidget*>(Window->URLEdit) : Window->ListBoxView();
        focus->setFocus();
        // The cursor goes to the end, so a normal paste appends and gives "typedsome words".
        Window->URLEdit->end(false);
        QTest::keyClick(focus, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(Window->URLEdit->text(), c.expectedBox);
        EXPECT_EQ(clipboard->text().isEmpty(), c.clipboardEmptied);
        // the box's address is analysed whole at once
        if (c.expectedBox == address) {
            EXPECT_EQ(Window->AnalysisItem()->URL, address);
        }
    }
}

TEST_F(URLPanelTest, TypingWaitsForEnterAndEnterDoesWhatGoDoes)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Window->URLEdit->setFocus();
    QTest::keyClicks(Window->URLEdit, Address(QStringLiteral("clip")));
    // Typed text starts nothing on its own, unlike a pasted address.
    EXPECT_EQ(Window->AnalysisItem(), nullptr);
    // Enter starts the analysis; GO is not there yet, so nothing is added
    QTest::keyClick(Window->URLEdit, Qt::Key_Return);
    // Return before any answer starts the analysis and adds nothing.
    ASSERT_NE(Window->AnalysisItem(), nullptr);
    EXPECT_EQ(Window->DownloadList()->Count(), 0);
    AwaitAnswer();
    ASSERT_TRUE(Window->GoButton->isEnabled());
    // With GO enabled, Enter adds the item, and the log shows the tool was asked only once.
    QTest::keyClick(Window->URLEdit, Qt::Key_Enter);
    ASSERT_EQ(Window->DownloadList()->Count(), 1);
    EXPECT_EQ(Window->DownloadList()->Item(0)->URL, Address(QStringLiteral("clip")));
    EXPECT_EQ(Asked(), QStringList { "clip" });
}

TEST_F(URLPanelTest, TabRunsFromTheBoxThroughTheChoicesAndGoToTheList)
{
    Options().GetSubtitle = true;
    Window->UpdateSomeControls();
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    struct TTabCase {
        const char* name;
        QList<QWidget*> order;
    };
    // after a failure the choices and GO are off and passed over
    const TTabCase cases[] = {
        { "refuse", { Window->TryAlternativeLabel, Window->ListBoxView() } },
        { "clip", { Window->QualityComboBox, Window->SubTitleComboBox, Window->GoButton, Window->ListBoxView() } },
    };
    for (const TTabCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteAndAwait(QString::fromUtf8(c.name));
        // Each case starts tabbing from the address box.
        Window->URLEdit->setFocus();
        for (QWidget* expected : c.order) {
            // Tab goes to whatever holds the focus now, so each step follows from the one before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
        }
    }
}

TEST_F(URLPanelTest, GoPutsTheChosenLineAtTheTopQueuedAndTheSchedulerStartsIt)
{
    // one download at a time, so that the second waits its turn
    Options().MaxNumberSimultaneouslyDownloads = 1;
    // "hold-first" keeps its download running until the release file appears, taking the only
    // slot.
    PasteAndAwait(QStringLiteral("hold-first"));
    Window->GoButton->click();
    PasteAndAwait(QStringLiteral("clip"));
    // Index 2 is the 360p line, after 720p and 480p.
    Window->QualityComboBox->setCurrentIndex(2);
    ASSERT_TRUE(Window->QualityComboBox->currentText().startsWith("360p"));
    Window->GoButton->click();

    TDownloadFileList* list = Window->DownloadList();
    ASSERT_EQ(list->Count(), 2);
    TDownloadFileData* item = list->Item(0);
    EXPECT_EQ(item->URL, Address(QStringLiteral("clip")));
    EXPECT_GE(item->ID, 11);
    EXPECT_EQ(int(item->State), int(dsQueue));
    EXPECT_EQ(item->Title, "Title of clip");
    // VideoTagIDs starts with the chosen line's format_id.
    EXPECT_TRUE(item->VideoTagIDs.startsWith("http-360p")) << item->VideoTagIDs.toStdString();
    EXPECT_EQ(list->Item(1)->URL, Address(QStringLiteral("hold-first")));
    EXPECT_EQ(int(list->Item(1)->State), int(dsDownloading));
    // After GO the new item is current at the top, and the panel is back to its empty state.
    EXPECT_EQ(Window->CurrentRow(), 0);
    EXPECT_EQ(Window->URLEdit->text(), QString());
    EXPECT_EQ(Window->TitleLabel->text(), Text(10110));
    EXPECT_EQ(Window->AnalysisItem(), nullptr);

    // once the first has ended, the heartbeat's scheduler starts the second
    QFile(Gate + QStringLiteral("/release")).open(QIODevice::WriteOnly);
    // Each try polls the heartbeat once, so the scheduler gets the chance to see that the first
    // download has ended.
    EXPECT_TRUE(test::WaitUntil([&] {
        Window->TimerTimer();
        return item->State != dsQueue;
    }));
    // By then the first item is no longer downloading.
    EXPECT_NE(int(list->Item(1)->State), int(dsDownloading));
}

TEST_F(URLPanelTest, GoAddsNothingForAFailedAnalysis)
{
    PasteAndAwait(QStringLiteral("refuse"));
    // GoButtonClick is called directly because the button is off after a failure.
    Window->GoButtonClick();
    EXPECT_EQ(Window->DownloadList()->Count(), 0);
    EXPECT_EQ(Window->TitleLabel->text(), Text(10115));
}

TEST(DroppedAddress, TakesOneAddressAndRefusesFilesAndWords)
{
    struct TDropCase {
        const char* name;
        QString text;
        QList<QUrl> urls;
        QString expected;
    };
    const QString address = QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk");
    // Only a single address that is not a file is taken: a trailing newline is dropped, a local
    // file is refused as a URL, as a path or as file: text, and two URLs are refused.
    const TDropCase cases[] = {
        { "text address", address + u'\n', {}, address },
        { "URI list address", {}, { QUrl(address) }, address },
        { "file in a URI list", {}, { QUrl::fromLocalFile(QStringLiteral("/home/me/clip.mp4")) }, {} },
        { "file with its path as text", QStringLiteral("/home/me/clip.mp4"),
            { QUrl::fromLocalFile(QStringLiteral("/home/me/clip.mp4")) }, {} },
        { "file path as text", QStringLiteral("/home/me/clip.mp4"), {}, {} },
        { "file address as text", QStringLiteral("file:///home/me/clip.mp4"), {}, {} },
        { "two addresses", {}, { QUrl(address), QUrl(QStringLiteral("https://vimeo.com/1")) }, {} },
        { "plain words", QStringLiteral("hello world"), {}, {} },
        { "nothing", {}, {}, {} },
    };
    for (const TDropCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        // Text and URLs are set only when given, so the "nothing" case carries neither.
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        if (!c.text.isNull())
            data.setText(c.text);
        EXPECT_EQ(DroppedAddress(data), c.expected);
    }
}

TEST_F(URLPanelTest, DropsOnThePanelAndTheListTakeAnAddressOnly)
{
    // Every part of the panel, and the list's viewport, must treat drops the same way.
    const QList<QWidget*> targets { Window->PanelTop, Window->URLEdit, Window->QualityComboBox, Window->GoButton,
        Window->URLImage, Window->ListBoxView()->viewport() };
    const QString address = Address(QStringLiteral("slow-dropped"));
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString() + " " + target->metaObject()->className());
        for (const QString& dragged : { QStringLiteral("/home/me/clip.mp4"), QStringLiteral("plain words") }) {
            QMimeData refused;
            refused.setText(dragged);
            // A refused enter leaves the event unaccepted.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &refused, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &enter);
            EXPECT_FALSE(enter.isAccepted());
            // The drop is also sent on its own, to show that a refused drop leaves the box empty
            // even without an accepted enter.
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &refused, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &drop);
            EXPECT_FALSE(drop.isAccepted());
            EXPECT_EQ(Window->URLEdit->text(), QString());
        }

        QMimeData taken;
        taken.setUrls({ QUrl(address) });
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &taken, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        // A drag that offers copy or move is taken as a copy.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &taken, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(Window->URLEdit->text(), address);
        ASSERT_NE(Window->AnalysisItem(), nullptr);
        EXPECT_EQ(Window->AnalysisItem()->URL, address);
        // The box is cleared so that the next target starts empty.
        Window->URLEdit->clear();
    }
}

TEST_F(URLPanelTest, TheClipboardMarkIsNamedFromTheLanguageFile)
{
    // The mark's accessible name comes from entry 10166; entry 10116 is only checked not to be
    // empty.
    EXPECT_EQ(Window->ClipboardIndImage->accessibleName(), Text(10166));
    EXPECT_FALSE(Text(10116).isEmpty());
}

}
