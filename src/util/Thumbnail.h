#pragma once

#include <QImage>
#include <QString>

// The size of a thumbnail in the download list.
constexpr int ThumbnailWidth = 120;
constexpr int ThumbnailHeight = 68;

// A new width x height picture, transparent where the source does not cover it, with the source
// scaled smoothly into it: filling it when the aspect ratios are close, otherwise centred with bars.
// When fileName is given the picture is also saved there (format by extension; failure ignored).
QImage FitBitmap(const QImage& source, int width, int height, const QString& fileName = {});

// Brings a picture to the list's thumbnail size: a 120 x 90 one loses 11 rows at top and bottom,
// one larger than 120 x 68 is fitted into it, a smaller one stays. True when the picture changed.
bool NormalizeThumbnail(QImage& picture);
