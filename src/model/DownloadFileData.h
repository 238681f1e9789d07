#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TDownloadFileList;
class TDownloadFileData;
class TURL;
class TYTDLThread;

// The number is what the list file stores and what state texts are indexed by.
enum TDownloadStates : std::uint8_t {
    dsPause = 0,
    dsPausing = 1,
    dsDownloaded = 2,
    dsDownloading = 3,
    dsError = 4,
    dsErroring = 5,
    dsQueue = 6,
    dsConverting = 7,
};

using TOnGetFormatsSuccess = std::function<void(TDownloadFileData* _DownloadFileData)>;

// One video or audio download. List items (ID 11 and up) are owned by the download list;
// the main window keeps one more (ID 0 to 9) for the address under analysis.
class TDownloadFileData {
public:
    TDownloadFileData(int _ID, int _ListIndex, TDownloadFileList* _Owner, const QString& _AppDataDir);
    virtual ~TDownloadFileData();

    TDownloadFileData(const TDownloadFileData&) = delete;
    TDownloadFileData& operator=(const TDownloadFileData&) = delete;

    QString AppDataDir;
    QString FileNameLC;
    QString ShortFileNameLC;
    TOnGetFormatsSuccess OnGetFormatsSuccess;
    // The yt-dlp this item runs; empty for the program's, looked up at each run so that a tool
    // replaced by an update is the one the next run takes.
    QString ytDlFileName;
    QString YtdlProgram() const;
    QString ytDlOutFN;
    int LocalTimerTag = 0;
    // Set while a download worker exists; the worker frees itself after reporting.
    TYTDLThread* YTDLThread = nullptr;
    int ErrorsGetImageAsyncCounter = 0;
    bool AlreadyAddedToQueueForGetInfoFlag = false;
    std::array<std::int64_t, 10> SpeedCalcArray {};
    int SpeedCalcCurrentIndex = 0;
    TDownloadFileList* Owner = nullptr;
    int ListBoxIndex = 0;
    int ListIndex = 0;
    int ID = 0;
    QString URL;
    std::unique_ptr<TURL> URLStruct;
    QString VideoID;
    QString ImgVideoID;
    QString ThumbnailURL;
    QImage VideoBitmap; // a null image means none
    QString Title;
    QString SubtitleList;
    QString SelectedSubTitle;
    QString SubtitleFileName;
    std::int64_t Size = 0;
    std::int64_t DownloadedSize = 0;
    int DownloadedPercent = 0;
    TDownloadStates State = dsPause;
    QString FormatsList;
    double DateAdded = 0; // days since 30 December 1899
    int DownloadTime = 0;
    int YTDLConsoleHandle = 0; // non-zero while the information request runs
    QString VideoTagIDs;
    QString StoredOptionsForGetFormat;
    bool isExactAudio = false;
    int SpeedBytesSec = 0;
    int PlayedCnt = 0;
    int HaveError = 0;
    // The information request answered with one document per video: the address is a playlist
    // that the site rules did not recognise.
    bool AnswerListsVideos = false;
    bool CanGetThumbnailImgAsync = false;
    bool CanDrawURLImageOnMainForm = true;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& value);
    QString ShortFileName() const;
    void SetShortFileName(const QString& value);

    void SetURL(const QString& newURL);
    void StopDownload();

    bool InitiateGetThumbnail(bool needAsyncGetImageFlag, bool needMoveImgFromPLtoMainImgFolder, bool forceAsyncGet);
    const QImage* GetVideoBitmap(bool checkInPlaylistTempDir);
    bool GetImageFromURLAsync(bool needAnalyseCanGetThumbnailImgAsyncFlag);

    void AddSpeedSample(std::int64_t value);
    int CalcSpeed() const;
    void ResetSpeedCalc();
    QString GetDownloadFolder() const;

    void OnYTDLDownloadStop(const QString& ResInfoStr);
    void OnGetImageFromURLAsyncEnd(const QString& resultText);

    // media information request (tool/MediaInfo.cpp)
    void InitiateGetFormats(const TOnGetFormatsSuccess& _OnGetFormatsSuccess);
    bool CheckShellExecuteByTimer();
    // Ends a running information request at once, for an owner that will not read its answer.
    void KillGetFormatsRun();
    void StoreCurrentOptionsForGetFormatStr();
    bool GetStoredOptionsForGetFormat(int& _LastUserITag, int& _LastUserITagA, QString& _UserFormatID,
        QString& _UserExt, QString& _UserRes, int& _UserFps, QString& _UserHDR, QString& _UserSubtitle,
        QString& _UserCodec) const;

    // download command line (tool/DownloadCommand.cpp)
    void StartDownload();

    // progress file reader (tool/ProgressReader.cpp)
    bool UpdateDownloadFromYTDLProgressFile(bool withDeleteProgressFile);

    // A worker's end handler is wrapped with this so that it reaches nobody once the item is gone.
    std::function<void(const QString&)> GuardedHandler(void (TDownloadFileData::*handler)(const QString&));

private:
    QString FFileName;
    QString FShortFileName;
    // Lives as long as the item; workers hold only a weak reference to it.
    std::shared_ptr<TDownloadFileData*> FAliveToken;
};
