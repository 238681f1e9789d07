/*
 * Keeps the download items newest first and runs their life in the list. It adds new items or
 * reuses the one with the same address, starts downloads up to the configured limit, and sweeps
 * running downloads once a second. It also deletes items together with their files and feeds a
 * queue of media information requests. DFDDownloadingList and ListDFDForGetFormats hold raw
 * pointers into DFDList. Items removed while a worker may still report move to RetiredDFDList and
 * are freed only once YTDLThread is null and they are no longer in DFDDownloadingList. Commands
 * name items through ID lists resolved by ItemsOfIDList.
 */
#include "model/DownloadFileList.h"

#include "model/IDownloadListView.h"
#include "model/ListFileFormat.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "util/SaturatingMath.h"
#include "util/SystemHelpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

// Running requests are counted first, so running plus newly started requests stay within five per
// call.
constexpr int MaxInfoRequests = 5;

// A converting item still has its tool working, so it counts as running.
bool IsRunState(TDownloadStates state) { return state == dsDownloading || state == dsConverting; }

// A thumbnail name read from the list file must not lead out of the thumbnail folder.
bool IsPlainFileName(const QString& name)
{
    // For example, "abc.jpg" passes, while "../x", "a\b" and ".." are rejected.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

}

TDownloadFileList::TDownloadFileList(const QString& _AppDataDir, IDownloadListView* _View)
    : AppDataDir(_AppDataDir)
    , View(_View)
{
    // Until SetNewXMLListFileName names the file, the list belongs where the program keeps it, so
    // that a list that was never given a name does not land in the current folder.
    XMLFileName
        = AppDataDir.isEmpty() ? QStringLiteral("default.xml") : AppDataDir + QStringLiteral("lists/default.xml");
    ReserveXMLFileName = ReserveFileNameFor(XMLFileName);
}

TDownloadFileList::~TDownloadFileList()
{
    NeedSaveFileListFlag = false;
    // An empty name saves to XMLFileName while every item still exists.
    SaveToXMLFile(QString());
    // The pointer lists are emptied before the owning vectors free the items they point to.
    ListDFDForGetFormats.clear();
    DFDDownloadingList.clear();
    DFDList.clear();
    RetiredDFDList.clear();
}

TDownloadFileData* TDownloadFileList::Item(int index) const
{
    // Out-of-range indexes, including the -1 from GetListIndexByID, give nullptr; GetDownloadByID
    // relies on this.
    return index >= 0 && index < Count() ? DFDList[size_t(index)].get() : nullptr;
}

int TDownloadFileList::AddDownloadFile(std::unique_ptr<TDownloadFileData>& addDFD, int itagV, int itagA,
    const QString& formatId, const QString& formatIdA, bool isExactAudio, const QString& _selectedSubTitle)
{
    if (!addDFD)
        return -1;
    // Each part is an itag or, failing that, a format id, so that neither the chosen video nor
    // its audio is lost when only one of them has an itag.
    const QString videoPart = itagV > 0 ? QString::number(itagV) : formatId;
    const QString audioPart = itagA > 0 ? QString::number(itagA) : formatIdA;
    QString selector;
    if (videoPart.isEmpty())
        selector = audioPart;
    else if (!audioPart.isEmpty())
        selector = videoPart + QLatin1Char('+') + audioPart;
    else if (itagV > 0)
        selector = videoPart; // the itag itself says whether it has sound
    else
        selector = videoPart + QStringLiteral("+bestaudio");
    // The reused item and a new one alike wait at the top with the choice made now.
    auto takeChoice = [&](TDownloadFileData& item) {
        item.DownloadTime = 0;
        item.State = dsPause;
        item.isExactAudio = isExactAudio;
        item.SelectedSubTitle = _selectedSubTitle;
        if (itagV == 0 && itagA == 0)
            item.StoreCurrentOptionsForGetFormatStr();
        item.VideoTagIDs = selector;
        // The item goes to the top; the ListIndex of the other items is not renumbered here.
        item.ListIndex = 0;
    };

    // Match by exact address string; a reused item keeps its ID, DateAdded and file name.
    if (TDownloadFileData* existing = GetDownloadByURL(addDFD->URL)) {
        // A converting item's tool still runs: resetting it would free its slot while it works.
        if (IsRunState(existing->State))
            return -1;
        existing->Size = 0;
        existing->DownloadedSize = 0;
        existing->DownloadedPercent = 0;
        takeChoice(*existing);
        const auto at = std::find_if(
            DFDList.begin(), DFDList.end(), [existing](const auto& item) { return item.get() == existing; });
        // Moves the item to the front and shifts those before it down one: [A, B, C] with C found
        // gives [C, A, B].
        std::rotate(DFDList.begin(), at, at + 1);
        NeedPromptSaveFlag = true;
        return 0;
    }

    TDownloadFileData* item = addDFD.get();
    item->ID = NextID;
    // IDs grow from 11 and stop at the int maximum instead of wrapping to negative.
    NextID = NextID < std::numeric_limits<int>::max() ? NextID + 1 : NextID;
    item->Owner = this;
    item->DateAdded = DateTimeToDays(QDateTime::currentDateTime());
    takeChoice(*item);
    // After the move addDFD is null and the list owns the item.
    DFDList.insert(DFDList.begin(), std::move(addDFD));
    NeedPromptSaveFlag = true;
    return 0;
}

int TDownloadFileList::AddDownloadFile(const QString& _URL, TDownloadFileData*& outDFDObject, int itagV, int itagA,
    const QString& formatId, const QString& formatIdA, bool isExactAudio, const QString& _Title,
    const QString& _selectedSubTitle)
{
    outDFDObject = nullptr;
    // When an existing item is reused, this temporary item is freed as it goes out of scope.
    auto item = std::make_unique<TDownloadFileData>(0, 0, this, AppDataDir);
    item->SetURL(_URL);
    item->Title = _Title;
    const int position = AddDownloadFile(item, itagV, itagA, formatId, formatIdA, isExactAudio, _selectedSubTitle);
    if (position >= 0)
        outDFDObject = Item(position);
    return position;
}

TDownloadFileData* TDownloadFileList::GetDownloadByID(int dID) const { return Item(GetListIndexByID(dID)); }

int TDownloadFileList::GetListIndexByID(int dID) const
{
    // Linear walk; the first match, nearest the front, wins.
    for (int i = 0; i < Count(); ++i)
        if (DFDList[size_t(i)]->ID == dID)
            return i;
    return -1;
}

TDownloadFileData* TDownloadFileList::GetDownloadByURL(const QString& _URL) const
{
    for (const auto& item : DFDList)
        if (item->URL == _URL)
            return item.get();
    return nullptr;
}

QString TDownloadFileList::GetStateIDsString(
    TDownloadStates mainState, TDownloadStates secondaryState, bool onlyFirst) const
{
    QString ids;
    for (const auto& item : DFDList) {
        if (item->State != mainState && item->State != secondaryState)
            continue;
        // Builds the ID list format with a trailing blank, e.g. "12 15 ", in list order (newest
        // first); onlyFirst keeps just the newest match.
        ids += QString::number(item->ID) + QLatin1Char(' ');
        if (onlyFirst)
            break;
    }
    return ids;
}

int TDownloadFileList::GetNumberInStates(TDownloadStates mainState, TDownloadStates secondaryState) const
{
    return int(std::count_if(DFDList.begin(), DFDList.end(),
        [&](const auto& item) { return item->State == mainState || item->State == secondaryState; }));
}

QString TDownloadFileList::DownloadsDir() const { return ProgramOptions().DownloadsDir; }

std::vector<TDownloadFileData*> TDownloadFileList::ItemsOfIDList(const QString& idList) const
{
    // "Select all" hands over every ID of a long list: look them up through one index, not one walk each.
    QHash<int, TDownloadFileData*> byID;
    byID.reserve(Count());
    // Filling from the back lets the front-most item win for a duplicate ID, the same one
    // GetListIndexByID finds.
    for (auto it = DFDList.rbegin(); it != DFDList.rend(); ++it)
        byID.insert((*it)->ID, it->get());
    std::vector<TDownloadFileData*> items;
    // Repeats are dropped: "12 12 15" gives two items, in the order of the ID list.
    QSet<TDownloadFileData*> seen;
    const QStringList ids = idList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& idText : ids) {
        bool ok = false;
        const int id = idText.toInt(&ok);
        TDownloadFileData* item = ok ? byID.value(id) : nullptr;
        if (item && !seen.contains(item)) {
            seen.insert(item);
            items.push_back(item);
        }
    }
    return items;
}

void TDownloadFileList::RedrawItem(TDownloadFileData* item)
{
    // ListBoxIndex -1 marks an item without a row, as set on deletion.
    if (View && item->ListBoxIndex >= 0)
        View->UpdateItemWithData(item->ListBoxIndex, item, true);
}

bool TDownloadFileList::StartDownloads(const QString& selectedIDStr)
{
    bool changed = false;
    for (TDownloadFileData* item : ItemsOfIDList(selectedIDStr)) {
        // Only paused or failed items are queued; other states are left alone.
        if (item->State == dsPause || item->State == dsError) {
            item->State = dsQueue;
            changed = true;
        }
    }
    if (changed) {
        NeedPromptSaveFlag = true;
        // Queued items start at once if slots are free.
        CheckListForStartDownload(false);
    }
    return changed;
}

bool TDownloadFileList::StopDownloads(const QString& selectedIDStr, bool onCloseApp)
{
    // On close, the list is saved while items still show their running states, then
    // CanSaveFileListFlag is cleared.
    if (onCloseApp && !selectedIDStr.trimmed().isEmpty()) {
        SaveToXMLFile(QString());
        CanSaveFileListFlag = false;
    }
    bool stopped = false;
    for (TDownloadFileData* item : ItemsOfIDList(selectedIDStr)) {
        // Converting items are not stopped here, unlike in DeleteDownloadSelected.
        if (item->State == dsDownloading || item->State == dsQueue) {
            item->StopDownload();
            stopped = true;
        }
    }
    if (stopped)
        NeedPromptSaveFlag = true;
    // On close, no new download is started in the slots just freed.
    if (stopped && !onCloseApp)
        CheckListForStartDownload(false);
    return stopped;
}

void TDownloadFileList::CheckListForStartDownload(bool isFirstStart)
{
    // The options window offers 1 to 10; a stored 0 or less would otherwise never start anything.
    const int limit = std::max(1, ProgramOptions().MaxNumberSimultaneouslyDownloads);
    const int count = Count();
    // Walks from the front, so the newest queued items start first.
    for (int i = 0; i < count && i < Count(); ++i) {
        TDownloadFileData* item = DFDList[size_t(i)].get();
        // Queued items start while fewer than the limit run; on the first start, items left in the
        // downloading state are restarted as well.
        const bool wanted = (DFDDownloadingList.size() < limit && item->State == dsQueue)
            || (isFirstStart && item->State == dsDownloading);
        if (wanted && !DFDDownloadingList.contains(item)) {
            item->StartDownload();
            // Only an item that reached dsDownloading is tracked; a failed start is redrawn but
            // not counted, and the walk goes on.
            if (item->State == dsDownloading)
                DFDDownloadingList.append(item);
            RedrawItem(item);
        }
        if (DFDDownloadingList.size() >= limit)
            break;
    }
}

void TDownloadFileList::DownloadingProgressCheck()
{
    TotalDownloadingSize = 0;
    TotalDownloadingDownloadedSize = 0;
    // The index advances only when the item stays; after a removal the same index holds the next
    // item.
    for (int i = 0; i < DFDDownloadingList.size();) {
        TDownloadFileData* item = DFDDownloadingList[i];
        if (!IsRunState(item->State)) {
            // finished, paused by the user or failed: the file must say so soon
            NeedPromptSaveFlag = true;
            RedrawItem(item);
            DFDDownloadingList.removeAt(i);
            // Fills the freed slot at once; a newly started item is appended and checked later in
            // this same pass.
            CheckListForStartDownload(false);
            if (View)
                View->UpdateStatusBar();
            continue;
        }
        if (item->UpdateDownloadFromYTDLProgressFile(false))
            RedrawItem(item);
        // Converting items stay tracked but add nothing to the totals.
        if (item->State == dsDownloading) {
            TotalDownloadingSize = SaturatingAdd(TotalDownloadingSize, item->Size);
            TotalDownloadingDownloadedSize = SaturatingAdd(TotalDownloadingDownloadedSize, item->DownloadedSize);
        }
        ++i;
    }
    // Frees retired items whose worker has reported and which were just dropped from tracking.
    FreeRetiredItems();
}

int TDownloadFileList::GetDownloadSpeed() const
{
    qint64 speed = 0;
    for (const TDownloadFileData* item : DFDDownloadingList)
        speed += item->SpeedBytesSec;
    // Summed as 64-bit so that many int speeds cannot overflow, then clamped to the int maximum.
    return int(std::min<qint64>(speed, std::numeric_limits<int>::max()));
}

bool TDownloadFileList::CheckListForDownloadedAndNoFile()
{
    bool changed = false;
    for (const auto& item : DFDList) {
        // A downloaded item whose file is gone goes back to paused with its sizes zeroed; the
        // return tells the caller whether anything changed.
        if (item->State == dsDownloaded && !QFileInfo::exists(item->FileName())) {
            item->State = dsPause;
            item->Size = 0;
            item->DownloadedSize = 0;
            changed = true;
        }
    }
    return changed;
}

bool TDownloadFileList::DeleteDownloadSelected(
    const QString& selectedStr, bool ifCompletedOnly, bool needDeleteWithDownloadedFiles)
{
    if (selectedStr.trimmed().isEmpty())
        return false;
    bool deleted = false;
    QSet<TDownloadFileData*> leaving;
    for (TDownloadFileData* item : ItemsOfIDList(selectedStr)) {
        if (ifCompletedOnly && item->State != dsDownloaded)
            continue;
        // The stop is requested before any file is touched.
        if (item->State == dsDownloading || item->State == dsQueue || item->State == dsConverting)
            item->StopDownload();

        const QString fileName = item->FileName();
        bool ok = true;
        if (needDeleteWithDownloadedFiles && !fileName.isEmpty()) {
            // the user's files go to the desktop's trash, from where a slip of the hand can be undone;
            // something other than a file under the download's name is not ours to take
            if (QFileInfo::exists(fileName))
                ok = QFileInfo(fileName).isFile() && MoveToRecycleBin(fileName);
            if (ok && !item->SubtitleFileName.isEmpty() && QFileInfo(item->SubtitleFileName).isFile())
                MoveToRecycleBin(item->SubtitleFileName);
            const QString partName = fileName + QStringLiteral(".part");
            if (QFileInfo::exists(partName) && !QFile::remove(partName)) {
                // the tool we just asked to stop may still hold it
                QThread::msleep(1000);
                ok = QFile::remove(partName) && ok;
            }
        }
        if (!ok) {
            if (View)
                View->ShowCantDeleteFiles();
            continue;
        }
        if (ProgramOptions().UseHostNameAsSubfolder && !fileName.isEmpty())
            DeleteFolder(QFileInfo(fileName).absolutePath(), true, false);
        if (IsPlainFileName(item->ImgVideoID)) {
            const QString thumbnail = AppDataDir + QStringLiteral("img/") + item->ImgVideoID;
            if (QFileInfo::exists(thumbnail))
                QFile::remove(thumbnail);
        }
        RemoveFromInfoQueue(item);
        // -1 makes RedrawItem and the success handlers skip the item from now on.
        item->ListBoxIndex = -1;
        item->ListIndex = -1;
        leaving.insert(item);
        deleted = true;
    }
    if (!leaving.isEmpty()) {
        NeedPromptSaveFlag = true;
        // Taken out of the list but kept until their worker has reported (it calls back into them).
        auto firstLeaving = std::stable_partition(
            DFDList.begin(), DFDList.end(), [&](const auto& item) { return !leaving.contains(item.get()); });
        std::move(firstLeaving, DFDList.end(), std::back_inserter(RetiredDFDList));
        DFDList.erase(firstLeaving, DFDList.end());
    }
    if (View)
        View->UpdateAllListBox();
    // Refills slots freed by stopped items; FreeRetiredItems then frees retired items that have no
    // worker at once.
    CheckListForStartDownload(false);
    FreeRetiredItems();
    return deleted;
}

void TDownloadFileList::FreeRetiredItems()
{
    // An item survives while either its worker pointer is set or DownloadingProgressCheck has not
    // yet dropped it from tracking.
    std::erase_if(RetiredDFDList,
        [this](const auto& item) { return item->YTDLThread == nullptr && !DFDDownloadingList.contains(item.get()); });
}

void TDownloadFileList::RemoveFromInfoQueue(TDownloadFileData* item) { ListDFDForGetFormats.removeAll(item); }

bool TDownloadFileList::AddDFDToQueueForGetInfo(TDownloadFileData* _childDFD)
{
    // A duplicate is refused and false returned, so the caller's flag stays false.
    if (!_childDFD || ListDFDForGetFormats.contains(_childDFD))
        return false;
    // Prepended, so the newest request is served first.
    ListDFDForGetFormats.prepend(_childDFD);
    return true;
}

void TDownloadFileList::CheckQueueForGetDFDInfo(TDownloadFileData* completedDFD)
{
    if (ListDFDForGetFormats.isEmpty())
        return;
    if (completedDFD) {
        // its handler redraws the row once the thumbnail is asked for
        RemoveFromInfoQueue(completedDFD);
        return;
    }
    // A poll or a start may end a request at once, and its handler takes the item out of the
    // queue: walk copies and skip what has left.
    int count = 0;
    const QList<TDownloadFileData*> running = ListDFDForGetFormats;
    for (TDownloadFileData* item : running) {
        // Each running request is polled and counted; when five or more already run, none is
        // started.
        if (item->YTDLConsoleHandle != 0 && ListDFDForGetFormats.contains(item)) {
            item->CheckShellExecuteByTimer();
            ++count;
        }
    }
    const QList<TDownloadFileData*> waiting = ListDFDForGetFormats;
    for (TDownloadFileData* item : waiting) {
        if (count >= MaxInfoRequests)
            break;
        if (item->YTDLConsoleHandle == 0 && ListDFDForGetFormats.contains(item)) {
            item->InitiateGetFormats([this](TDownloadFileData* done) { OnGetThumbnailURLAndFormatsSuccess(done); });
            ++count;
        }
    }
}

void TDownloadFileList::OnGetThumbnailURLAndFormatsSuccess(TDownloadFileData* _DownloadFileData)
{
    if (!_DownloadFileData)
        return;
    CheckQueueForGetDFDInfo(_DownloadFileData);
    // Forces the thumbnail fetch now that the information request has filled ThumbnailURL.
    _DownloadFileData->InitiateGetThumbnail(true, false, true);
    if (View && _DownloadFileData->ListBoxIndex >= 0)
        View->UpdateLBItem(_DownloadFileData->ListBoxIndex);
}

void TDownloadFileList::OnGetThumbnailImageSuccess(TDownloadFileData* _DownloadFileData)
{
    if (View && _DownloadFileData && _DownloadFileData->ListBoxIndex >= 0)
        View->UpdateLBItem(_DownloadFileData->ListBoxIndex);
}

QString TDownloadFileList::DelAllByUser() const
{
    TWorkRegistry* store = ProgramOptions().MyReg;
    // Without a registry store the result is an empty string.
    return store ? store->ReadStringPar(QStringLiteral("del_all_by_user")) : QString();
}
