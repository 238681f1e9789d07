#include "platform/TerminationSignals.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

TEST(TerminationSignals, EachSignalBecomesARequestOnTheEventLoop)
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(strsignal(signalNumber));
        int received = 0;
        int calls = 0;
        const TTerminationSignals handlers([&](int _signalNumber) {
            received = _signalNumber;
            ++calls;
        });
        ASSERT_TRUE(handlers.Installed());
        ASSERT_EQ(kill(getpid(), signalNumber), 0);
        EXPECT_TRUE(test::WaitUntil([&] { return calls > 0; }, 10000));
        EXPECT_EQ(received, signalNumber);
        EXPECT_EQ(calls, 1);
    }
}

TEST(TerminationSignals, GivesThePreviousHandlersBack)
{
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction original { };
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &original), 0);
    {
        const TTerminationSignals handlers([](int) {});
        ASSERT_TRUE(handlers.Installed());
        struct sigaction during { };
        sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after { };
    sigaction(SIGHUP, &original, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST(TerminationSignals, OnlyOneInstanceOwnsTheSignals)
{
    int firstCalls = 0;
    const TTerminationSignals first([&](int) { ++firstCalls; });
    ASSERT_TRUE(first.Installed());
    {
        const TTerminationSignals second([](int) { ADD_FAILURE() << "the second instance was called"; });
        EXPECT_FALSE(second.Installed());
    }
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    EXPECT_TRUE(test::WaitUntil([&] { return firstCalls > 0; }, 10000));
}

}
