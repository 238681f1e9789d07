#pragma once

#include "MediaFixture.h"

#include "settings/ProgramOptions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace test {

// A working folder of the test's own and installed options that download into it, for tests that
// run the real tool against the media fixture. A derived SetUp calls this one first and returns
// when HasFatalFailure(); its TearDown removes the options once its tools are stopped.
class TToolE2ETest : public testing::Test {
protected:
    void SetUp() override
    {
        Media = &TMediaFixture::Get();
        ASSERT_TRUE(Media->Ready()) << Media->Error.toStdString();
        ASSERT_TRUE(AppData.isValid());
        AppDataDir = AppData.path() + "/";
        for (const char* folder : { "temp", "img", "lists" })
            ASSERT_TRUE(QDir().mkpath(AppDataDir + folder));
        Options = std::make_unique<TMyProgramOptions>(nullptr);
        Options->DownloadsDir = AppDataDir + "downloads/";
        Options->UseHostNameAsSubfolder = false;
        Options->LastUserRes.clear();
        InstallProgramOptions(Options.get());
    }

    TMediaFixture* Media = nullptr;
    QTemporaryDir AppData;
    QString AppDataDir;
    std::unique_ptr<TMyProgramOptions> Options;
};

}
