/*
 * Builds the URL panel's pictures: it picks the add-button image file by whether the clipboard
 * holds an address, scales a thumbnail to the panel, and paints a clipboard mark onto a
 * transparent pixmap. Both pixmap functions multiply the logical size by the device pixel ratio
 * for the pixel buffer and then set that ratio on the pixmap. Painting and layout therefore work
 * in logical units while the pixels match the screen.
 */
#include "shell/URLPanelPictures.h"

#include "util/ProgramDataFolders.h"

#include <QImage>
#include <QPainter>
#include <QSize>

namespace {

// The clipboard mark in logical pixels, and its distance from the picture's edges.
constexpr qreal MarkWidth = 22;
constexpr qreal MarkHeight = 26;
constexpr qreal MarkMargin = 8;

}

QString AddPictureFileName(const QString& programDir, bool clipboardHoldsAddress)
{
    const QString name = clipboardHoldsAddress ? QStringLiteral("button_adda.png") : QStringLiteral("button_add.png");
    return FindProgramDataFile(programDir, QStringLiteral("img"), name);
}

QPixmap FitPicture(const QImage& picture, const QSize& size, qreal devicePixelRatio)
{
    if (picture.isNull() || size.isEmpty())
        return QPixmap();
    // Example: 100x80 logical at ratio 1.5 gives a 150x120 target, each side rounded by QSize.
    const QSize physical = size * devicePixelRatio;
    QPixmap fitted = QPixmap::fromImage(picture.scaled(physical, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    fitted.setDevicePixelRatio(devicePixelRatio);
    return fitted;
}

QPixmap ClipboardIndicatorPicture(const QSize& size, qreal devicePixelRatio, const QColor& color)
{
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // The board starts 3 pixels below the margin, so the 6-high clip drawn from the margin
    // overlaps its top edge.
    const QRectF board(size.width() - MarkMargin - MarkWidth, MarkMargin + 3, MarkWidth, MarkHeight - 3);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(color);
    painter.drawRoundedRect(board, 3, 3);
    // the clip at the top and two lines of text on the board
    const QRectF clip(board.center().x() - 5, MarkMargin, 10, 6);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(color, 1.5));
    painter.drawRoundedRect(clip, 2, 2);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : { board.top() + 10, board.top() + 16 })
        painter.drawLine(QPointF(board.left() + 5, y), QPointF(board.right() - 5, y));
    return picture;
}
