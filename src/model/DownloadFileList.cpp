#include "model/DownloadFileList.h"

#include "model/IDownloadListView.h"

TDownloadFileList::TDownloadFileList(const QString& _AppDataDir, IDownloadListView* _View)
    : AppDataDir(_AppDataDir)
    , XMLFileName(QStringLiteral("default.xml"))
    , View(_View)
{
}

TDownloadFileList::~TDownloadFileList() = default;

TDownloadFileData* TDownloadFileList::Item(int index) const
{
    return index >= 0 && index < Count() ? DFDList[size_t(index)].get() : nullptr;
}

int TDownloadFileList::AddDownloadFile(
    std::unique_ptr<TDownloadFileData>&, int, int, const QString&, const QString&, bool, const QString&)
{
    return -1;
}

int TDownloadFileList::AddDownloadFile(const QString&, TDownloadFileData*& outDFDObject, int, int, const QString&,
    const QString&, bool, const QString&, const QString&)
{
    outDFDObject = nullptr;
    return -1;
}

TDownloadFileData* TDownloadFileList::GetDownloadByID(int) const { return nullptr; }
int TDownloadFileList::GetListIndexByID(int) const { return -1; }
TDownloadFileData* TDownloadFileList::GetDownloadByURL(const QString&) const { return nullptr; }
QString TDownloadFileList::GetStateIDsString(TDownloadStates, TDownloadStates, bool) const { return {}; }
int TDownloadFileList::GetNumberInStates(TDownloadStates, TDownloadStates) const { return 0; }
QString TDownloadFileList::DownloadsDir() const { return {}; }
bool TDownloadFileList::StartDownloads(const QString&) { return false; }
bool TDownloadFileList::StopDownloads(const QString&, bool) { return false; }
void TDownloadFileList::CheckListForStartDownload(bool) { }
void TDownloadFileList::DownloadingProgressCheck() { }
int TDownloadFileList::GetDownloadSpeed() const { return 0; }
bool TDownloadFileList::CheckListForDownloadedAndNoFile() { return false; }
bool TDownloadFileList::DeleteDownloadSelected(const QString&, bool, bool) { return false; }
bool TDownloadFileList::AddDFDToQueueForGetInfo(TDownloadFileData*) { return false; }
void TDownloadFileList::CheckQueueForGetDFDInfo(TDownloadFileData*) { }
void TDownloadFileList::OnGetThumbnailURLAndFormatsSuccess(TDownloadFileData*) { }
void TDownloadFileList::OnGetThumbnailImageSuccess(TDownloadFileData*) { }
bool TDownloadFileList::CheckForSaveToXMLFile() { return false; }
bool TDownloadFileList::SaveToXMLFile(const QString&) { return false; }
void TDownloadFileList::SetNewXMLListFileName(const QString&) { }
bool TDownloadFileList::LoadFromXMLFile(const QString&) { return false; }
void TDownloadFileList::TryCopyDownloadListToReserve(bool) { }
