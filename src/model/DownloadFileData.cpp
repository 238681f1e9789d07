/*
 * Holds the state of one download item: its address and the IDs derived from it, file names with
 * lowercase copies, a ring of speed samples, thumbnail loading and fetching, and the handling of a
 * download worker's end report. A thumbnail is looked for on disk first, in the img folder under
 * AppDataDir and optionally in the playlist temp folder. Only then is it fetched from ThumbnailURL
 * by a fetcher whose end report passes through GuardedHandler. An item with no thumbnail address
 * asks its owner list to queue an information request instead. A shared alive token, made in the
 * constructor and dropped with the item, turns reports that arrive after the item is gone into
 * no-ops.
 */
#include "model/DownloadFileData.h"

#include "model/DownloadFileList.h"
#include "net/GetImageFromURLAsync.h"
#include "settings/ProgramOptions.h"
#include "sites/SiteRules.h"
#include "sites/URL.h"
#include "tool/YTDLThread.h"
#include "util/SaturatingMath.h"
#include "util/TextFormat.h"
#include "util/Thumbnail.h"
#include "util/WorkingFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

// Must equal the size of SpeedCalcArray: AddSpeedSample wraps its index by it and CalcSpeed
// divides by it.
constexpr int SpeedRingSize = 10;
// Shorter texts cannot be a picture's address.
constexpr int MinThumbnailURLChars = 10;
// Errors 1 and 2 allow another fetch; the third stops retrying.
constexpr int MaxImageErrorsForRetry = 3;

} // namespace

// The token points back at this item; GuardedHandler hands out only weak copies of it.
TDownloadFileData::TDownloadFileData(int _ID, int _ListIndex, TDownloadFileList* _Owner, const QString& _AppDataDir)
    : AppDataDir(_AppDataDir)
    , Owner(_Owner)
    , ListIndex(_ListIndex)
    , ID(_ID)
    , FAliveToken(std::make_shared<TDownloadFileData*>(this))
{
}

TDownloadFileData::~TDownloadFileData()
{
    // A worker may outlive its item: its report finds the alive token gone and calls nothing.
    if (YTDLThread)
        YTDLThread->StopDownload();
    // Nobody would read the answer of a running information request.
    KillGetFormatsRun();
}

std::function<void(const QString&)> TDownloadFileData::GuardedHandler(
    void (TDownloadFileData::*handler)(const QString&))
{
    std::weak_ptr<TDownloadFileData*> alive = FAliveToken;
    // The lambda holds no strong reference, so it never keeps the token, and with it the item's
    // liveness check, alive.
    return [alive, handler](const QString& text) {
        // Reports run on the UI thread, where items are also freed, so the check cannot go stale.
        if (const std::shared_ptr<TDownloadFileData*> item = alive.lock())
            ((*item)->*handler)(text);
    };
}

void TDownloadFileData::SetFileName(const QString& value)
{
    FFileName = value;
    // The lowercase copy stays in step only when the name is set through this method.
    FileNameLC = value.toLower();
}

QString TDownloadFileData::ShortFileName() const
{
    // Without a parsed address the stored short name is returned even when empty; otherwise the
    // fallbacks are stored name, Title, then the address's file name.
    if (!URLStruct)
        return FShortFileName;
    if (!FShortFileName.isEmpty())
        return FShortFileName;
    if (!Title.isEmpty())
        return Title;
    return URLStruct->FileName();
}

void TDownloadFileData::SetShortFileName(const QString& value)
{
    FShortFileName = value;
    ShortFileNameLC = value.toLower();
}

void TDownloadFileData::SetURL(const QString& newURL)
{
    // An empty or unchanged address returns early, so URLStruct and the IDs derived from it are
    // rebuilt only on a real change.
    if (newURL.isEmpty() || newURL == URL)
        return;
    URL = newURL;
    URLStruct = std::make_unique<TURL>(URL);
    ApplyVideoIdRules(newURL, *URLStruct, ID, VideoID, ThumbnailURL, ImgVideoID);
}

void TDownloadFileData::StopDownload()
{
    // With a worker, State is left as it is here; without one, only queued or downloading items
    // become paused.
    if (YTDLThread)
        YTDLThread->StopDownload();
    else if (State == dsQueue || State == dsDownloading)
        State = dsPause;
}

void TDownloadFileData::AddSpeedSample(std::int64_t value)
{
    // Overwrites the oldest slot once ten samples are stored; the index wraps from 9 back to 0.
    SpeedCalcArray[size_t(SpeedCalcCurrentIndex)] = value;
    SpeedCalcCurrentIndex = (SpeedCalcCurrentIndex + 1) % SpeedRingSize;
}

int TDownloadFileData::CalcSpeed() const
{
    // After AddSpeedSample the current index is the oldest slot (the next to be overwritten) and
    // the slot before it is the newest.
    const int oldest = SpeedCalcCurrentIndex;
    const int newest = oldest == 0 ? SpeedRingSize - 1 : oldest - 1;
    std::int64_t speed = 0;
    // A non-zero oldest slot means the ring has filled: oldest 1000 and newest 11000 give 1000.
    // Before that, slot 0 holds the first sample: after four samples (newest 3) the speed is (s3 -
    // s0) / 4. With one sample or none the result is 0.
    if (SpeedCalcArray[size_t(oldest)] > 0)
        speed = SaturatingSubtract(SpeedCalcArray[size_t(newest)], SpeedCalcArray[size_t(oldest)]) / SpeedRingSize;
    else if (newest > 0)
        speed = SaturatingSubtract(SpeedCalcArray[size_t(newest)], SpeedCalcArray[0]) / (newest + 1);
    // A newest sample below the older one gives 0; results too large for int are clamped to its
    // maximum.
    if (speed < 0)
        return 0;
    return int(std::min<std::int64_t>(speed, std::numeric_limits<int>::max()));
}

void TDownloadFileData::ResetSpeedCalc()
{
    // Zeroing every slot is what lets CalcSpeed tell a partly filled ring from a full one.
    SpeedCalcCurrentIndex = 0;
    SpeedCalcArray.fill(0);
}

QString TDownloadFileData::GetDownloadFolder() const
{
    QString folder = Owner ? Owner->DownloadsDir() : ProgramOptions().DownloadsDir;
    // The trailing slash lets a host and file names be appended; an empty folder stays empty.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    if (!ProgramOptions().UseHostNameAsSubfolder || !URLStruct)
        return folder;
    // The host names a folder below the downloads folder, never one elsewhere.
    const QString host = URLStruct->HostName;
    if (host.isEmpty() || host == QLatin1String(".") || host == QLatin1String("..") || host.contains(u'/')
        || host.contains(u'\\'))
        return folder;
    return folder + host + u'/';
}

void TDownloadFileData::OnYTDLDownloadStop(const QString& ResInfoStr)
{
    UpdateDownloadFromYTDLProgressFile(true);
    const bool fileExists = !FileName().isEmpty() && QFileInfo(FileName()).isFile();
    // A pause marker in the report wins even when a partial file exists; otherwise a regular file
    // under FileName means done, and anything else means error.
    if (ResInfoStr.contains(QLatin1String("<state>pause</state>")))
        State = dsPause;
    else if (fileExists)
        State = dsDownloaded;
    else
        State = dsError;
    SpeedBytesSec = 0;
    ResetSpeedCalc();
    // Size is taken from the file on disk, so the shown size matches what was written.
    if (State == dsDownloaded && fileExists) {
        Size = QFileInfo(FileName()).size();
        DownloadedSize = Size;
    }
    // FreeRetiredItems in the list waits for this pointer to be null before freeing an item taken
    // out of the list.
    YTDLThread = nullptr;
}

const QImage* TDownloadFileData::GetVideoBitmap(bool checkInPlaylistTempDir)
{
    if (!VideoBitmap.isNull())
        return &VideoBitmap;
    if (ImgVideoID.isEmpty())
        return nullptr;
    QString fileName = AppDataDir + QStringLiteral("img/") + ImgVideoID;
    // The playlist temp folder is consulted only when the main file is missing and the caller asks
    // for it.
    if (!QFileInfo::exists(fileName) && checkInPlaylistTempDir)
        fileName = AppDataDir + QStringLiteral("temp/pl/") + ImgVideoID;
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    QImage picture;
    if (!picture.load(fileName))
        return nullptr;
    NormalizeThumbnail(picture);
    VideoBitmap = picture;
    // A picture found on disk makes a fetch unnecessary.
    CanGetThumbnailImgAsync = false;
    // The pointer is to the member image and stays valid while the item lives and VideoBitmap is
    // not reassigned.
    return &VideoBitmap;
}

bool TDownloadFileData::InitiateGetThumbnail(bool, bool needMoveImgFromPLtoMainImgFolder, bool forceAsyncGet)
{
    if (needMoveImgFromPLtoMainImgFolder && !ImgVideoID.isEmpty()) {
        const QString playlistFile = AppDataDir + QStringLiteral("temp/pl/") + ImgVideoID;
        const QString mainFile = AppDataDir + QStringLiteral("img/") + ImgVideoID;
        // An existing main picture is never replaced; a failed rename is ignored, and
        // GetVideoBitmap(true) still finds the picture in the playlist folder.
        if (QFileInfo::exists(playlistFile) && !QFileInfo::exists(mainFile)) {
            QDir().mkpath(AppDataDir + QStringLiteral("img"));
            QFile::rename(playlistFile, mainFile);
        }
    }
    if (GetVideoBitmap(true))
        return true;
    if (ThumbnailURL.size() <= MinThumbnailURLChars)
        return false;
    // Only marks a fetch as allowed; the fetch waits for a later GetImageFromURLAsync(true) unless
    // forceAsyncGet is set.
    CanGetThumbnailImgAsync = true;
    if (forceAsyncGet)
        GetImageFromURLAsync(true);
    return false;
}

bool TDownloadFileData::GetImageFromURLAsync(bool needAnalyseCanGetThumbnailImgAsyncFlag)
{
    if (ThumbnailURL.size() > MinThumbnailURLChars
        && (!needAnalyseCanGetThumbnailImgAsyncFlag || CanGetThumbnailImgAsync)) {
        // Cleared before starting, so a repeated call cannot start a second fetch for the same
        // item.
        CanGetThumbnailImgAsync = false;
        // The fetcher frees itself once it has reported.
        auto* fetcher = new TGetImgThread();
        fetcher->StartGetImg(ID, ThumbnailURL, ImgVideoID, AppDataDir + QStringLiteral("img/"),
            ProgramOptions().GetProxyAsXMLString(), GuardedHandler(&TDownloadFileData::OnGetImageFromURLAsyncEnd));
        return true;
    }
    // With no thumbnail address, under 10 characters of format list and no running request, the
    // owner is asked to queue one. The flag takes the owner's answer, which is true only when the
    // item was newly queued.
    if (!AlreadyAddedToQueueForGetInfoFlag && ThumbnailURL.isEmpty() && FormatsList.size() < 10
        && YTDLConsoleHandle == 0 && Owner)
        AlreadyAddedToQueueForGetInfoFlag = Owner->AddDFDToQueueForGetInfo(this);
    return false;
}

void TDownloadFileData::OnGetImageFromURLAsyncEnd(const QString& resultText)
{
    // Only "success" and "error787" act; any other state leaves the flags alone, so no retry
    // follows.
    const QString state = GetXMLTagValue(resultText, QStringLiteral("state"));
    if (state == QLatin1String("success")) {
        CanDrawURLImageOnMainForm = true;
        if (ID > 10 && Owner)
            Owner->OnGetThumbnailImageSuccess(this);
    } else if (state == QLatin1String("error787")) {
        ErrorsGetImageAsyncCounter += 1;
        if (ErrorsGetImageAsyncCounter < MaxImageErrorsForRetry)
            CanGetThumbnailImgAsync = true;
    }
}

QString TDownloadFileData::YtdlProgram() const
{
    return ytDlFileName.isEmpty() ? ToolProgramPath(AppDataDir, QStringLiteral("yt-dlp")) : ytDlFileName;
}
