#include "support/DesktopFileValidator.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

const QString ResourceFolder = QStringLiteral(CLIPWELL_SOURCE_DIR "/src/resources/");

// Drawing the icon needs Qt's SVG plugins at run time (libqt6svg6); without them the window and
// the about box have no icon.
TEST(Resources, IconIsBuiltInAndDrawsAtEverySize)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/clipwell.svg")));
    const QIcon icon(QStringLiteral(":/clipwell.svg"));
    for (const int size : { 16, 48, 256 }) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << "is the SVG icon plugin installed?";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners stay clear";
        const QRgb middle = image.pixel(size / 2, size / 2);
        EXPECT_EQ(qAlpha(middle), 255);
        EXPECT_GT(qGray(middle), 220) << "the white arrow in the middle";
    }
}

TEST(Resources, DesktopEntryIsValidAndNamesTheIcon)
{
    const QString entryFile = ResourceFolder + "clipwell.desktop";
    QFile entry(entryFile);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    EXPECT_TRUE(lines.contains("Icon=clipwell"));
    EXPECT_TRUE(QFile::exists(ResourceFolder + "clipwell.svg")) << "installed under the name the entry gives";

    const std::optional<QString> problems = test::DesktopFileProblems(entryFile);
    if (!problems)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_EQ(problems->toStdString(), "");
}

}
