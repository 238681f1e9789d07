/*
 * Checks the Options command of the real main window. The fixture creates a sandboxed home, then
 * the main window, and stops the window's timer. RunOptions triggers the command and acts on the
 * modal options window from inside its event loop. The save test runs three rounds of the same
 * window in order, each starting from the state the previous round left.
 */
#include "windows/OptionsF.h"

#include "platform/Autostart.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "shell/MainF.h"
#include "util/HomeSandbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The Tools menu's Options command on the real main window, in a home of its own.
class OptionsActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home must be valid before TMainForm is built, because the window's first start reads
        // and writes in it; the save test expects that start to have created the autostart entry.
        ASSERT_TRUE(Home.IsValid());
        Window = std::make_unique<TMainForm>();
        // Stopping the main window's timer keeps it from running during the test.
        Window->Timer->stop();
    }

    // Runs the command; act gets the open options window and closes it.
    bool RunOptions(const std::function<void(TOptionsForm&)>& act)
    {
        TOptionsForm* form = nullptr;
        QTimer poll;
        // The action does not return until its window closes, so the window is found from a 5 ms
        // timer that fires inside that modal loop. form stays null if no options window ever
        // became the active modal one.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            form = qobject_cast<TOptionsForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            poll.stop();
            act(*form);
        });
        poll.start(5);
        Window->OptionsAction->trigger();
        return form != nullptr;
    }

    static void Press(TOptionsForm& form, QDialogButtonBox::StandardButton which)
    {
        // Takes the first button box in the window and clicks the requested standard button; a
        // window without one would end the test with a null pointer.
        form.findChild<QDialogButtonBox*>()->button(which)->click();
    }

    test::THomeSandbox Home;
    std::unique_ptr<TMainForm> Window;
};

TEST_F(OptionsActionTest, IsTheFirstCommandOfTheToolsMenu)
{
    ASSERT_FALSE(Window->ToolsMenu->actions().isEmpty());
    EXPECT_EQ(Window->ToolsMenu->actions().first(), Window->OptionsAction);
}

TEST_F(OptionsActionTest, SavesWhatTheWindowChangedAndAppliesItToTheWindowAndTheSession)
{
    // the first start created the autostart entry, as the option is on by default
    ASSERT_TRUE(QFileInfo::exists(AutostartEntryFileName()));
    ASSERT_FALSE(ProgramOptions().GetSubtitle);
    ASSERT_TRUE(Window->SubTitleComboBox->isHidden());

    // Turning autostart off and subtitles on, then OK, must remove the entry, write both registry
    // values, and show the subtitle box on the main window.
    ASSERT_TRUE(RunOptions([](TOptionsForm& form) {
        form.LaunchOnStartupSwitch->click();
        form.GetSubtitleSwitch->click();
        Press(form, QDialogButtonBox::Ok);
    }));
    EXPECT_FALSE(QFileInfo::exists(AutostartEntryFileName()));
    EXPECT_EQ(Window->Registry()->ReadStringPar("LaunchOnStartup"), "0");
    EXPECT_EQ(Window->Registry()->ReadStringPar("GetSubtitle"), "1");
    EXPECT_FALSE(Window->SubTitleComboBox->isHidden());

    // A cancelled toggle must leave the entry removed by the first round.
    ASSERT_TRUE(RunOptions([](TOptionsForm& form) {
        form.LaunchOnStartupSwitch->click();
        Press(form, QDialogButtonBox::Cancel);
    }));
    EXPECT_FALSE(QFileInfo::exists(AutostartEntryFileName())) << "a cancelled change was applied";

    // Turning autostart back on with OK recreates the entry and writes "1".
    ASSERT_TRUE(RunOptions([](TOptionsForm& form) {
        form.LaunchOnStartupSwitch->click();
        Press(form, QDialogButtonBox::Ok);
    }));
    EXPECT_TRUE(QFileInfo::exists(AutostartEntryFileName()));
    EXPECT_EQ(Window->Registry()->ReadStringPar("LaunchOnStartup"), "1");
}

}
