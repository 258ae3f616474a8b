#include "shell/NonReentrantTimers.h"
#include "support/TestSupport.h"
#include "ui/support/AppearanceFakes.h"

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;

TEST(NonReentrantTimers, ATickIsLeftOutInsideItsOwnPreviousTickOnly)
{
    test::FakeTimers inner;
    NonReentrantTimers timers(&inner);
    int ticks = 0;
    std::unique_ptr<RepeatingTimer> timer = timers.schedule(Date{100}, 15, [&] {
        ++ticks;
        // A tick that waits in a dialog lets the event loop fire the timer again.
        inner.last()->action();
    });
    ASSERT_EQ(inner.planned.size(), 1u);
    EXPECT_EQ(inner.last()->firstFire, Date{100});
    EXPECT_EQ(inner.last()->interval, 15.0);
    inner.last()->action();
    EXPECT_EQ(ticks, 1);
    inner.last()->action();
    EXPECT_EQ(ticks, 2);
    timer.reset();
    EXPECT_EQ(inner.aliveCount(), 0);
}

} // namespace KAVEL_TEST_SCOPE
