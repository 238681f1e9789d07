#include "model/DownloadFileList.h"
#include "model/IDownloadListView.h"
#include "model/ListFileFormat.h"
#include "util/AtomicFile.h"
#include "util/SystemHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

constexpr qint64 MinReserveSizeForRestore = 20000;
constexpr qint64 MaxListSizeForRestore = 2000;
constexpr int SmallListItemCount = 5;
constexpr qint64 PromptSaveIntervalMs = 1000;

bool ReadWholeFile(const QString& fileName, QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

}

bool TDownloadFileList::CheckForSaveToXMLFile() { return NeedSaveFileListFlag && SaveToXMLFile(QString()); }

bool TDownloadFileList::CheckForPromptSave()
{
    if (!NeedPromptSaveFlag || !CanSaveFileListFlag)
        return false;
    if (LastSaveTimer.isValid() && LastSaveTimer.elapsed() < PromptSaveIntervalMs)
        return false;
    return SaveToXMLFile(QString());
}

bool TDownloadFileList::SaveToXMLFile(const QString& FileName)
{
    if (!CanSaveFileListFlag)
        return false;
    // A save that fails counts too: a full disk must not be tried on every tick with the whole list.
    LastSaveTimer.start();
    if (!FileName.isEmpty())
        XMLFileName = FileName;

    const QChar timeSeparator = LocaleTimeSeparator();
    QString text;
    // an item takes up to about a thousand characters; growing the text as it is built would copy it
    // again and again
    text.reserve(qsizetype(Count()) * 1024 + 256);
    AppendListFileHeader(text, NextID);
    for (int i = 0; i < Count(); ++i) {
        TDownloadFileData* item = DFDList[size_t(i)].get();
        item->ListIndex = i;
        // An item that could not be read back is left out rather than keeping the whole list unsaved.
        AppendListFileItem(text, *item, timeSeparator);
    }
    AppendListFileFooter(text);

    const QFileInfo fileInfo(XMLFileName);
    const QStorageInfo storage(fileInfo.absolutePath());
    // Too little room: report failure so that the next timer check tries again.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < 10 * qint64(text.size()))
        return false;
    if (WriteFileAtomically(XMLFileName, EncodeListFileText(text))) {
        // The file now holds every change, the user's and the rest.
        NeedPromptSaveFlag = false;
        NeedSaveFileListFlag = false;
        return true;
    }
    const QDir folder = fileInfo.absoluteDir();
    if (!folder.exists())
        QDir().mkpath(folder.absolutePath());
    return false;
}

void TDownloadFileList::SetNewXMLListFileName(const QString& FileName)
{
    XMLFileName = FileName;
    ReserveXMLFileName = ReserveFileNameFor(FileName);
    LoadFromXMLFile(FileName);
}

void TDownloadFileList::ClearItems()
{
    ListDFDForGetFormats.clear();
    DFDDownloadingList.clear();
    for (auto& item : DFDList) {
        if (item->YTDLThread) {
            item->StopDownload();
            item->ListBoxIndex = -1;
            item->ListIndex = -1;
            RetiredDFDList.push_back(std::move(item));
        }
    }
    DFDList.clear();
    FreeRetiredItems();
}

bool TDownloadFileList::ReserveRestoreWanted(const QString& fileName)
{
    if (!View || ReserveXMLFileName.isEmpty())
        return false;
    const qint64 reserveSize = GetFileSize64(ReserveXMLFileName);
    const qint64 listSize = GetFileSize64(fileName);
    if (reserveSize <= MinReserveSizeForRestore || listSize < 0 || listSize >= MaxListSizeForRestore
        || !DelAllByUser().isEmpty())
        return false;
    if (View->AskRestoreListFromReserve())
        return true;
    MoveToRecycleBin(ReserveXMLFileName);
    return false;
}

bool TDownloadFileList::LoadFromXMLFile(const QString& fileName)
{
    ClearItems();
    NextID = 11;
    bool readable = true;
    if (QFileInfo::exists(fileName)) {
        QByteArray bytes;
        readable = (ReserveRestoreWanted(fileName) && ReadWholeFile(ReserveXMLFileName, bytes))
            || ReadWholeFile(fileName, bytes);
        if (readable)
            LoadFromXMLBytes(bytes);
        else
            // the next save would put an empty list in place of one we could not read
            CanSaveFileListFlag = false;
    }
    CheckListForStartDownload(true);
    PrevDFDListItemsCnt = Count();
    return readable;
}

void TDownloadFileList::LoadFromXMLBytes(const QByteArray& bytes)
{
    ClearItems();
    qint64 highestID = 0;
    const int fileNextID = ReadListFileText(DecodeListFileBytes(bytes), [&](QStringView body) {
        auto item = std::make_unique<TDownloadFileData>(0, Count(), this, AppDataDir);
        if (!ReadListFileItem(body, *item))
            return;
        highestID = std::max<qint64>(highestID, item->ID);
        DFDList.push_back(std::move(item));
    });
    // A broken or stale counter must not hand out an ID that an item already has.
    NextID = int(std::clamp<qint64>(std::max<qint64>(fileNextID, highestID + 1), 11, std::numeric_limits<int>::max()));
}

void TDownloadFileList::TryCopyDownloadListToReserve(bool isFirstTry)
{
    if (!isFirstTry) {
        if (Count() == PrevDFDListItemsCnt)
            return;
        if (Count() <= SmallListItemCount && DelAllByUser().isEmpty())
            return;
    }
    PrevDFDListItemsCnt = Count();
    // The reserve is made once and renewed only after it has gone (a declined restore trashes it).
    if (QFileInfo::exists(ReserveXMLFileName))
        return;
    QFile list(XMLFileName);
    if (list.open(QIODevice::ReadOnly))
        WriteFileAtomically(ReserveXMLFileName, list.readAll());
}
