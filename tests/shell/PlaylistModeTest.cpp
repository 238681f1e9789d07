/*
 * Tests playlist mode of the main window, with the shell script below installed as the download
 * tool so listings and answers are fixed. The script logs every run in the gate folder. Typing a
 * playlist address starts a listing, and when it ends a modal selection window opens, which a
 * responder answers with OK or Cancel. After OK the window shows the entries one at a time, with
 * Skip, Go one and a count in the Go caption. It leaves the mode when the entries run out or
 * another address is typed.
 */
#include "StandInWindowTest.h"

#include "i18n/Language.h"
#include "i18n/TextPattern.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "shell/MainF.h"
#include "support/Wait.h"
#include "windows/ModalResponder.h"
#include "windows/PlayListF.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A stand-in for yt-dlp. A flat listing of an address holding "three" or "feed" gives the entries
// refuse1, clip2 and clip3 ("first-ok" puts clip1 first), "one" gives a single entry, anything
// else nothing; its arguments are kept in "list-args". An information request about "refuse..." fails, about "feed"
// answers with a document per video, about anything else with one format. Every run is noted in "asked".
const char* FakeToolScript = R"SH(#!/bin/sh
gate='@GATE@'
mode=download
for arg; do
  case "$arg" in --dump-json) mode=info ;; --flat-playlist) mode=list ;; esac
  url=$arg
done
name=${url##*/}
echo "$mode $name" >> "$gate/asked"
entry() { printf '{"_type": "url", "url": "http://127.0.0.1:9/v/%s", "title": "Title %s"}\n' "$1" "$1"; }
case "$mode" in
list)
  printf '%s\n' "$@" > "$gate/list-args"
  case "$url" in
    *first-ok*) entry clip1; entry clip2; entry clip3 ;;
    *three*|*feed*) entry refuse1; entry clip2; entry clip3 ;;
    *one*) entry single ;;
  esac ;;
info)
  case "$name" in
    refuse*) exit 1 ;;
    feed) for n in 1 2; do printf '{"title": "Feed video %s", "formats": [{"format_id": "mp4", "ext": "mp4", "height": 360, "vcodec": "avc1", "acodec": "mp4a"}], "padding": "%0200d"}\n' $n 0; done ;;
    *) printf '{"title": "Title of %s", "formats": [{"format_id": "http-360p", "ext": "mp4", "height": 360, "vcodec": "avc1", "acodec": "mp4a"}], "padding": "%0200d"}\n' "$name" 0 ;;
  esac ;;
esac
exit 0
)SH";

// Playlist addresses are built from this prefix plus a word the script matches on, such as "three"
// or "one".
const QString YouTubePlaylist = QStringLiteral("https://www.youtube.com/playlist?list=");

class PlaylistModeTest : public test::TStandInWindowTest {
protected:
    // Every test opens the window with the script above as its tool.
    void SetUp() override { OpenWindowWith(FakeToolScript); }

    // The Go caption expected while count entries remain: language text 10120 with the number
    // filled in.
    QString GoAllText(int count) const { return FillTextPattern(Text(10120), { QString::number(count) }); }
    static QString Entry(const char* name) { return QStringLiteral("http://127.0.0.1:9/v/") + QLatin1String(name); }

    // Lists the address and answers the selection window with the action; false when it never opened.
    bool ListAndChoose(const QString& address, const std::function<void(TPlaylistForm*)>& action)
    {
        TPlaylistForm* form = Window->PlaylistSelectionForm();
        // The responder must exist before the address is typed, so it is waiting when the modal
        // selection window opens from the listing.
        test::TModalResponder responder(form, [form, action] { action(form); });
        Window->URLEdit->setText(address);
        // Waits for the listing to end; only then does Opened tell whether the selection window
        // was shown at all.
        EXPECT_TRUE(test::WaitUntil([this] { return !Window->PlaylistListingRuns(); }));
        return responder.Opened();
    }

    void EnterPlaylistMode(const QString& address)
    {
        ASSERT_TRUE(ListAndChoose(address, [](TPlaylistForm* form) { form->OKButton->click(); }));
        // The script lists three entries, and OK must keep all three as records.
        ASSERT_EQ(Window->PlaylistRecords().size(), 3);
    }

    // True only when both Skip and Go one are visible.
    bool OffersEntriesOneByOne() const { return !Window->SkipButton->isHidden() && !Window->GoOneButton->isHidden(); }
};

TEST_F(PlaylistModeTest, SkipWalksTheEntriesUntilOneIsLeft)
{
    // Typing the address starts a listing at once. The edit is cleared afterwards so that setting
    // the same address again is a change and starts a new listing.
    Window->URLEdit->setText(YouTubePlaylist + QStringLiteral("three"));
    EXPECT_EQ(Window->TitleLabel->text(), Text(10111));
    EXPECT_TRUE(Window->PlaylistListingRuns());
    Window->URLEdit->clear();
    EnterPlaylistMode(YouTubePlaylist + QStringLiteral("three"));
    EXPECT_TRUE(Asked().contains(QStringLiteral("list playlist?list=three")));

    // The first entry is shown in the edit, and the Go caption counts all 3.
    EXPECT_EQ(Window->URLEdit->text(), Entry("refuse1"));
    EXPECT_EQ(Window->GoButton->text(), GoAllText(3));
    EXPECT_TRUE(OffersEntriesOneByOne());

    Window->SkipButtonClick();
    EXPECT_EQ(Window->URLEdit->text(), Entry("clip2"));
    EXPECT_EQ(Window->GoButton->text(), GoAllText(2));
    ASSERT_NE(Window->AnalysisItem(), nullptr);
    EXPECT_EQ(Window->AnalysisItem()->URL, Entry("clip2"));

    // With one record left, Go loses its count and the one-by-one buttons hide.
    Window->SkipButtonClick();
    EXPECT_EQ(Window->PlaylistRecords().size(), 1);
    EXPECT_EQ(Window->URLEdit->text(), Entry("clip3"));
    EXPECT_EQ(Window->GoButton->text(), Text(10119));
    EXPECT_FALSE(OffersEntriesOneByOne());
}

TEST_F(PlaylistModeTest, AFailedEntryIsSkippedAfterAVisibleCountdown)
{
    EnterPlaylistMode(YouTubePlaylist + QStringLiteral("three"));
    // The first entry, refuse1, is the one the script's information request fails.
    AwaitAnswer();
    EXPECT_EQ(Window->TitleLabel->text(), Text(10115));
    // in playlist mode the countdown stands in for the hints
    EXPECT_TRUE(Window->TryAlternativeLabel->isHidden());

    const QString skip = Text(10150);
    QStringList captions;
    // Runs at most 20 ticks and stops once the entry is dropped. Only changes of caption are
    // recorded, so the list shows the countdown 5 to 1 and then the bare caption when it skips.
    for (int tick = 0; tick < 20 && Window->PlaylistRecords().size() == 3; ++tick) {
        Window->TimerTimer();
        const QString caption = Window->SkipButton->text();
        if (caption != (captions.isEmpty() ? skip : captions.last()))
            captions.append(caption);
    }
    EXPECT_EQ(
        captions, QStringList({ skip + " (5)", skip + " (4)", skip + " (3)", skip + " (2)", skip + " (1)", skip }));
    EXPECT_EQ(Window->PlaylistRecords().size(), 2);
    EXPECT_EQ(Window->URLEdit->text(), Entry("clip2"));
}

TEST_F(PlaylistModeTest, GoOneAddsTheShownEntryAndGoAddsAllTheRest)
{
    EnterPlaylistMode(YouTubePlaylist + QStringLiteral("first-ok"));
    AwaitAnswer();
    ASSERT_TRUE(Window->GoOneButton->isEnabled());
    // Go one adds only clip1 and moves on to clip2, with 2 left in the Go count.
    Window->GoOneButton->click();
    TDownloadFileList* list = Window->DownloadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(0)->URL, Entry("clip1"));
    EXPECT_EQ(Window->URLEdit->text(), Entry("clip2"));
    EXPECT_EQ(Window->GoButton->text(), GoAllText(2));

    AwaitAnswer();
    ASSERT_TRUE(Window->GoButton->isEnabled());
    // Go adds clip2 and clip3; each add lands at row 0, so clip3 ends on top.
    Window->GoButton->click();
    ASSERT_EQ(list->Count(), 3);
    // newest first: the rest were added after the shown one, in playlist order
    EXPECT_EQ(list->Item(0)->URL, Entry("clip3"));
    EXPECT_EQ(list->Item(0)->Title, "Title clip3");
    EXPECT_EQ(list->Item(1)->URL, Entry("clip2"));
    // another site's entries take the quality chosen for the shown one
    EXPECT_FALSE(list->Item(1)->VideoTagIDs.isEmpty());
    EXPECT_EQ(list->Item(0)->VideoTagIDs, list->Item(1)->VideoTagIDs);
    for (int i = 0; i < 3; ++i) {
        // None of the added rows may be left paused.
        EXPECT_NE(list->Item(i)->State, dsPause) << i;
    }
    EXPECT_TRUE(Window->PlaylistRecords().isEmpty());
    EXPECT_TRUE(Window->URLEdit->text().isEmpty());
    EXPECT_EQ(Window->GoButton->text(), Text(10119));
    EXPECT_FALSE(OffersEntriesOneByOne());
}

TEST_F(PlaylistModeTest, TypingAnotherAddressLeavesPlaylistMode)
{
    EnterPlaylistMode(YouTubePlaylist + QStringLiteral("three"));
    Window->URLEdit->setText(Entry("elsewhere"));
    EXPECT_TRUE(Window->PlaylistRecords().isEmpty());
    EXPECT_FALSE(OffersEntriesOneByOne());
    EXPECT_EQ(Window->GoButton->text(), Text(10119));
    ASSERT_NE(Window->AnalysisItem(), nullptr);
    EXPECT_EQ(Window->AnalysisItem()->URL, Entry("elsewhere"));
}

TEST_F(PlaylistModeTest, CancelDiscardsTheEntriesAndASingleEntryIsOfferedAsAnAddress)
{
    EXPECT_TRUE(ListAndChoose(
        YouTubePlaylist + QStringLiteral("three"), [](TPlaylistForm* form) { form->CancelButton->click(); }));
    EXPECT_TRUE(Window->PlaylistRecords().isEmpty());
    EXPECT_EQ(Window->TitleLabel->text(), FillTextPattern(Text(10117), { QStringLiteral("3") }));
    EXPECT_FALSE(OffersEntriesOneByOne());

    // A one-entry listing opens no selection window; its entry goes into the edit as a plain
    // address and is analysed.
    EXPECT_FALSE(ListAndChoose(YouTubePlaylist + QStringLiteral("one"), [](TPlaylistForm*) {}));
    EXPECT_TRUE(Window->PlaylistRecords().isEmpty());
    EXPECT_EQ(Window->URLEdit->text(), Entry("single"));
    ASSERT_NE(Window->AnalysisItem(), nullptr);
    EXPECT_EQ(Window->AnalysisItem()->URL, Entry("single"));

    // An empty listing opens no window and must leave no analysis progress text.
    EXPECT_FALSE(ListAndChoose(YouTubePlaylist + QStringLiteral("empty"), [](TPlaylistForm*) {}));
    EXPECT_EQ(Window->TitleLabel->text(), Text(10118));
    EXPECT_TRUE(Window->AnalysisProgressText().isEmpty());
}

TEST_F(PlaylistModeTest, AnAnswerWithADocumentPerVideoIsListedAsAPlaylistAtOnce)
{
    TPlaylistForm* form = Window->PlaylistSelectionForm();
    test::TModalResponder responder(form, [form] { form->CancelButton->click(); });
    Window->URLEdit->setText(Entry("feed"));
    // The information answer for feed holds two documents, so the window lists it as a playlist at
    // once. The log must hold the info run and then the list run.
    AwaitAnswer();
    EXPECT_TRUE(Window->InfoLabel->isHidden());
    EXPECT_TRUE(test::WaitUntil([&] { return responder.Opened() && !Window->PlaylistListingRuns(); }));
    EXPECT_EQ(Asked(), QStringList({ "info feed", "list feed" }));
}

TEST_F(PlaylistModeTest, TheListingAddressComesLastAfterTheSwitchesAndIsNeverEvaluated)
{
    // The address carries shell command substitution that would create Gate/ran if a shell ever
    // evaluated it.
    const QString address = YouTubePlaylist + QStringLiteral("three$(touch%20") + Gate + QStringLiteral("/ran)");
    EXPECT_TRUE(ListAndChoose(address, [](TPlaylistForm* form) { form->CancelButton->click(); }));
    QFile file(Gate + QStringLiteral("/list-args"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(arguments.size(), 6);
    // The last six arguments must be -j, --flat-playlist, -o with the temp JSON pattern, then --
    // and the address, so the address can never be read as a switch.
    EXPECT_EQ(arguments.mid(arguments.size() - 6, 5),
        QStringList({ "-j", "--flat-playlist", "-o", home.AppDataDir() + "temp/%(playlist_id)s.json", "--" }));
    EXPECT_TRUE(arguments.last().endsWith("list=three$(touch%20" + Gate + "/ran)")) << arguments.last().toStdString();
    EXPECT_FALSE(QFile::exists(Gate + QStringLiteral("/ran")));
}

}
