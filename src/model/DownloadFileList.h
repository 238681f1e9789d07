#pragma once

#include "model/DownloadFileData.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class IDownloadListView;

// Every download item, newest at position 0, with the scheduler that runs a limited number of
// downloads at once, the queue of items whose media information is still to be fetched, and the
// list file. Lives on the UI thread and is driven from the main window's 500 ms timer (every tick
// CheckQueueForGetDFDInfo(nullptr) and CheckForPromptSave, every second DownloadingProgressCheck,
// every 15 s CheckForSaveToXMLFile) and its commands. Rows are positions: Count() and Item() feed a list
// model, and the view is told through IDownloadListView which rows to redraw.
//
// ID lists name items by ID: decimal IDs each followed by one blank ("12 15 "). Readers accept
// any run of blanks and skip IDs that are not numbers or not in the list.
class TDownloadFileList {
public:
    explicit TDownloadFileList(const QString& _AppDataDir, IDownloadListView* _View = nullptr);
    virtual ~TDownloadFileList();

    TDownloadFileList(const TDownloadFileList&) = delete;
    TDownloadFileList& operator=(const TDownloadFileList&) = delete;

    // The window that shows the list; nullptr for none (nothing is redrawn, no question is asked).
    // Set it before SetNewXMLListFileName, which may ask whether to restore the reserve copy.
    void SetView(IDownloadListView* _View) { View = _View; }

    QString AppDataDir;
    int NextID = 11;
    bool NeedSaveFileListFlag = false;
    bool CanSaveFileListFlag = true;
    int PrevDFDListItemsCnt = 0;
    QString XMLFileName;
    QString ReserveXMLFileName;
    qint64 TotalDownloadingSize = 0;
    qint64 TotalDownloadingDownloadedSize = 0;

    // Items by position, for the list view.
    int Count() const { return int(DFDList.size()); }
    TDownloadFileData* Item(int index) const;
    // Items started by the scheduler and not yet seen to end.
    const QList<TDownloadFileData*>& DownloadingList() const { return DFDDownloadingList; }
    // Items waiting for their media information, front first.
    const QList<TDownloadFileData*>& GetInfoQueue() const { return ListDFDForGetFormats; }

    // Adds an item the caller has built, or reuses the item that already has its address.
    // Returns the item's position (0), or -1 when that address is downloading right now.
    // The list takes addDFD (leaving it null) only when it joins the list as a new item.
    int AddDownloadFile(std::unique_ptr<TDownloadFileData>& addDFD, int itagV, int itagA, const QString& formatId,
        const QString& formatIdA, bool isExactAudio, const QString& _selectedSubTitle);
    // Adds an address; outDFDObject is the item that now stands for it, or null on -1.
    int AddDownloadFile(const QString& _URL, TDownloadFileData*& outDFDObject, int itagV, int itagA,
        const QString& formatId, const QString& formatIdA, bool isExactAudio, const QString& _Title,
        const QString& _selectedSubTitle);

    TDownloadFileData* GetDownloadByID(int dID) const;
    int GetListIndexByID(int dID) const;
    TDownloadFileData* GetDownloadByURL(const QString& _URL) const;
    QString GetStateIDsString(TDownloadStates mainState, TDownloadStates secondaryState, bool onlyFirst) const;
    int GetNumberInStates(TDownloadStates mainState, TDownloadStates secondaryState) const;
    QString DownloadsDir() const;

    bool StartDownloads(const QString& selectedIDStr);
    bool StopDownloads(const QString& selectedIDStr, bool onCloseApp);
    void CheckListForStartDownload(bool isFirstStart);
    // Once a second: reads the progress of every running item, retires ended ones and starts
    // waiting ones in their place.
    void DownloadingProgressCheck();
    int GetDownloadSpeed() const;
    bool CheckListForDownloadedAndNoFile();
    bool DeleteDownloadSelected(const QString& selectedStr, bool ifCompletedOnly, bool needDeleteWithDownloadedFiles);

    bool AddDFDToQueueForGetInfo(TDownloadFileData* _childDFD);
    void CheckQueueForGetDFDInfo(TDownloadFileData* completedDFD);
    void OnGetThumbnailURLAndFormatsSuccess(TDownloadFileData* _DownloadFileData);
    void OnGetThumbnailImageSuccess(TDownloadFileData* _DownloadFileData);

    void EnableSaveToXMLFileFlag() { NeedSaveFileListFlag = true; }
    bool CheckForSaveToXMLFile();
    // Called on every 500 ms tick besides the periodic CheckForSaveToXMLFile: saves when the user
    // changed the list (added, deleted, started or stopped items, or a download ended) and a second
    // has gone since the last save, so that a crash loses nothing the user did while a quick run
    // of changes still saves at most once a second. Returns whether it saved.
    bool CheckForPromptSave();
    // An empty name saves to XMLFileName; another name becomes the new XMLFileName.
    bool SaveToXMLFile(const QString& FileName = QString());
    void SetNewXMLListFileName(const QString& FileName);
    // False when the file exists but cannot be read.
    bool LoadFromXMLFile(const QString& fileName);
    void TryCopyDownloadListToReserve(bool isFirstTry);
    // Replaces the items by those of a list file's bytes (no reserve check, no restart).
    void LoadFromXMLBytes(const QByteArray& bytes);

private:
    std::vector<TDownloadFileData*> ItemsOfIDList(const QString& idList) const;
    void RedrawItem(TDownloadFileData* item);
    void RemoveFromInfoQueue(TDownloadFileData* item);
    void ClearItems();
    void FreeRetiredItems();
    bool ReserveRestoreWanted(const QString& fileName);
    QString DelAllByUser() const;

    IDownloadListView* View = nullptr;
    // A user's change waits for CheckForPromptSave.
    bool NeedPromptSaveFlag = false;
    // Restarted by every attempt to save; invalid until the first.
    QElapsedTimer LastSaveTimer;
    std::vector<std::unique_ptr<TDownloadFileData>> DFDList;
    QList<TDownloadFileData*> DFDDownloadingList;
    QList<TDownloadFileData*> ListDFDForGetFormats;
    // Items taken out of the list whose download worker has not reported yet; freed once it has.
    std::vector<std::unique_ptr<TDownloadFileData>> RetiredDFDList;
};
