/*
 * Tests the thumbnail helpers: NormalizeThumbnail fits pictures into the 120x68 list size and
 * FitBitmap fits them into any box, with transparent bars where the picture does not reach. Opaque
 * builds solid RGB32 pictures whose alpha is 255 everywhere, and CoversExactly checks that only
 * the expected rectangle is opaque, so any transparency comes from the code under test.
 */
#include "util/Thumbnail.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage Opaque(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}

// Every pixel inside `covered` is opaque and every pixel outside it fully transparent.
::testing::AssertionResult CoversExactly(const QImage& image, const QRect& covered)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            // An empty rectangle contains no pixel, which is how a fully transparent image is
            // checked.
            const bool inside = covered.contains(x, y);
            if (inside ? alpha != 255 : alpha != 0)
                return ::testing::AssertionFailure() << "alpha " << alpha << " at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

}

TEST(NormalizeThumbnail, FitsPicturesToTheListSize)
{
    const struct {
        const char* name;
        QSize source;
        bool changed;
        QSize result;
        QRect covered;
    } cases[] = {
        { "exactly 120x90 is cropped", { 120, 90 }, true, { 120, 68 }, { 0, 0, 120, 68 } },
        { "wide, ratio within 0.15, fills", { 320, 180 }, true, { 120, 68 }, { 0, 0, 120, 68 } },
        { "just too wide fills", { 121, 68 }, true, { 120, 68 }, { 0, 0, 120, 68 } },
        { "4:3 larger than 120x90 fills", { 640, 480 }, true, { 120, 68 }, { 0, 0, 120, 68 } },
        // 68 / 160 * 90 = 38.25 -> 38 wide, (120 - 38) / 2 = 41 from the left
        { "portrait gets bars left and right", { 90, 160 }, true, { 120, 68 }, { 41, 0, 38, 68 } },
        // 120 / 400 * 100 = 30 high, (68 - 30) / 2 = 19 from the top
        { "very wide gets bars above and below", { 400, 100 }, true, { 120, 68 }, { 0, 19, 120, 30 } },
        { "square gets bars left and right", { 200, 200 }, true, { 120, 68 }, { 26, 0, 68, 68 } },
        { "exactly the list size stays", { 120, 68 }, false, { 120, 68 }, { 0, 0, 120, 68 } },
        { "smaller stays", { 100, 50 }, false, { 100, 50 }, { 0, 0, 100, 50 } },
        { "tiny stays", { 1, 1 }, false, { 1, 1 }, { 0, 0, 1, 1 } },
        { "narrow but too high is fitted", { 60, 69 }, true, { 120, 68 }, { 30, 0, 59, 68 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = Opaque(c.source.width(), c.source.height());
        EXPECT_EQ(NormalizeThumbnail(picture), c.changed);
        EXPECT_EQ(picture.size(), c.result);
        EXPECT_TRUE(CoversExactly(picture, c.covered));
    }
}

TEST(NormalizeThumbnail, CropOf120x90KeepsTheMiddleRows)
{
    QImage picture(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            picture.setPixel(x, y, qRgb(y, x, 0));
    ASSERT_TRUE(NormalizeThumbnail(picture));
    ASSERT_EQ(picture.size(), QSize(120, 68));
    // 90 - 68 = 22 rows go, 11 of them from the top, so the first row kept is 11 and the last is
    // 11 + 67 = 78.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(11, 0, 0));
    EXPECT_EQ(picture.pixel(119, 67), qRgb(78, 119, 0));
}

TEST(FitBitmap, SavesByExtensionAndHandlesEmptyInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath("fit.png");
    // 300x100 in a 60x40 box scales by 0.2 to 60x20, centred 10 from the top.
    const QImage fitted = FitBitmap(Opaque(300, 100), 60, 40, fileName);
    EXPECT_EQ(fitted.size(), QSize(60, 40));
    const QImage saved(fileName, "PNG");
    EXPECT_EQ(saved.size(), QSize(60, 40));
    EXPECT_TRUE(CoversExactly(saved, { 0, 10, 60, 20 }));

    // A null picture still gives a fully transparent canvas of the box size, a zero width gives a
    // null image, and a file that cannot be saved still leaves the fitted image returned.
    const QImage fromNothing = FitBitmap(QImage(), 10, 10);
    EXPECT_EQ(fromNothing.size(), QSize(10, 10));
    EXPECT_TRUE(CoversExactly(fromNothing, {}));
    EXPECT_TRUE(FitBitmap(Opaque(5, 5), 0, 10).isNull());
    EXPECT_EQ(FitBitmap(Opaque(5, 5), 10, 10, dir.filePath("missing/x.png")).size(), QSize(10, 10));
}
