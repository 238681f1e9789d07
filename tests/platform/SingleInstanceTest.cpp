#include "platform/SingleInstance.h"

#include "util/HomeSandbox.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, HoldsTheLockInTheRuntimeFolderUntilItEnds)
{
    test::THomeSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    {
        TSingleInstance first(QStringLiteral("Clipwell"));
        EXPECT_EQ(first.LockFileName(), sandbox.RuntimeDir() + "/Clipwell");
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_TRUE(QFileInfo::exists(first.LockFileName()));

        TSingleInstance second(QStringLiteral("Clipwell"));
        EXPECT_FALSE(second.TryAcquire());
        TSingleInstance other(QStringLiteral("Other"));
        EXPECT_TRUE(other.TryAcquire());
    }
    TSingleInstance later(QStringLiteral("Clipwell"));
    EXPECT_TRUE(later.TryAcquire());
}

}
