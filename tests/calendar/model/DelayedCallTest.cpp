#include "calendar/model/DelayedCall.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A zero delay fires on the next pass of the event loop, so nothing here waits.
void runEventLoopOnce()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DelayedCall, QtTimerRunsTheCallOnceUnlessTheHandleWasReleased)
{
    int runs = 0;
    auto kept = scheduleOnQtTimer(std::chrono::milliseconds(0), [&] { ++runs; });
    auto released = scheduleOnQtTimer(std::chrono::milliseconds(0), [&] { runs += 100; });
    released.reset();
    runEventLoopOnce();
    runEventLoopOnce();
    EXPECT_EQ(runs, 1);
}

TEST(DelayedCall, QtTimerCallMayReleaseItsOwnHandle)
{
    std::unique_ptr<DelayedCall> handle;
    int seen = 0;
    auto payload = std::make_shared<int>(7);
    handle = scheduleOnQtTimer(std::chrono::milliseconds(0), [&handle, &seen, payload] {
        handle.reset();
        seen = *payload;
    });
    runEventLoopOnce();
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(handle, nullptr);
}

} // namespace
} // namespace kavel
