#pragma once

#include "shell/ListRowText.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Paints one download row from what the model gives (thumbnail, name and status lines, progress
// bar, the start/stop button) and turns a click on the row's button into StartStopClicked. It holds
// no widgets: the button is drawn by the style and its hover and pressed looks come from the mouse
// events the view passes on. The hover look needs the view's mouse tracking and Qt::WA_Hover on its
// viewport. The view reports a double click on the button as doubleClicked before the delegate
// sees it; the delegate itself takes a double click there as the one click it already acted on.
class TDownloadListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Logical pixels: the view scales them on high-density screens.
    static constexpr int RowHeight = 70;

    explicit TDownloadListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Where the row's start/stop button is, in the coordinates of option.rect.
    QRect ButtonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    void StartStopClicked(const QModelIndex& index);

private:
    QRect ButtonRect(const QStyleOptionViewItem& option, const TListRow& row) const;
    bool MouseEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

    void PaintThumbnail(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintProgressBar(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, const TListRow& row) const;
    void PaintTexts(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
        const TListRow& row, const QRect& buttonRect) const;
    void PaintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
        const TListRow& row, const QRect& buttonRect) const;

    // The row whose button the left mouse button went down on, and whether the pointer is still on it.
    QPersistentModelIndex FPressedIndex;
    bool FPressedInside = false;
    // The row under the pointer, and whether the pointer is on its button.
    QPersistentModelIndex FHoveredIndex;
    bool FHoverOnButton = false;
};
