#pragma once

#include "ProcessScan.h"
#include "ToolE2ETest.h"

#include "model/DownloadFileList.h"
#include "support/Wait.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace test {

// A download list in the test's own working folder, driven the way the main window's heartbeat
// drives it. TearDown stops what still runs and checks that no tool run was left behind.
class TListE2ETest : public TToolE2ETest {
protected:
    // The main window checks the running downloads once a second; a shorter beat keeps the tests brisk.
    static constexpr int CheckEveryMs = 200;

    void TearDown() override
    {
        if (List) {
            List->StopDownloads(List->GetStateIDsString(dsDownloading, dsQueue, false), true);
            WaitUntil(
                [this] { return List->GetNumberInStates(dsDownloading, dsConverting) == 0; }, media::ToolTimeoutMs);
            List.reset();
        }
        EXPECT_TRUE(ProcessesMentioning(AppData.path()).isEmpty()) << "a tool run was left behind";
        InstallProgramOptions(nullptr);
    }

    // Drives the list as the main timer does until the condition holds.
    bool RunUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer sinceCheck;
        sinceCheck.start();
        return WaitUntil(
            [&] {
                if (sinceCheck.elapsed() >= CheckEveryMs) {
                    List->DownloadingProgressCheck();
                    sinceCheck.restart();
                }
                return condition();
            },
            media::ToolTimeoutMs);
    }

    std::unique_ptr<TDownloadFileList> List;
};

}
