/*
 * Lists the entries of a playlist address and lets the user work through them.
 * StartPlaylistListing writes a command file and runs the listing tool in a worker. When that
 * worker reports, PlaylistListingDone reads the records into PLStringList. More than one entry
 * opens the selection window, and the first ticked address goes into the edit; a single entry is
 * simply put in the edit. PutFirstURLFromPlayListForChoose, SkipButtonClick and the timer-driven
 * CountDownSkip keep the GO, Skip and GO-one buttons in step with what is left of PLStringList.
 * AddPlaylistRecords turns the remaining entries into downloads and empties the list.
 */
#include "shell/MainF.h"

#include "i18n/Language.h"
#include "i18n/TextPattern.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "sites/SiteRules.h"
#include "tool/CommandFile.h"
#include "tool/YTDLThread.h"
#include "util/SystemHelpers.h"
#include "windows/PlayListF.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Passed as the last argument of StartDownload for the listing worker.
constexpr int ListingTimeOutSec = 53;

QString ListingFileName(const QString& appDataDir, const char* extension)
{
    // Both the command file and the listing output live under temp/ in the working data folder,
    // differing only in extension.
    return appDataDir + QStringLiteral("temp/playlist") + QLatin1String(extension);
}

}

TPlaylistForm* TMainForm::PlaylistSelectionForm()
{
    // The selection window is made on first use and the same one is reused for later playlists.
    if (!PlaylistForm)
        PlaylistForm = new TPlaylistForm(this);
    return PlaylistForm;
}

void TMainForm::StartPlaylistListing(const QString& P)
{
    // one listing at a time: the running one goes on and this address is not listed
    if (YTDLPlayListThread)
        return;
    const QString commandFileName = ListingFileName(AppDataDir, ".cmd");
    const QString outputFileName = ListingFileName(AppDataDir, ".ytdp");
    // the last playlist's listing must not pass for this one's when the tool writes nothing
    QFile::remove(outputFileName);
    // Proxy switches come first. The rest asks for one JSON record per entry without resolving
    // each video, and names files from the playlist name format.
    QStringList switches = Options->GetProxySwitchesForYtdl();
    switches << QStringLiteral("-j") << QStringLiteral("--flat-playlist") << QStringLiteral("-o")
             << AppDataDir + QStringLiteral("temp/") + UndoubleStoredPercent(Options->OutputPlayListFileNameFormat);
    if (!WriteCommandFile(commandFileName, BuildCommandLine(YTDLFileName, switches, P, outputFileName))) {
        // With no command file the listing is finished at once: the output file was just removed,
        // so the records come out empty and the title shows the zero count.
        PlaylistListingDone();
        return;
    }
    YTDLPlayListThread = new TYTDLThread();
    // If the window is gone before the worker reports, the callback does nothing instead of
    // touching a destroyed form.
    const QPointer<TMainForm> self(this);
    YTDLPlayListThread->StartDownload(
        -1, commandFileName,
        [self](const QString&) {
            if (self)
                self->PlaylistListingDone();
        },
        ListingTimeOutSec);
}

void TMainForm::PlaylistListingDone()
{
    // Clearing the pointer is what lets StartPlaylistListing accept the next address.
    YTDLPlayListThread = nullptr;
    // the new entries replace any the countdown would skip, also while the selection window is open
    SkipButtonTag = 0;
    QByteArray listing;
    ReadFileText(ListingFileName(AppDataDir, ".ytdp"), listing);
    PLStringList = PlaylistRecordsFromListing(listing, haveImgsFlag);

    // For example, three records show a count of 3 and open the selection. One record or none show
    // the other text with 0.
    if (PLStringList.size() > 1) {
        ShowPlaylistCount(10117, int(PLStringList.size()));
        const int result = PlaylistSelectionForm()->ShowFormForSelection(
            PLStringList, AppDataDir, haveImgsFlag, *Language, Options->GetProxyAsXMLString());
        if (result != PlaylistSelectionOK)
            PLStringList.clear();
        // shows the first ticked entry, or leaves the buttons as they are without a playlist
        PutFirstURLFromPlayListForChoose();
        return;
    }
    ShowPlaylistCount(10118, 0);
    // A single entry is offered like any address rather than kept for a later GO to add blindly.
    const QString single = PLStringList.size() == 1 && !URLDownloadFileData ? PLStringList.first().vurl : QString();
    PLStringList.clear();
    if (!single.isEmpty())
        URLEdit->setText(single);
}

void TMainForm::ShowPlaylistCount(int textID, int count)
{
    // the analysis of a video in the same address keeps the title for its own answer
    if (URLDownloadFileData)
        return;
    ProgressChar.clear();
    TitleLabel->setText(
        FillTextPattern(Language->Get(lsMainForm, QString::number(textID)), { QString::number(count) }));
}

bool TMainForm::PutFirstURLFromPlayListForChoose()
{
    bool shown = false;
    if (!PLStringList.isEmpty()) {
        const QString address = PLStringList.first().vurl;
        if (address != URLEdit->text()) {
            // The tag is set before the text, so it is already in place when the edit's change
            // notification runs.
            URLEditTag = URLEditSetByPlaylistTag;
            URLEdit->setText(address);
        }
        shown = true;
    }
    // With five entries GO shows the count 5 and Skip and GO-one appear. With one entry or none,
    // GO gets its plain caption and both hide.
    const bool offerOneByOne = PLStringList.size() >= 2;
    GoButton->setText(offerOneByOne ? FillTextPattern(
                          Language->Get(lsMainForm, QStringLiteral("10120")), { QString::number(PLStringList.size()) })
                                    : Language->Get(lsMainForm, QStringLiteral("10119")));
    SkipButton->setEnabled(offerOneByOne);
    SkipButton->setVisible(offerOneByOne);
    SkipButtonTag = 0;
    GoOneButton->setVisible(offerOneByOne);
    // GO-one can only be used when GO itself can.
    GoOneButton->setEnabled(offerOneByOne && GoButton->isEnabled());
    UpdateSomeControls();
    return shown;
}

void TMainForm::SkipButtonClick()
{
    // The last entry is never skipped, so there is always an address left to download.
    if (PLStringList.size() > 1) {
        PLStringList.removeFirst();
        PutFirstURLFromPlayListForChoose();
    }
    // Restores the bare caption, dropping any countdown number, and stops the countdown.
    SkipButton->setText(Language->Get(lsMainForm, QStringLiteral("10150")));
    SkipButtonTag = 0;
}

void TMainForm::CountDownSkip()
{
    // A tag of zero or less means no countdown is running.
    if (SkipButtonTag <= 0)
        return;
    const QString caption = Language->Get(lsMainForm, QStringLiteral("10150"));
    SkipButton->setText(caption);
    // Called on every second timer tick. With a tag of 3 the caption reads (2), then (1), and on
    // the third call the skip happens.
    if (--SkipButtonTag == 0)
        SkipButtonClick();
    else
        SkipButton->setText(caption + QStringLiteral(" (") + QString::number(SkipButtonTag) + u')');
}

void TMainForm::AddPlaylistRecords(const TChosenQuality& chosen, QString& ids)
{
    for (const TPlaylistRecord& record : std::as_const(PLStringList)) {
        // The quality chosen for the current address is reused only when that option is on and the
        // entry is not a YouTube address. Otherwise the entry gets an empty choice.
        const bool sameFormat = Options->UseLastUserFormat && !IsYouTubeURL(record.vurl);
        const TChosenQuality format = sameFormat ? chosen : TChosenQuality {};
        TDownloadFileData* item = nullptr;
        if (DownloadFileList->AddDownloadFile(record.vurl, item, format.itagV, format.itagA, format.FormatID,
                format.FormatIDA, format.isExactAudio, record.title, format.SubTitle)
            < 0)
            continue;
        item->InitiateGetThumbnail(true, true, false);
        // IDs are joined with a trailing space, e.g. 4 and 7 give "4 7 ".
        ids += QString::number(item->ID) + u' ';
    }
    PLStringList.clear();
}
