/*
 * Checks StatusBarText under a fixed US English locale. While downloads run it fills the speed
 * template, where 1536 * 1024 bytes a second reads "1.50 MB/s". With none running, only the item
 * count follows three spaces.
 */
#include "shell/StatusBarText.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(StatusBarText, SaysTheSpeedWhileDownloadingAndTheCountOtherwise)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString speed = QStringLiteral("Speed: %s   Downloading: %d   Items: %d");
    const QString items = QStringLiteral("Items: %d");
    EXPECT_EQ(StatusBarText(speed, items, 2, 1536 * 1024, 7), "Speed: 1.50 MB/s   Downloading: 2   Items: 7");
    EXPECT_EQ(StatusBarText(speed, items, 1, 0, 1), "Speed: 0.0 KB/s   Downloading: 1   Items: 1");
    EXPECT_EQ(StatusBarText(speed, items, 0, 99999, 7), "   Items: 7");
    QLocale::setDefault(QLocale::system());
}

}
