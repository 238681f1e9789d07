#pragma once

class TDownloadFileData;

// What the download list needs of the window that shows it. The list holds no widget; the main
// window implements this and tests fake it. Row indexes are the items' ListBoxIndex; a negative
// index names no row.
class IDownloadListView {
public:
    virtual ~IDownloadListView() = default;

    // Refreshes one row from the item (and the status bar when asked).
    virtual void UpdateItemWithData(int ItemIndex, TDownloadFileData* tmpData, bool doStatusBarUpdate) = 0;
    // Refreshes one row from the item it already shows.
    virtual void UpdateLBItem(int ItemIndex) = 0;
    // Rebuilds every row after items were added, removed or moved.
    virtual void UpdateAllListBox() = 0;
    virtual void UpdateStatusBar() = 0;
    // Tells the user, in a plain message box, "Can't delete file(s)".
    virtual void ShowCantDeleteFiles() = 0;
    // Asks (Yes/No) whether to restore the download list from its reserve copy; true for Yes.
    virtual bool AskRestoreListFromReserve() = 0;
};
