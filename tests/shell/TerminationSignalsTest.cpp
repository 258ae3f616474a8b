#include "shell/TerminationSignals.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;

TEST(TerminationSignals, ASignalArrivesOnTheEventLoopNotInsideTheHandler)
{
    TerminationSignals signals({SIGUSR1, SIGUSR2});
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

} // namespace KAVEL_TEST_SCOPE
