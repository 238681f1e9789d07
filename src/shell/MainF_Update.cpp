/*
 * Keeps the program and its helper tools current. StartUpdateCheck runs a checker whose chosen
 * updates, minus any recently declined, go to InitiateAppUpdate. That method fetches each file
 * once into a waiting place, or runs the tool's own updater. OnUpdateFileDownloaded either arms
 * the countdown for the installer question or tries to swap in a new tool. A swap that cannot
 * happen now is flagged, and CheckForMoveNewTools retries it from the timer while nothing
 * downloads. CountDownUpdate, ticked each second, asks the question once the window is active. A
 * decline is stored with its time, and the question waits a day before it comes again.
 */
#include "shell/MainF.h"

#include "i18n/Language.h"
#include "i18n/TextPattern.h"
#include "model/DownloadFileList.h"
#include "net/HTTPThread.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "tool/ToolRun.h"
#include "update/ToolSwap.h"
#include "update/UpdateCheck.h"
#include "util/InstallerVersion.h"
#include "util/ProductSite.h"
#include "util/WorkingFolders.h"
#include "windows/AboutF.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

namespace {

// The worker's result is one of these two prefixes followed by the target path. For example, "File
// downloaded to /d/new" yields "/d/new".
const QString DownloadedPrefix = QStringLiteral("File downloaded to ");
const QString FailedPrefix = QStringLiteral("Error download to ");
// These names also pick each tool's working folder and the user-choice lookups.
const QString YtdlToolName = QStringLiteral("yt-dlp");
const QString FFMPEGToolName = QStringLiteral("ffmpeg");
// the question follows a fresh installer 3 s later, one already here 2 s later
constexpr int QuestionAfterDownloadSecs = 4;
constexpr int QuestionForPresentInstallerSecs = 3;
// A decline sets the countdown to this many one-second steps, i.e. a day.
constexpr int QuestionAgainAfterSecs = 86400;
// the installer last declined, and when, so that a restart does not ask again at once
const QString DeclinedVersionKey = QStringLiteral("UpdateDeclinedVersion");
const QString DeclinedAtKey = QStringLiteral("UpdateDeclinedAt");

}

void TMainForm::StartUpdateCheck()
{
    // Made and connected once, so repeated checks do not add more handlers.
    if (!UpdateCheck) {
        UpdateCheck = new TUpdateCheck(this);
        connect(UpdateCheck, &TUpdateCheck::UpdatesChosen, this, [this](const QList<TUpdateSignal>& updates) {
            // The decline is read at each report, so one made after the check began still counts.
            const TDeclinedUpdate declined { MyReg->ReadStringPar(DeclinedVersionKey),
                MyReg->ReadStringPar(DeclinedAtKey).toLongLong() };
            for (const TUpdateSignal& update : updates) {
                if (!IsRecentlyDeclined(update, declined, QDateTime::currentSecsSinceEpoch()))
                    InitiateAppUpdate(update.Type, update.Url, update.Version, update.Sha256);
            }
        });
    }
    // The sources are rebuilt at each start, so a changed proxy or tool path is used.
    TUpdateCheckSources sources;
    sources.ManifestUrl = ProductSiteUrl(UpdateManifestPath());
    sources.YtdlpReleasesUrl = YtdlpReleasesUrl(MyReg->ReadStringPar(QStringLiteral("YtdlpReleasesURL")));
    sources.ProxyXMLStr = Options->GetProxyAsXMLString();
    sources.ApplicationVersion = QString::fromLatin1(APP_VERSION_STR);
    sources.YtdlFileName = YTDLFileName;
    sources.YtdlChosen = ToolChosenByUser(YtdlToolName);
    sources.FFMPEGFileName = FFMPEG_FILENAME;
    sources.FFMPEGChosen = ToolChosenByUser(FFMPEGToolName);
    UpdateCheck->Start(sources);
}

void TMainForm::InitiateAppUpdate(int uType, const QString& uUrl, const QString& uVersion, const QString& uSha256)
{
    const auto fetch = [&](const QString& url, const QString& target) {
        // a daily check while the file still comes must not fetch it a second time
        if (UpdateFilesFetching.contains(target))
            return;
        // Removed again when the worker reports, whether it succeeded or failed.
        UpdateFilesFetching.insert(target);
        const QPointer<TMainForm> self(this);
        (new THTTPThread())
            ->GetFile(
                url, target,
                [self](const QString& _URL, const QString& _ResultString, const QString& _ErrorString) {
                    if (self)
                        self->OnUpdateFileDownloaded(_URL, _ResultString, _ErrorString);
                },
                Options->GetProxyAsXMLString(), QString(), uSha256);
    };
    switch (uType) {
    case utApplication:
        // An installer of another version is dropped and fetched again. One of the same version is
        // kept.
        if (QFile::exists(UPDATE_FILENAME) && GetInstallerVersionStr(UPDATE_FILENAME) != uVersion)
            QFile::remove(UPDATE_FILENAME);
        if (QFile::exists(UPDATE_FILENAME)) {
            // A running countdown, including the day-long wait after a decline, is not restarted.
            if (NeedInitiateUpdateDecCnt == 0)
                NeedInitiateUpdateDecCnt = QuestionForPresentInstallerSecs;
            return;
        }
        // An empty address falls back to the product site's installer path.
        fetch(uUrl.isEmpty() ? ProductSiteUrl(QStringLiteral("/install/update")) : uUrl, UPDATE_FILENAME);
        return;
    case utYtdl:
        if (uUrl.isEmpty()) {
            // the tool's own update, which nobody waits for
            QProcess::startDetached(YTDLFileName, { QStringLiteral("-U") }, AppDataDir);
            return;
        }
        fetch(uUrl, WaitingToolFileName(YtdlToolName));
        return;
    case utFFMPEG: {
        const QString newFile = WaitingToolFileName(FFMPEGToolName);
        // A file already waiting is not fetched again; it is flagged so the timer swaps it in.
        if (QFile::exists(newFile)) {
            CheckForMoveNewFFMPEGModFlag = true;
            return;
        }
        fetch(uUrl.isEmpty() ? ProductSiteUrl(QStringLiteral("/install/ffmpeg")) : uUrl, newFile);
        return;
    }
    default:
        return;
    }
}

void TMainForm::OnUpdateFileDownloaded(const QString&, const QString& _ResultString, const QString&)
{
    const bool downloaded = _ResultString.startsWith(DownloadedPrefix);
    // The fetching mark goes in both cases, so a later check can try the same target again.
    UpdateFilesFetching.remove(_ResultString.mid((downloaded ? DownloadedPrefix : FailedPrefix).size()));
    // a failed or refused download has already been cleaned up by the worker
    if (!downloaded)
        return;
    const QString target = _ResultString.mid(DownloadedPrefix.size());
    if (target == UPDATE_FILENAME) {
        // a package whose version cannot be read is no installer to offer
        if (!GetInstallerVersionStr(UPDATE_FILENAME).isEmpty())
            NeedInitiateUpdateDecCnt = QuestionAfterDownloadSecs;
    } else if (target == WaitingToolFileName(YtdlToolName)) {
        // A swap that cannot run now, for example while a tool is in use, is left for the timer.
        if (!CheckForMoveNewYoutubeDLMod())
            CheckForMoveNewYoutubeDLModFlag = true;
    } else if (target == WaitingToolFileName(FFMPEGToolName)) {
        if (!CheckForMoveNewFFMPEGMod())
            CheckForMoveNewFFMPEGModFlag = true;
    }
}

bool TMainForm::RunUpdateInstall(bool withMsg)
{
    // Gives false with no installer present, so no countdown question is asked.
    if (!QFile::exists(UPDATE_FILENAME))
        return false;
    if (withMsg) {
        const QString version = GetInstallerVersionStr(UPDATE_FILENAME);
        const QString question = FillTextPattern(
            Language->Get(lsMessages, QStringLiteral("12220")), { QStringLiteral("Clipwell"), version });
        if (QMessageBox::question(this, QStringLiteral("Clipwell"), question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
            // The declined version and time let a restart skip asking again at once.
            MyReg->WriteStringPar(DeclinedVersionKey, version);
            MyReg->WriteStringPar(DeclinedAtKey, QString::number(QDateTime::currentSecsSinceEpoch()));
            return false;
        }
    }
    // the desktop's software installer asks for consent and installs the package
    OpenFile(UPDATE_FILENAME);
    // Closing goes through closeEvent, which stops downloads and saves the placement.
    close();
    return true;
}

QString TMainForm::WaitingToolFileName(const QString& toolName) const
{
    return NewToolFileName(ToolWorkingFolderPath(AppDataDir, toolName));
}

bool TMainForm::CheckForMoveNewYoutubeDLMod()
{
    return CheckForMoveNewTool(YtdlToolName, CheckForMoveNewYoutubeDLModFlag, YTDLFileName);
}

bool TMainForm::CheckForMoveNewFFMPEGMod()
{
    return CheckForMoveNewTool(FFMPEGToolName, CheckForMoveNewFFMPEGModFlag, FFMPEG_FILENAME);
}

bool TMainForm::CheckForMoveNewTool(const QString& toolName, bool& waitingFlag, QString& toolFileName)
{
    // The swap is told whether any tool run is active, and it may answer InUse.
    switch (SwapInNewTool(ToolWorkingFolderPath(AppDataDir, toolName), AnyToolRunActive())) {
    case TToolSwapResult::NoNewFile:
        waitingFlag = false;
        return false;
    case TToolSwapResult::InUse:
    case TToolSwapResult::Failed:
        // The waiting flag is left as it was, so a flagged swap is tried again later.
        return false;
    case TToolSwapResult::Swapped:
        break;
    }
    waitingFlag = false;
    // the working folder's tool comes before the one on PATH from now on
    toolFileName = ToolProgramPath(AppDataDir, toolName);
    return true;
}

void TMainForm::CountDownUpdate()
{
    // Called once a second. A countdown of 4 gives the question three seconds later.
    if (NeedInitiateUpdateDecCnt > 1) {
        --NeedInitiateUpdateDecCnt;
    } else if (NeedInitiateUpdateDecCnt == 1 && isVisible() && isActiveWindow()) {
        NeedInitiateUpdateDecCnt = 0;
        if (!RunUpdateInstall(true))
            NeedInitiateUpdateDecCnt = QuestionAgainAfterSecs;
    }
}

void TMainForm::CheckForMoveNewTools()
{
    // Tools are never replaced while any download runs.
    if (DownloadFileList && !DownloadFileList->DownloadingList().isEmpty())
        return;
    if (CheckForMoveNewYoutubeDLModFlag)
        CheckForMoveNewYoutubeDLMod();
    if (CheckForMoveNewFFMPEGModFlag)
        CheckForMoveNewFFMPEGMod();
}

bool TMainForm::UpdateCheckRunning() const { return UpdateCheck && UpdateCheck->IsRunning(); }

TAboutUpdateOffer TMainForm::AboutUpdateOffer() const
{
    TAboutUpdateOffer offer;
    // True while a question is counting down or waiting after a decline, as long as the installer
    // file is still there.
    offer.Ready = NeedInitiateUpdateDecCnt > 0 && QFile::exists(UPDATE_FILENAME);
    if (offer.Ready)
        offer.Version = GetInstallerVersionStr(UPDATE_FILENAME);
    return offer;
}
