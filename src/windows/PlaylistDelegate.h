#pragma once

#include <QStyledItemDelegate>

class TPlaylistModel;

// Paints a row of the playlist selection window: tick, thumbnail (when the listing has any) and
// the numbered title. Rows are 70 high with thumbnails and 30 without.
class TPlaylistDelegate : public QStyledItemDelegate {
public:
    TPlaylistDelegate(TPlaylistModel* model, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int ThumbnailRowHeight = 70;
    static constexpr int PlainRowHeight = 30;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TPlaylistModel* Model;
};
