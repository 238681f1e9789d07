#pragma once

#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A folder served on the loopback holding data.bin, a few hundred kilobytes of patterned bytes
// (several reads' worth, so that a file cut short or put together wrongly shows), and an empty
// folder to download into. TBase is ::testing::Test or a ::testing::TestWithParam.
template <class TBase> class TServedFolderFixture : public TBase {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid() && Out.isValid());
        for (int i = 0; i < 400000; ++i)
            Payload += char(i * 13 % 253);
        QFile file(Root.filePath("data.bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(Payload), Payload.size());
        file.close();
        Server = std::make_unique<test::TTestHttpServer>(test::TTestHttpServer::TOptions { Root.path() });
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
    }

    QTemporaryDir Root;
    QTemporaryDir Out;
    QByteArray Payload;
    std::unique_ptr<test::TTestHttpServer> Server;
};
