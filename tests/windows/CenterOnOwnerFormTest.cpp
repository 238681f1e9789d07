/*
 * Checks window placement in two parts: the pure rule CenteredOnReference against a table of
 * rectangles, then CenterOnOwnerForm on real Qt widgets, with and without an owner.
 */
#include "windows/CenterOnOwnerForm.h"

#include <QDialog>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

TEST(CenteredOnReference, CentresOnTheReferenceAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    // Worked numbers: the first case gives x = 100 + (900 − 444) / 2 = 328 and y = 50 + 107 / 2 =
    // 103.5, rounded to 104. With 901 and 633, the halves 228.5 and 54.5 become 229 and 55. Off
    // the right edge, 1700 + 228 = 1928 is pulled back to 1920 − 444 = 1476. With an empty screen
    // rectangle, no clamping happens and 1928 stays.
    const struct {
        const char* name;
        QRect reference;
        QSize size;
        QRect screen;
        QPoint expected;
    } cases[] = {
        { "centred", QRect(100, 50, 900, 632), QSize(444, 525), screen, QPoint(328, 104) },
        { "odd differences round half away", QRect(0, 0, 901, 633), QSize(444, 524), screen, QPoint(229, 55) },
        { "a window larger than its reference", QRect(500, 500, 200, 100), QSize(400, 300), screen, QPoint(400, 400) },
        { "a reference half off the right edge", QRect(1700, 100, 900, 632), QSize(444, 525), screen,
            QPoint(1476, 154) },
        { "a reference above the top", QRect(100, -600, 900, 632), QSize(444, 525), screen, QPoint(328, 0) },
        { "a window larger than the screen starts at its corner", QRect(0, 0, 900, 632), QSize(2000, 1200), screen,
            QPoint(0, 0) },
        { "a second screen to the left", QRect(-1800, 100, 900, 632), QSize(444, 525), QRect(-1920, 0, 1920, 1080),
            QPoint(-1572, 154) },
        { "no screen known", QRect(1700, 100, 900, 632), QSize(444, 525), QRect(), QPoint(1928, 154) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CenteredOnReference(c.reference, c.size, c.screen), c.expected);
    }
}

TEST(CenterOnOwnerForm, MovesAWindowOverItsOwnerAndLeavesAWindowWithoutOneAlone)
{
    QMainWindow owner;
    owner.setGeometry(200, 150, 800, 600);
    QDialog dialog(&owner);
    dialog.resize(300, 200);
    // Only the position may change: the dialog's frame centre must equal the owner's, and its size
    // must stay 300 by 200.
    CenterOnOwnerForm(&dialog);
    const QRect frame = owner.frameGeometry();
    EXPECT_EQ(dialog.frameGeometry().center().x(), frame.center().x());
    EXPECT_EQ(dialog.frameGeometry().center().y(), frame.center().y());
    EXPECT_EQ(dialog.size(), QSize(300, 200));

    QDialog alone;
    alone.move(7, 9);
    // A dialog with no parent has nothing to centre on, so its position must stay where move put
    // it.
    CenterOnOwnerForm(&alone);
    EXPECT_EQ(alone.pos(), QPoint(7, 9));
}

}
