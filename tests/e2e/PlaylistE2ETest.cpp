/*
 * Drives the real main window against the loopback RSS feed and HTML page. Each test types an
 * address, answers the playlist selection window through a modal responder, then works through the
 * records the window keeps: it adds the shown entry with Go or GoOne, or skips it, and waits for
 * the downloads to end. The helpers run in order: ListAndChoose first, then AwaitEntry, then
 * AwaitDownloaded on items already in the download list. The last test feeds entries that look
 * like tool switches or shell substitutions and checks that neither marker file they name ever
 * appears.
 */
#include "MediaFixture.h"
#include "WindowE2ETest.h"

#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "shell/MainF.h"
#include "support/Wait.h"
#include "windows/ModalResponder.h"
#include "windows/PlayListF.h"
#include "windows/PlaylistModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace media = test::media;

using media::ToolTimeoutMs;

// The real window against the loopback feed and page.
class PlaylistE2E : public test::TWindowE2ETest {
protected:
    void SetUp() override
    {
        TWindowE2ETest::SetUp();
        // A fatal failure in the base SetUp leaves no window to configure, so the option is set
        // only after it succeeded.
        if (HasFatalFailure())
            return;
        ProgramOptions().UseLastUserFormat = false;
    }

    // Puts the address into the box and answers the selection window with the action once the
    // listing has come; a user presses the try-as-playlist link when the analysis failed instead.
    bool ListAndChoose(const QString& address, const std::function<void(TPlaylistForm*)>& action)
    {
        // The responder is armed on the form before the address is typed, so the modal selection
        // window that the listing opens is handled by the action instead of blocking the test.
        TPlaylistForm* form = Window->PlaylistSelectionForm();
        test::TModalResponder responder(form, [form, action] { action(form); });
        Window->URLEdit->setText(address);
        const bool listed = test::WaitUntil(
            [&] {
                // When the analysis fails, the try-as-playlist label shows; clicking it on a poll
                // starts the playlist listing as a user would.
                if (!Window->TryAlternativeLabel->isHidden())
                    Window->TryAlternativeLabelClick();
                // True only once the selection window has opened and the listing run has ended, so
                // the records are complete when this returns.
                return responder.Opened() && !Window->PlaylistListingRuns();
            },
            ToolTimeoutMs);
        return listed;
    }

    // Waits until the shown entry may be added.
    bool AwaitEntry(const QString& address) const
    {
        // The shown address must already be the expected entry; only then does it wait, up to
        // ToolTimeoutMs, for Go to become enabled.
        return Window->URLEdit->text() == address
            && test::WaitUntil([this] { return Window->GoButton->isEnabled(); }, ToolTimeoutMs);
    }

    static bool AwaitDownloaded(TDownloadFileData* item)
    {
        // Waiting for either end state lets a failed download end the wait early; success then
        // also needs a non-empty file.
        return test::WaitUntil([item] { return item->State == dsDownloaded || item->State == dsError; }, ToolTimeoutMs)
            && item->State == dsDownloaded && QFileInfo(item->FileName()).size() > 0;
    }
};

TEST_F(PlaylistE2E, AFeedIsListedAtOnceAndGoAddsTheTickedEntries)
{
    int rows = 0;
    QString caption;
    ASSERT_TRUE(ListAndChoose(Media->Url(media::PlaylistFeed), [&](TPlaylistForm* form) {
        rows = form->Rows()->rowCount();
        // Unticking row 1 of 3 leaves two ticked, and the caption is refreshed by hand so that it
        // reads "OK [2]".
        form->Rows()->setData(form->Rows()->index(1), Qt::Unchecked, Qt::CheckStateRole);
        form->UpdatePlaylistCaption();
        caption = form->OKButton->text();
        form->OKButton->click();
    }));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(caption, "OK [2]");
    const TPlaylistRecords& records = Window->PlaylistRecords();
    ASSERT_EQ(records.size(), 2);
    // Records keep feed order without the unticked second clip.
    EXPECT_EQ(records[0].title, "First clip");
    EXPECT_EQ(records[1].title, "Third clip");
    const QString first = records[0].vurl;

    ASSERT_TRUE(AwaitEntry(first)) << Window->TitleLabel->text().toStdString();
    // Go adds every remaining record at once: two items, the records emptied and the skip button
    // hidden.
    Window->GoButton->click();
    TDownloadFileList* list = Window->DownloadList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_TRUE(Window->PlaylistRecords().isEmpty());
    EXPECT_TRUE(Window->SkipButton->isHidden());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(AwaitDownloaded(list->Item(i))) << list->Item(i)->FileName().toStdString();
    }
    // The second record, "Third clip", sits at index 0, so the last entry added ends up first in
    // the list.
    EXPECT_EQ(list->Item(0)->Title, "Third clip");
}

TEST_F(PlaylistE2E, APageOfVideosIsOfferedOneByOne)
{
    ASSERT_TRUE(ListAndChoose(Media->Url(media::PlaylistPage), [](TPlaylistForm* form) { form->OKButton->click(); }));
    ASSERT_EQ(Window->PlaylistRecords().size(), media::PlaylistPageEntries);
    const QString second = Window->PlaylistRecords()[1].vurl;

    ASSERT_TRUE(AwaitEntry(Window->PlaylistRecords()[0].vurl)) << Window->TitleLabel->text().toStdString();
    // GoOne adds only the shown entry and drops it from the records, leaving 2 of 3; Go then adds
    // the remaining two for 3 in all.
    Window->GoOneButton->click();
    TDownloadFileList* list = Window->DownloadList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(Window->PlaylistRecords().size(), media::PlaylistPageEntries - 1);
    ASSERT_TRUE(AwaitEntry(second)) << Window->TitleLabel->text().toStdString();
    Window->GoButton->click();
    ASSERT_EQ(list->Count(), media::PlaylistPageEntries);
    for (int i = 0; i < list->Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(AwaitDownloaded(list->Item(i))) << list->Item(i)->FileName().toStdString();
    }
}

TEST_F(PlaylistE2E, HostileEntriesStayAddressesAllTheWayToTheDownload)
{
    QTemporaryDir marks;
    ASSERT_TRUE(marks.isValid());
    const QString switchMark = marks.filePath(QStringLiteral("switch"));
    const QString shellMark = marks.filePath(QStringLiteral("shell"));
    // Written into the media folder, so the server offers it under the name hostile.rss.
    QFile feed(Media->FilePath(QStringLiteral("hostile.rss")));
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    const QByteArray fine = Media->Url(media::DirectMp4).toUtf8();
    // Three items: an enclosure that is the switch-like "--exec=touch" with the switch marker; a
    // title with escaped markup and an enclosure that appends $(...) and backtick substitutions to
    // a valid address; and the plain MP4.
    feed.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Hostile</title>"
               "<link>"
        + fine + "</link><description>x</description>\n<item><title>Switch</title><enclosure url=\"--exec=touch "
        + switchMark.toUtf8() + "\" type=\"video/mp4\" length=\"1\"/><guid>s</guid></item>\n"
        + "<item><title>Shell &lt;/title&gt;&lt;vurl&gt;--exec=touch " + switchMark.toUtf8()
        + "&lt;/vurl&gt;</title><enclosure url=\"" + fine + "?$(touch%20" + shellMark.toUtf8() + ")`touch%20"
        + shellMark.toUtf8() + "`\" type=\"video/mp4\" length=\"1\"/><guid>t</guid></item>\n"
        + "<item><title>Fine</title><enclosure url=\"" + fine
        + "\" type=\"video/mp4\" length=\"1\"/><guid>u</guid></item>\n</channel></rss>\n");
    feed.close();

    ASSERT_TRUE(
        ListAndChoose(Media->Url(QStringLiteral("hostile.rss")), [](TPlaylistForm* form) { form->OKButton->click(); }));
    const TPlaylistRecords records = Window->PlaylistRecords();
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[0].vurl.startsWith("--exec=touch")) << records[0].vurl.toStdString();
    // the title is cut at its own closing tag and the address is still the entry's
    EXPECT_EQ(records[1].title, "Shell ");
    EXPECT_TRUE(records[1].vurl.contains("$(touch")) << records[1].vurl.toStdString();

    // the first entry is no address the panel analyses, so the user skips it and adds the rest
    Window->SkipButtonClick();
    ASSERT_TRUE(AwaitEntry(records[1].vurl)) << Window->TitleLabel->text().toStdString();
    Window->GoButton->click();
    TDownloadFileList* list = Window->DownloadList();
    ASSERT_EQ(list->Count(), 2);
    for (int i = 0; i < list->Count(); ++i) {
        TDownloadFileData* item = list->Item(i);
        // Either end state suffices: the marker files are checked only once the tool runs are
        // over.
        ASSERT_TRUE(
            test::WaitUntil([item] { return item->State == dsDownloaded || item->State == dsError; }, ToolTimeoutMs));
    }
    EXPECT_FALSE(QFileInfo::exists(switchMark));
    EXPECT_FALSE(QFileInfo::exists(shellMark));

    // added all the same, the switch-like entry reaches the tool as an address and fails as one
    TDownloadFileData* switchEntry = nullptr;
    // Adds the skipped record straight to the list, bypassing the panel; a negative position would
    // mean it was not added.
    const int position = list->AddDownloadFile(
        records[0].vurl, switchEntry, 0, 0, QString(), QString(), false, records[0].title, QString());
    ASSERT_GE(position, 0);
    // StartDownloads takes the item's ID followed by a space.
    list->StartDownloads(QString::number(switchEntry->ID) + u' ');
    ASSERT_TRUE(test::WaitUntil(
        [switchEntry] { return switchEntry->State == dsDownloaded || switchEntry->State == dsError; }, ToolTimeoutMs));
    EXPECT_EQ(int(switchEntry->State), int(dsError));
    EXPECT_FALSE(QFileInfo::exists(switchMark));
}

}
