#pragma once

#include "WindowTestFixture.h"

#include "settings/ProgramOptions.h"

#include <QDir>
#include <QTemporaryDir>

namespace test {

// A window test with options of its own and a working folder with its temp/ folder, where the
// options window keeps what it remembers. A derived SetUp calls this one first and returns when
// HasFatalFailure().
class TOptionsWindowTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Dir.isValid());
        AppDataDir = Dir.path() + "/app/";
        ASSERT_TRUE(QDir().mkpath(AppDataDir + "temp"));
    }

    QTemporaryDir Dir;
    QString AppDataDir;
    TMyProgramOptions Options { nullptr };
};

}
