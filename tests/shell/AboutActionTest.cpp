/*
 * Checks that the main window's last help menu entry opens the About window modally and that
 * Escape closes it.
 */
#include "shell/MainF.h"
#include "util/HomeSandbox.h"
#include "windows/AboutF.h"
#include "windows/ModalResponder.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(AboutActionTest, OpensTheAboutWindowModallyAndEscapeClosesIt)
{
    test::THomeSandbox home;
    ASSERT_TRUE(home.IsValid());
    home.SetVariable("CLIPWELL_YTDLP", QByteArray("/bin/true"));
    TMainForm window;
    // Stopped so the window's timer does not fire while the test runs.
    window.Timer->stop();
    EXPECT_EQ(window.AboutAction->text(), "About Clipwell");
    EXPECT_EQ(window.HelpMenu->actions().last(), window.AboutAction);

    // The responder presses Escape on the About window once it has opened.
    test::TModalResponder escape(window.AboutForm, [&] { QTest::keyClick(window.AboutForm, Qt::Key_Escape); });
    window.AboutAction->trigger();
    EXPECT_TRUE(escape.Opened());
    EXPECT_FALSE(window.AboutForm->isVisible());
}

}
