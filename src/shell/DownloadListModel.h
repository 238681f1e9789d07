#pragma once

#include "model/DownloadFileData.h"
#include "shell/ListRowText.h"
#include "shell/ThumbnailCache.h"

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <vector>

class TDownloadFileList;

// The rows of the download list view: row i shows the list's item at position i. Nothing is kept
// per row but the state it showed at its last refresh; every text is built when the view asks for
// it, so that ten thousand rows cost no more than the few on screen.
class TDownloadListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TDownloadListRole {
        ItemRole = Qt::UserRole + 1, // TDownloadFileData*
        StatusLineRole,
        StateRole,
        PercentRole, // whole percent of the known size, -1 when unknown
        ButtonTextRole,
        ButtonBoldRole,
        ButtonItalicRole,
        SearchMatchRole,
        RowRole, // the whole TListRow, for painting with one look-up
    };

    explicit TDownloadListModel(QObject* parent = nullptr);

    // nullptr while the window is destroyed.
    void SetList(TDownloadFileList* list);
    // A language switch: every row re-reads its words.
    void SetTexts(const TListRowTexts& texts);
    // Shows the list as it is now: rows are added or removed at the end and every row redrawn, so
    // that the selection and the current row stay where they were. Sets each item's ListBoxIndex
    // and ListIndex to its row. True when the row count or a row's state changed.
    bool Rebuild();
    // Redraws one row; true when its state differs from the state it showed at its previous refresh.
    bool RefreshRow(int row);
    // Rows whose locale-lower-cased short name contains the text match; an empty text matches none.
    void SetSearchString(const QString& lowerCased);
    // nullptr outside the rows.
    TDownloadFileData* ItemAt(int row) const;

    const TThumbnailCache& Thumbnails() const { return FThumbnails; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Stores the row's percent in its item, as the bar and the taskbar read it from there, and
    // moves a picture the item loaded into the cache. True when the row's state changed.
    bool TakeRowState(int row, TDownloadFileData& item);
    bool MatchesSearch(const TDownloadFileData& item) const;
    void RedrawAllRows();

    TDownloadFileList* FList = nullptr;
    TListRowTexts FTexts;
    QString FSearchString;
    int FRowCount = 0;
    // The state each row showed at its last refresh.
    std::vector<std::uint8_t> FRowStates;
    mutable TThumbnailCache FThumbnails;
};
