/*
 * Keeps row thumbnails as pixmaps in a QCache keyed by item ID and moves any image an item holds
 * into the cache, so that the item keeps none. An entry counts only while its ImgVideoID equals
 * the item's, and a miss or a mismatch reloads from the item's file. A null picture is cached too,
 * so a missing file is not read again on every paint until Refresh drops that entry.
 */
#include "shell/ThumbnailCache.h"

#include "model/DownloadFileData.h"

#include <utility>

TThumbnailCache::TThumbnailCache(int capacity)
    : FEntries(capacity)
{
}

QPixmap TThumbnailCache::Picture(TDownloadFileData& item)
{
    TakeFromItem(item);
    const TEntry* entry = FEntries.object(item.ID);
    if (!entry || entry->ImgVideoID != item.ImgVideoID) {
        // Rows show pictures of the main picture folder only; the playlist folder is emptied at exit.
        const QImage* loaded = item.GetVideoBitmap(false);
        Store(item, loaded ? *loaded : QImage());
        // The item's copy is cleared after storing, so that the item holds no picture.
        item.VideoBitmap = QImage();
        // The entry is looked up again because insert replaces, and may evict, the old entry that
        // the earlier pointer referred to.
        entry = FEntries.object(item.ID);
    }
    if (entry && !entry->Picture.isNull())
        return entry->Picture;
    // A fetch is asked for only when the cached picture is null.
    item.GetImageFromURLAsync(true);
    return QPixmap();
}

void TThumbnailCache::Refresh(TDownloadFileData& item)
{
    if (TakeFromItem(item))
        return;
    const TEntry* entry = FEntries.object(item.ID);
    // Only a null entry is dropped, so a real picture stays cached.
    if (entry && entry->Picture.isNull())
        FEntries.remove(item.ID);
}

bool TThumbnailCache::TakeFromItem(TDownloadFileData& item)
{
    if (item.VideoBitmap.isNull())
        return false;
    // exchange leaves the item's image null in the same step it is taken.
    Store(item, std::exchange(item.VideoBitmap, QImage()));
    return true;
}

void TThumbnailCache::Store(const TDownloadFileData& item, const QImage& picture)
{
    FEntries.insert(
        item.ID, new TEntry { item.ImgVideoID, picture.isNull() ? QPixmap() : QPixmap::fromImage(picture) });
}
