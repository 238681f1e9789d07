/*
 * Produces the pictures shown as download-list thumbnails. FitBitmap scales a source into a new
 * transparent canvas and can save it to a file. NormalizeThumbnail uses FitBitmap to bring
 * oversized pictures down to the list size, after a fixed crop for 120 x 90 ones.
 */
#include "util/Thumbnail.h"

#include <QPainter>
#include <cmath>

QImage FitBitmap(const QImage& source, int width, int height, const QString& fileName)
{
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    result.fill(Qt::transparent);
    const int sw = source.width();
    const int sh = source.height();
    if (sw > 0 && sh > 0) {
        QRect target(0, 0, width, height);
        // Ratios are compared as height over width. A 640 x 480 source (0.75) against a 120 x 68
        // target (0.567) differs by more than 0.15, so it takes the wide branch and is drawn 120 x
        // 90 at y -11, with its top and bottom rows outside the canvas.
        if (std::abs(double(height) / width - double(sh) / sw) > 0.15) {
            if (sw > sh) {
                const int f = int(double(width) / sw * sh);
                target = QRect(0, (height - f) / 2, width, f);
            } else {
                const int f = int(double(height) / sh * sw);
                target = QRect((width - f) / 2, 0, f, height);
            }
        }
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, source);
    }
    if (!fileName.isEmpty())
        result.save(fileName);
    return result;
}

bool NormalizeThumbnail(QImage& picture)
{
    // The crop keeps rows 11 to 78, which are the 68 rows of the list height; the width already
    // fits.
    if (picture.width() == 120 && picture.height() == 90) {
        picture = picture.copy(0, 11, 120, 68);
        return true;
    }
    if (picture.width() <= ThumbnailWidth && picture.height() <= ThumbnailHeight)
        return false;
    picture = FitBitmap(picture, ThumbnailWidth, ThumbnailHeight);
    return true;
}
