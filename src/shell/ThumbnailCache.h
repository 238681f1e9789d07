#pragma once

#include <QCache>
#include <QPixmap>
#include <QString>

class TDownloadFileData;

// The thumbnails of the rows painted lately, keyed by item ID. A picture for every item of a long
// list would take hundreds of megabytes, so items hold none: a row's picture is read from the item's
// file when the row is painted and dropped again when rows painted since push it out.
class TThumbnailCache {
public:
    // A few screens of rows.
    static constexpr int DefaultCapacity = 200;

    explicit TThumbnailCache(int capacity = DefaultCapacity);

    // The item's picture, read through the item on a miss; a null pixmap when it has none, and then
    // the item is asked to fetch it (the item decides whether it may).
    QPixmap Picture(TDownloadFileData& item);
    // Moves a picture the item holds into the cache, and forgets that the item had none, so that a
    // picture fetched since is read at the next paint.
    void Refresh(TDownloadFileData& item);
    void Clear() { FEntries.clear(); }

    int Count() const { return int(FEntries.size()); }
    int Capacity() const { return int(FEntries.maxCost()); }

private:
    struct TEntry {
        // The picture's file name: a new one means a new picture.
        QString ImgVideoID;
        QPixmap Picture;
    };

    // Takes the picture the item holds, leaving it none; false when it holds none.
    bool TakeFromItem(TDownloadFileData& item);
    void Store(const TDownloadFileData& item, const QImage& picture);

    QCache<int, TEntry> FEntries;
};
