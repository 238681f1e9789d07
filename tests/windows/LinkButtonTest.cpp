/*
 * Checks that a link button looks different when it has keyboard focus, by comparing its rendered
 * image before and after Tab moves focus onto it.
 */
#include "windows/LinkButton.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A keyboard user must see which link Space would open: focus changes what the link shows.
TEST(LinkButton, ShowsWhenItHasTheKeyboardFocus)
{
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("before"), &window);
    QPushButton* link = NewLinkButton(&window);
    link->setText(QStringLiteral("Privacy policy"));
    link->setGeometry(0, 40, 200, link->sizeHint().height());
    window.resize(220, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus(Qt::TabFocusReason);
    // The image is grabbed while the other button holds focus, so the only change between the two
    // grabs is the link gaining focus.
    const QImage unfocused = link->grab().toImage();
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(link->hasFocus());
    EXPECT_NE(link->grab().toImage(), unfocused);
}

}
