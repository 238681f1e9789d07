/*
 * Draws a sample thumbnail that depends only on a seed. A seeded QRandomGenerator picks a base hue
 * and one of three scenes: a landscape, translucent discs or slanted bands. Each scene fills the
 * whole ThumbnailWidth × ThumbnailHeight image, antialiased and with no outline pen. The same
 * generator is passed on for the scene's sizes and positions, so one seed always yields the same
 * picture.
 */
#include "SampleThumbnail.h"

#include "util/Thumbnail.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {

// The hue wraps at 360, so callers can add offsets freely: 350 + 30 gives 20.
QColor Hue(int hue, int saturation, int value) { return QColor::fromHsv(hue % 360, saturation, value); }

void DrawLandscape(QPainter& painter, QRandomGenerator& random, int hue)
{
    const qreal w = ThumbnailWidth;
    const qreal h = ThumbnailHeight;
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, Hue(hue, 150, 120));
    sky.setColorAt(1, Hue(hue + 30, 90, 240));
    painter.fillRect(QRectF(0, 0, w, h), sky);

    painter.setBrush(QColor(255, 236, 170));
    // bounded(80) yields 0 to 79, so the sun's centre lies 20 to 99 pixels from the left.
    const qreal sunX = 20 + random.bounded(80);
    painter.drawEllipse(QPointF(sunX, 24), 9, 9);

    // two ridges, the nearer one darker
    for (int ridge = 0; ridge < 2; ++ridge) {
        // The first ridge rests at 55 % of the height and the second at 73 %. The second is drawn
        // later and darker, so it covers the foot of the first.
        const qreal base = h * (0.55 + 0.18 * ridge);
        QPainterPath hills;
        hills.moveTo(0, h);
        hills.lineTo(0, base);
        for (qreal x = 0; x < w; x += 30)
            hills.quadTo(x + 15, base - 8 - random.bounded(14), x + 30, base);
        hills.lineTo(w, h);
        hills.closeSubpath();
        painter.setBrush(Hue(hue + 150, 120, 110 - 40 * ridge));
        painter.drawPath(hills);
    }
}

void DrawDiscs(QPainter& painter, QRandomGenerator& random, int hue)
{
    painter.fillRect(QRect(0, 0, ThumbnailWidth, ThumbnailHeight), Hue(hue, 70, 60));
    for (int i = 0; i < 5; ++i) {
        QColor colour = Hue(hue + 40 * i, 170, 230);
        colour.setAlpha(150);
        painter.setBrush(colour);
        const qreal radius = 10 + random.bounded(18);
        painter.drawEllipse(QPointF(random.bounded(ThumbnailWidth), random.bounded(ThumbnailHeight)), radius, radius);
    }
}

void DrawBands(QPainter& painter, QRandomGenerator& random, int hue)
{
    painter.fillRect(QRect(0, 0, ThumbnailWidth, ThumbnailHeight), Hue(hue, 40, 235));
    const int width = 12 + random.bounded(10);
    // Bands slant one image height to the right across the picture, so starting a height left of
    // zero lets them cover the top-left corner. Odd bands are skipped, leaving background stripes
    // between them.
    for (int x = -ThumbnailHeight, band = 0; x < ThumbnailWidth; x += width, ++band) {
        if (band % 2)
            continue;
        const QPointF corners[] = { { qreal(x), qreal(ThumbnailHeight) }, { qreal(x + ThumbnailHeight), 0 },
            { qreal(x + ThumbnailHeight + width), 0 }, { qreal(x + width), qreal(ThumbnailHeight) } };
        painter.setBrush(Hue(hue + 10 * band, 160, 200));
        painter.drawPolygon(corners, 4);
    }
}

}

QImage DrawSampleThumbnail(std::uint32_t seed)
{
    QRandomGenerator random(seed);
    QImage picture(ThumbnailWidth, ThumbnailHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const int hue = random.bounded(360);
    switch (random.bounded(3)) {
    case 0:
        DrawLandscape(painter, random, hue);
        break;
    case 1:
        DrawDiscs(painter, random, hue);
        break;
    default:
        DrawBands(painter, random, hue);
        break;
    }
    return picture;
}
