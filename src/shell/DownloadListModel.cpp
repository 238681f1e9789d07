/*
 * Presents a TDownloadFileList to a Qt list view by position. SetList resets the model and hands
 * over to Rebuild, which adds or trims rows at the end and records each row's shown state.
 * RefreshRow updates one row the same way. data serves cheap roles straight from the item and
 * builds the full row description only for text roles. The thumbnail cache is emptied whenever the
 * list is replaced.
 */
#include "shell/DownloadListModel.h"

#include "model/DownloadFileList.h"

#include <QLocale>

TDownloadListModel::TDownloadListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void TDownloadListModel::SetList(TDownloadFileList* list)
{
    // The reset empties the view first, so Rebuild then announces every row of the new list as one
    // insert starting from zero.
    beginResetModel();
    FList = list;
    FRowCount = 0;
    FRowStates.clear();
    // Another list may hand out the same IDs for other items.
    FThumbnails.Clear();
    endResetModel();
    Rebuild();
}

void TDownloadListModel::SetTexts(const TListRowTexts& texts)
{
    FTexts = texts;
    RedrawAllRows();
}

bool TDownloadListModel::Rebuild()
{
    const int oldCount = FRowCount;
    const int newCount = FList ? FList->Count() : 0;
    if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        FRowCount = newCount;
        endInsertRows();
    } else if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        FRowCount = newCount;
        endRemoveRows();
    }
    // New rows start out as shown paused, so a paused new item adds no state change beyond the
    // count change already reported.
    FRowStates.resize(std::size_t(newCount), std::uint8_t(dsPause));

    bool changed = newCount != oldCount;
    for (int row = 0; row < newCount; ++row) {
        TDownloadFileData* item = FList->Item(row);
        item->ListBoxIndex = row;
        item->ListIndex = row;
        // The call comes before the ||, so every row's state is taken, even once a change has been
        // found.
        changed = TakeRowState(row, *item) || changed;
    }
    // A row at an unchanged position may now hold another item, so every row is repainted.
    RedrawAllRows();
    return changed;
}

bool TDownloadListModel::RefreshRow(int row)
{
    TDownloadFileData* item = ItemAt(row);
    if (!item)
        return false;
    const bool changed = TakeRowState(row, *item);
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
    return changed;
}

void TDownloadListModel::SetSearchString(const QString& lowerCased)
{
    // An unchanged text costs no repaint of every row.
    if (lowerCased == FSearchString)
        return;
    FSearchString = lowerCased;
    RedrawAllRows();
}

TDownloadFileData* TDownloadListModel::ItemAt(int row) const
{
    // The list may have changed since the last rebuild; rows past its end show nothing.
    return FList && row >= 0 && row < FRowCount ? FList->Item(row) : nullptr;
}

int TDownloadListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRowCount; }

QVariant TDownloadListModel::data(const QModelIndex& index, int role) const
{
    TDownloadFileData* item = index.isValid() ? ItemAt(index.row()) : nullptr;
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return item->ShortFileName();
    case Qt::ToolTipRole:
        return item->URL;
    // No picture gives an empty value, and the delegate then draws its placeholder frame.
    case Qt::DecorationRole: {
        const QPixmap picture = FThumbnails.Picture(*item);
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    case ItemRole:
        return QVariant::fromValue(item);
    case StateRole:
        return int(item->State);
    case SearchMatchRole:
        return MatchesSearch(*item);
    default:
        break;
    }

    // Built only for the text and painting roles, and once per call, since the view asks for many
    // rows.
    const TListRow row = DescribeListRow(*item, FTexts);
    switch (role) {
    case Qt::AccessibleTextRole:
        return row.NameLine + QLatin1String(", ") + row.StatusLine;
    case Qt::AccessibleDescriptionRole:
        // the row's button is painted, not a widget: a screen reader learns from here what Space does
        return row.StatusLine + QLatin1String(". ") + row.ButtonCaption;
    case StatusLineRole:
        return row.StatusLine;
    case PercentRole:
        return row.Percent;
    case ButtonTextRole:
        return row.ButtonCaption;
    case ButtonBoldRole:
        return row.ButtonBold;
    case ButtonItalicRole:
        return row.ButtonItalic;
    case RowRole:
        return QVariant::fromValue(row);
    default:
        return QVariant();
    }
}

Qt::ItemFlags TDownloadListModel::flags(const QModelIndex& index) const
{
    // Rows are positions in the list, so they cannot be dragged into another order.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool TDownloadListModel::TakeRowState(int row, TDownloadFileData& item)
{
    const int percent = DownloadPercent(item);
    // An unknown percent (-1) keeps the last known one stored in the item.
    if (percent != -1)
        item.DownloadedPercent = percent;
    FThumbnails.Refresh(item);
    std::uint8_t& shown = FRowStates[std::size_t(row)];
    const bool changed = shown != std::uint8_t(item.State);
    shown = std::uint8_t(item.State);
    return changed;
}

bool TDownloadListModel::MatchesSearch(const TDownloadFileData& item) const
{
    // The search text is taken as already lower-cased; only the name is lower-cased here, with the
    // current locale.
    return !FSearchString.isEmpty() && QLocale().toLower(item.ShortFileName()).contains(FSearchString);
}

void TDownloadListModel::RedrawAllRows()
{
    // With no rows, index(0) would be invalid, so nothing is signalled.
    if (FRowCount > 0)
        emit dataChanged(index(0), index(FRowCount - 1));
}
