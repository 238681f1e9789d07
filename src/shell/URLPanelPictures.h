#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QImage;
class QSize;

// The "add" picture the URL panel shows while it has no thumbnail: beside the program, else where
// it is installed. The "a" variant invites a click while the clipboard holds an address. Empty
// when neither file exists.
QString AddPictureFileName(const QString& programDir, bool clipboardHoldsAddress);

// The picture fitted into size (logical pixels), its aspect kept, drawn for the screen's pixel
// ratio so that it stays sharp on high-DPI screens. A null picture gives a null pixmap.
QPixmap FitPicture(const QImage& picture, const QSize& size, qreal devicePixelRatio);

// The mark laid over the panel's picture while the clipboard holds an address: a small clipboard in
// the top right corner of an otherwise transparent picture of the given size.
QPixmap ClipboardIndicatorPicture(const QSize& size, qreal devicePixelRatio, const QColor& color);
