/*
 * Runs the download list view: it keeps the list model in step with DownloadFileList, carries the
 * user's selection through rebuilds, and enables actions from the current item. Item commands pass
 * space-separated ID strings from GetSelectedIDs to DownloadFileList. When the list reports a
 * change, UpdateAllListBox checks for missing files, rebuilds the model, restores the selection,
 * reapplies the search and refreshes the status bar. Search state is shared between PressF3,
 * RebuildKeepingSelection and the search walk: SearchString, pressF3flag, FocusOnNextFoundItem,
 * SearchResCount and SearchResSelectedIndex. GetSelectedIDs also stores the first selected row in
 * StartSelectionListBoxIndex, and DeleteSelected uses it after the rebuild.
 */
#include "shell/MainF.h"

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "platform/FileManager.h"
#include "settings/RegWork.h"
#include "shell/DownloadListDelegate.h"
#include "shell/DownloadListModel.h"
#include "shell/ListActionRules.h"
#include "shell/SearchWalk.h"
#include "util/AtomicFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>

namespace {

// A single command opens at most 20 addresses, however many rows are selected.
constexpr int MaxAddressesOpenedInBrowser = 20;
// When a user delete leaves this many items or fewer, the remaining count is written to the
// settings.
constexpr int FewRowsLeft = 5;

void OpenThroughDesktop(const QString& fileName) { QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); }

// The commands act on the current row, but assistive technology selects rows without moving it:
// a current row outside the selection moves to the first selected row.
void KeepCurrentRowInSelection(QItemSelectionModel& selection)
{
    // Nothing to do without a selection, or when the current row is already selected; an invalid
    // current index counts as unselected and is moved.
    if (!selection.hasSelection() || selection.isSelected(selection.currentIndex()))
        return;
    const QModelIndexList selected = selection.selectedIndexes();
    // The smallest index is the lowest selected row. NoUpdate moves the current row without
    // changing the selection.
    selection.setCurrentIndex(*std::min_element(selected.begin(), selected.end()), QItemSelectionModel::NoUpdate);
}

}

// Refreshes one row and marks the list for saving. A negative index or null data skips the
// refresh, but the save flag is still set. Group actions are flagged only when RefreshRow reports
// a change.
void TMainForm::UpdateItemWithData(int ItemIndex, TDownloadFileData* tmpData, bool doStatusBarUpdate)
{
    if (ItemIndex >= 0 && tmpData && ListBoxModel->RefreshRow(ItemIndex))
        NeedUpdateGroupActions = true;
    if (DownloadFileList)
        DownloadFileList->EnableSaveToXMLFileFlag();
    if (doStatusBarUpdate)
        UpdateStatusBar();
}

void TMainForm::UpdateLBItem(int ItemIndex)
{
    if (!DownloadFileList)
        return;
    if (TDownloadFileData* item = DownloadFileList->Item(ItemIndex))
        UpdateItemWithData(ItemIndex, item, true);
}

// Runs the check for downloaded items whose files are gone, and resets the seconds counter so the
// next periodic check starts from zero. It then rebuilds the rows and marks group actions, saving
// and the status bar for refresh.
void TMainForm::UpdateAllListBox()
{
    if (DownloadFileList) {
        DownloadFileList->CheckListForDownloadedAndNoFile();
        CheckListForDownloadedAndNoFileSecCounter = 0;
    }
    RebuildKeepingSelection();
    NeedUpdateGroupActions = true;
    if (DownloadFileList)
        DownloadFileList->EnableSaveToXMLFileFlag();
    UpdateStatusBar();
}

// Rows are positions in the list: when items move (a new one on top, one deleted), the user's
// selection and current row follow their items rather than the positions.
void TMainForm::RebuildKeepingSelection()
{
    // Selected items and the current item are taken as pointers before Rebuild, because afterwards
    // the row numbers belong to other items. Their new rows are read from ListBoxIndex after the
    // rebuild.
    QList<const TDownloadFileData*> selectedItems;
    for (int row : SelectedRows())
        selectedItems.append(ListBoxModel->ItemAt(row));
    const TDownloadFileData* currentItem = CurrentItem();

    ListBoxModel->Rebuild();

    // Returns -1 for a null item or one whose index falls outside the rebuilt rows, that is, an
    // item no longer listed.
    auto rowOf = [this](const TDownloadFileData* item) {
        return item && item->ListBoxIndex >= 0 && item->ListBoxIndex < ListBoxModel->rowCount() ? item->ListBoxIndex
                                                                                                : -1;
    };
    QList<int> rows;
    for (const TDownloadFileData* item : selectedItems)
        if (rowOf(item) >= 0)
            rows.append(rowOf(item));
    // Sorted rows collapse into ranges, for example 2, 3, 4, 7 → [2–4] and [7–7].
    std::sort(rows.begin(), rows.end());
    // one range per run of rows: a "Select all" over thousands of rows stays one range
    QItemSelection selection;
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.select(ListBoxModel->index(rows[first]), ListBoxModel->index(rows[last]));
        first = last + 1;
    }
    QItemSelectionModel* selectionModel = ListBox->selectionModel();
    // The current row is placed first, with NoUpdate. ClearAndSelect then replaces whatever
    // selection the rebuild left with the restored one.
    if (rowOf(currentItem) >= 0)
        selectionModel->setCurrentIndex(ListBoxModel->index(rowOf(currentItem)), QItemSelectionModel::NoUpdate);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);

    // The walk counts the rows whose SearchMatchRole is true, and its updated flags and counters
    // are copied back into the form. A row it returns becomes the only selected row, replacing the
    // restored selection.
    if (!SearchString.isEmpty()) {
        TSearchWalk walk { pressF3flag, FocusOnNextFoundItem, 0, 0 };
        const int newCurrent = WalkSearchMatches(
            walk, ListBoxModel->rowCount(),
            [this](int row) {
                return ListBoxModel->data(ListBoxModel->index(row), TDownloadListModel::SearchMatchRole).toBool();
            },
            [selectionModel, this](int row) { return selectionModel->isSelected(ListBoxModel->index(row)); });
        pressF3flag = walk.pressF3flag;
        FocusOnNextFoundItem = walk.FocusOnNextFoundItem;
        SearchResCount = walk.SearchResCount;
        SearchResSelectedIndex = walk.SearchResSelectedIndex;
        if (newCurrent >= 0)
            SelectOnlyRow(newCurrent);
    } else {
        SearchResCount = 0;
        SearchResSelectedIndex = 0;
    }
}

// Ascending row numbers; the view has one column, so each selected row appears once.
QList<int> TMainForm::SelectedRows() const
{
    QList<int> rows;
    const QModelIndexList indexes = ListBox->selectionModel()->selectedIndexes();
    rows.reserve(indexes.size());
    for (const QModelIndex& index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TMainForm::CurrentRow() const
{
    const QModelIndex current = ListBox->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

TDownloadFileData* TMainForm::CurrentItem() const { return ListBoxModel->ItemAt(CurrentRow()); }

void TMainForm::SelectOnlyRow(int row)
{
    const QModelIndex index = ListBoxModel->index(row);
    ListBox->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ListBox->scrollTo(index);
}

// Returns the IDs of the selected rows, each followed by a space, for example IDs 5 and 9 → "5 9
// ". StartSelectionListBoxIndex is set to the first selected row, or -1, before the empty result
// that a missing current row produces.
QString TMainForm::GetSelectedIDs()
{
    const QList<int> rows = SelectedRows();
    StartSelectionListBoxIndex = rows.isEmpty() ? -1 : rows.first();
    if (CurrentRow() < 0)
        return QString();
    QString ids;
    for (int row : rows) {
        if (const TDownloadFileData* item = ListBoxModel->ItemAt(row))
            ids += QString::number(item->ID) + QLatin1Char(' ');
    }
    return ids;
}

// Collects only selected items whose file exists as a regular file, and sets count to how many.
// With markPlayed, each such item's play count rises by one. Names are joined with CRLF.
QString TMainForm::GetSelectedFiles(int& count, bool markPlayed)
{
    QStringList files;
    for (int row : SelectedRows()) {
        TDownloadFileData* item = ListBoxModel->ItemAt(row);
        if (!item || item->FileName().isEmpty() || !QFileInfo(item->FileName()).isFile())
            continue;
        files.append(item->FileName());
        if (markPlayed)
            ++item->PlayedCnt;
    }
    count = int(files.size());
    return files.join(QStringLiteral("\r\n")).trimmed();
}

QString TMainForm::GetSelectedURLs() const
{
    QStringList addresses;
    for (int row : SelectedRows()) {
        const TDownloadFileData* item = ListBoxModel->ItemAt(row);
        if (item && !item->URL.isEmpty())
            addresses.append(item->URL);
    }
    return addresses.join(QStringLiteral("\r\n")).trimmed();
}

// The current row is first pulled into the selection, then each item action is enabled from that
// row's item alone. Copy also stays enabled while the address field has focus, because the copy
// command then copies its text. Select all is always enabled.
void TMainForm::UpdateItemActions()
{
    KeepCurrentRowInSelection(*ListBox->selectionModel());
    const TItemActionsEnabled enabled = ItemActionsFor(CurrentItem());
    StartAction->setEnabled(enabled.Start);
    StopAction->setEnabled(enabled.Stop);
    PlayAction->setEnabled(enabled.Play);
    OpenFolderAction->setEnabled(enabled.OpenFolder);
    DeleteAction->setEnabled(enabled.Delete);
    DeleteWithFileAction->setEnabled(enabled.DeleteWithFile);
    CopyURLAction->setEnabled(enabled.CopyURL || URLEdit->hasFocus());
    OpenInBrowserAction->setEnabled(enabled.OpenInBrowser);
    SelectAllAction->setEnabled(true);
}

// Startable counts paused or failed items; pausable counts downloading or queued ones. Each count
// is put into its caption. Without a list, both are 0 and both actions are disabled.
void TMainForm::UpdateGroupActions()
{
    const int startable = DownloadFileList ? DownloadFileList->GetNumberInStates(dsPause, dsError) : 0;
    const int pausable = DownloadFileList ? DownloadFileList->GetNumberInStates(dsDownloading, dsQueue) : 0;
    StartAllAction->setEnabled(startable > 0);
    StartAllAction->setText(GroupActionCaption(LNG_START_ALL_MENU, startable));
    PauseAllAction->setEnabled(pausable > 0);
    PauseAllAction->setText(GroupActionCaption(LNG_PAUSE_ALL_MENU, pausable));
}

void TMainForm::ListBoxChange()
{
    const TDownloadFileData* item = CurrentItem();
    const QString address = item ? item->URL : QString();
    URLStatusBarLabel->setText(address);
    // screen readers know the label by its name and read what it shows from its description
    URLStatusBarLabel->setAccessibleDescription(address);
    UpdateItemActions();
}

void TMainForm::StartActionExecute()
{
    if (DownloadFileList->StartDownloads(GetSelectedIDs()))
        UpdateAllListBox();
}

void TMainForm::StopActionExecute()
{
    if (DownloadFileList->StopDownloads(GetSelectedIDs(), false))
        UpdateAllListBox();
}

// Starts every paused or failed item and rebuilds whether or not anything changed.
void TMainForm::StartAllActionExecute()
{
    DownloadFileList->StartDownloads(DownloadFileList->GetStateIDsString(dsPause, dsError, false));
    UpdateAllListBox();
}

void TMainForm::PauseAllActionExecute()
{
    DownloadFileList->StopDownloads(DownloadFileList->GetStateIDsString(dsDownloading, dsQueue, false), false);
    UpdateAllListBox();
}

void TMainForm::PlayActionExecute()
{
    int count = 0;
    const QString files = GetSelectedFiles(count, true);
    QString taken = files;
    if (count > 1) {
        taken = AppDataDir + QStringLiteral("temp/playlist.m3u");
        QByteArray lines;
        for (const QString& file : files.split(QStringLiteral("\r\n")))
            lines += file.toUtf8() + '\n';
        WriteFileAtomically(taken, lines);
    }
    if (!taken.isEmpty() && QFileInfo(taken).isFile()) {
        OpenFile(taken);
        UpdateAllListBox();
    }
}

void TMainForm::OpenFile(const QString& fileName) { OpenThroughDesktop(fileName); }

// For each selected item: if its file exists it is shown; otherwise its .part file, if that
// exists; otherwise its folder. Several selected rows open several file manager windows.
void TMainForm::OpenFolderActionExecute()
{
    for (int row : SelectedRows()) {
        const TDownloadFileData* item = ListBoxModel->ItemAt(row);
        if (!item || item->FileName().isEmpty())
            continue;
        const QString file = item->FileName();
        if (QFileInfo::exists(file))
            OpenInExplorerSelected(file);
        else if (QFileInfo::exists(file + QStringLiteral(".part")))
            OpenInExplorerSelected(file + QStringLiteral(".part"));
        else
            OpenInExplorerSelected(QFileInfo(file).absolutePath());
    }
}

void TMainForm::OpenInExplorerSelected(const QString& path) { ShowItemInFileManager(path); }

// GetSelectedIDs records the first selected row before the delete. After the rebuild, the item now
// at that position is selected. For example, deleting rows 3–5 of 10 selects row 3, which held row
// 6. Nothing happens when the list reports no deletion.
void TMainForm::DeleteSelected(bool withFiles, bool recordDelAllByUser)
{
    const QString ids = GetSelectedIDs();
    if (!DownloadFileList->DeleteDownloadSelected(ids, false, withFiles))
        return;
    UpdateAllListBox();
    ListBox->selectionModel()->clearSelection();
    if (StartSelectionListBoxIndex >= 0 && StartSelectionListBoxIndex < ListBoxModel->rowCount())
        SelectOnlyRow(StartSelectionListBoxIndex);
    if (recordDelAllByUser && DownloadFileList->Count() <= FewRowsLeft)
        MyReg->WriteStringPar(QStringLiteral("del_all_by_user"), QString::number(DownloadFileList->Count()));
    UpdateItemActions();
}

// Focus decides the source: the selected addresses joined by CRLF, or the address field's text.
// With neither focused, the clipboard is left alone.
void TMainForm::CopyURLActionExecute()
{
    if (ListBox->hasFocus())
        QApplication::clipboard()->setText(GetSelectedURLs());
    else if (URLEdit->hasFocus())
        QApplication::clipboard()->setText(URLEdit->text());
}

void TMainForm::OpenInBrowserActionExecute()
{
    int opened = 0;
    for (int row : SelectedRows()) {
        const TDownloadFileData* item = ListBoxModel->ItemAt(row);
        if (!item || item->URL.isEmpty())
            continue;
        QDesktopServices::openUrl(QUrl(item->URL));
        if (++opened >= MaxAddressesOpenedInBrowser)
            break;
    }
}

// Acts by state. A paused or failed item is started. A downloaded item's file is opened and its
// play count raised, without a status bar update. If that file is missing, a full rebuild runs the
// missing-file check. A downloading or queued item is stopped. Other states do nothing.
void TMainForm::StartStopButtonClick(const QModelIndex& index)
{
    TDownloadFileData* item = ListBoxModel->ItemAt(index.row());
    if (!item || !DownloadFileList)
        return;
    const QString id = QString::number(item->ID) + QLatin1Char(' ');
    switch (item->State) {
    case dsPause:
    case dsError:
        if (DownloadFileList->StartDownloads(id))
            UpdateItemWithData(index.row(), item, true);
        break;
    case dsDownloaded:
        if (QFileInfo(item->FileName()).isFile()) {
            OpenFile(item->FileName());
            ++item->PlayedCnt;
            UpdateItemWithData(index.row(), item, false);
        } else {
            UpdateAllListBox();
        }
        break;
    case dsDownloading:
    case dsQueue:
        if (DownloadFileList->StopDownloads(id, false))
            UpdateAllListBox();
        break;
    default:
        break;
    }
    UpdateItemActions();
}

// Rebuilds the row's style option so the delegate can report where the row's button is drawn; the
// cursor position is mapped into the viewport to compare with it.
void TMainForm::ListBoxDblClick(const QModelIndex& index)
{
    // a quick double click on the row's button is that button's click, which has opened the file already
    QStyleOptionViewItem option;
    option.initFrom(ListBox->viewport());
    option.rect = ListBox->visualRect(index);
    if (ListBoxDelegate->ButtonRect(option, index).contains(ListBox->viewport()->mapFromGlobal(QCursor::pos())))
        return;
    const TDownloadFileData* item = ListBoxModel->ItemAt(index.row());
    if (item && item->State == dsDownloaded && QFileInfo(item->FileName()).isFile())
        OpenFile(item->FileName());
}

// A right click on an unselected row makes it the only selected row. A click on a selected row or
// on empty space keeps the selection. Actions are refreshed before the menu opens, so their
// enabled states match.
void TMainForm::ListBoxContextMenu(const QPoint& position)
{
    const QModelIndex index = ListBox->indexAt(position);
    if (index.isValid() && !ListBox->selectionModel()->isSelected(index)) {
        SelectOnlyRow(index.row());
        ListBox->setFocus();
    }
    UpdateItemActions();
    ListPopupMenu->popup(ListBox->viewport()->mapToGlobal(position));
}

// On the list: Return or Enter plays the selection when Play is enabled, and is consumed either
// way. Space without modifiers acts like the current row's button. Delete removes the selected
// items, and with Shift or Ctrl their files too, without recording the remaining count. Mouse
// releases on the viewport refresh the actions and continue to the base filter.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (PlayAction->isEnabled())
                PlayAction->trigger();
            return true;
        }
        // the row's start/stop button, for those who work the list with the keyboard
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = ListBox->selectionModel()->currentIndex();
            if (current.isValid())
                StartStopButtonClick(current);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            const bool withFiles = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
            DeleteSelected(withFiles, false);
            return true;
        }
    }
    if (watched == ListBox->viewport() && event->type() == QEvent::MouseButtonRelease)
        UpdateItemActions();
    return QMainWindow::eventFilter(watched, event);
}

// The lowercased string is stored, passed to the model, and applied by a full rebuild.
void TMainForm::SetSearchString(const QString& _searchString)
{
    SearchString = _searchString.toLower();
    ListBoxModel->SetSearchString(SearchString);
    UpdateAllListBox();
}

// With the search window hidden, F3 opens it instead. Without a current row, row 0 becomes current
// so the walk has a starting point. The flags are set before the rebuild so that its search walk
// steps to the next match.
void TMainForm::PressF3()
{
    if (!SearchForm->isVisible()) {
        SearchAction->trigger();
        return;
    }
    // nothing to find next before a search
    if (!SearchString.isEmpty()) {
        if (CurrentRow() < 0 && ListBoxModel->rowCount() > 0)
            SelectOnlyRow(0);
        pressF3flag = true;
        FocusOnNextFoundItem = false;
        UpdateAllListBox();
        // no match after the current row: wrap round to the first
        if (SearchResCount > 0 && SearchResSelectedIndex == 0 && FocusOnNextFoundItem)
            UpdateAllListBox();
    }
    SearchForm->UpdateInfoOnForm();
}

// The window floats near the top-right corner of the list.
void TMainForm::SearchActionExecute()
{
    // Title and result text come from the other-forms section of the language.
    SearchForm->setWindowTitle(Language->Get(lsOtherForms, QStringLiteral("17110")));
    SearchForm->LNG_SEARCH_RESULT = Language->Get(lsOtherForms, QStringLiteral("17120"));
    // x = window left + width − search window width − 125; y = window top + panel height + 55.
    SearchForm->ShowSearchForm(x() + width() - SearchForm->width() - 125, y() + PanelTop->height() + 55);
}
