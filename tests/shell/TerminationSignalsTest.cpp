#include "shell/TerminationSignals.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;

TEST(TerminationSignals, ASignalArrivesOnTheEventLoopNotInsideTheHandler)
{
    TerminationSignals signals({SIGUSR1, SIGUSR2}, std::nullopt);
    QSignalSpy received(&signals, &TerminationSignals::received);
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    ASSERT_EQ(std::raise(SIGUSR2), 0);
    // The handler only wrote to the pipe: nothing was emitted yet.
    EXPECT_EQ(received.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGUSR1);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGUSR2);
}

TEST(TerminationSignals, ASignalEndsTheProcessAfterTheGraceThoughTheEventLoopNeverRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TerminationSignals signals({SIGUSR1}, std::chrono::milliseconds(50));
            std::raise(SIGUSR1);
            // A GUI thread stuck in its work never reads the pipe; a minute later the child ends
            // on its own, and the expectation fails.
            for (int i = 0; i < 600; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGUSR1), "");
}

// A signal whose byte is queued when the watch ends, before its thread has read it: the process
// goes on and ends as it chooses, not by the signal once the whole grace has passed; the handler
// that was there before is back.
TEST(TerminationSignals, AWatchEndingRightAfterASignalLetsTheProcessEndAsItChooses)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct sigaction ignored = {};
            ignored.sa_handler = SIG_IGN;
            sigemptyset(&ignored.sa_mask);
            ::sigaction(SIGUSR1, &ignored, nullptr);
            auto signals =
                std::make_unique<TerminationSignals>(std::initializer_list<int>{SIGUSR1}, std::chrono::seconds(5));
            std::raise(SIGUSR1);
            signals.reset();
            struct sigaction now = {};
            ::sigaction(SIGUSR1, nullptr, &now);
            std::_Exit(now.sa_handler == SIG_IGN ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace KAVEL_TEST_SCOPE
