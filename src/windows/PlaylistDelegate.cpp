#include "windows/PlaylistDelegate.h"

#include "util/Thumbnail.h"
#include "windows/PlaylistModel.h"

#include <QPixmap>

TPlaylistDelegate::TPlaylistDelegate(TPlaylistModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , Model(model)
{
}

QSize TPlaylistDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return { size.width(), Model->HaveImages() ? ThumbnailRowHeight : PlainRowHeight };
}

void TPlaylistDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!Model->HaveImages())
        return;
    // the place of the picture is kept while it is awaited, so that the titles stay in line
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(ThumbnailWidth, ThumbnailHeight);
    if (const QPixmap* picture = Model->LoadPlaylistThumbnail(index.row()))
        option->icon = QIcon(*picture);
}
