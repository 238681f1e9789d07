#pragma once

#include "shell/PlaylistRecords.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QString>

#include <vector>

// The rows of the playlist selection window over the caller's records: a number and a title, a
// tick, and the thumbnail, which is loaded from temp/pl/ or fetched in the background only when
// its row is painted, so that a channel of thousands of entries opens at once.
class TPlaylistModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The records must outlive the rows (until Clear). thumbnailFolder ends with "/".
    void Reset(
        const TPlaylistRecords& records, bool haveImgsFlag, const QString& thumbnailFolder, const QString& ProxyXMLStr);
    // Drops the rows and their pictures; a fetch still under way reports to nobody.
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool HaveImages() const { return haveImgsFlag; }
    bool IsTicked(int row) const { return Ticks[size_t(row)] != 0; }
    int TickedCount() const { return Ticked; }
    // Ticks or unticks the rows without a TicksChanged per row.
    void SetTicks(const QList<int>& rows, bool ticked);
    void InvertTicks(const QList<int>& rows);

    // The row's picture: loaded from the thumbnail folder, or null while it is fetched (at most
    // once, and once more after a placeholder picture) or when there is none.
    const QPixmap* LoadPlaylistThumbnail(int row);

signals:
    // A tick was changed by a click on its box.
    void TicksChanged();

private:
    struct TRowPicture {
        QPixmap picture;
        // 0 none fetched yet, 200 first fetch started, 201 one more allowed, 202 and above no more
        int Tag = 0;
        bool fetching = false;
        bool unreadable = false;
    };

    void SetTick(int row, bool ticked);
    void PlaylistThumbnailDone(const QString& resultText);

    const TPlaylistRecords* Records = nullptr;
    bool haveImgsFlag = false;
    QString ThumbnailFolder;
    QString ProxyXMLStr;
    std::vector<char> Ticks;
    std::vector<TRowPicture> Pictures;
    int Ticked = 0;
    // Counts the listings shown, so that a late fetch of an earlier one changes nothing.
    int Generation = 0;
};
