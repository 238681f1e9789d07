#pragma once

#include "MediaFixture.h"

#include "shell/MainF.h"
#include "util/HomeSandbox.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

// The real main window, its heartbeat running, with the real yt-dlp against the loopback media, in
// a home of its own. A derived SetUp calls this one first and returns when HasFatalFailure().
class TWindowE2ETest : public testing::Test {
protected:
    void SetUp() override
    {
        Media = &TMediaFixture::Get();
        ASSERT_TRUE(Media->Ready()) << Media->Error.toStdString();
        ASSERT_TRUE(Home.IsValid());
        Home.SetVariable("CLIPWELL_YTDLP", std::nullopt);
        Window = std::make_unique<TMainForm>();
    }

    void TearDown() override { Window.reset(); }

    TMediaFixture* Media = nullptr;
    THomeSandbox Home;
    std::unique_ptr<TMainForm> Window;
};

}
