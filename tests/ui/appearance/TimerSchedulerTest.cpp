// The repeating timer's rhythm: planned fires on a fixed grid from the first one, missed fires
// skipped, and the QTimer-backed scheduler keeping to that grid.
#include "ui/appearance/TimerScheduler.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(TimerSchedulerTest, NextFireStaysOnTheGridAndSkipsMissedFires)
{
    const Date first = Date::fromSecondsSince2001(1000);
    struct Case {
        double now;
        double want;
    };
    const std::vector<Case> cases = {
        {900, 1000},  // before the first fire
        {1000, 1060}, // at a fire: the next one
        {1000.5, 1060}, {1059.999, 1060}, {1060, 1120},
        {1000 + 60 * 1000 + 7, 1000 + 60 * 1001}, // a long sleep: missed fires are skipped
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TimerScheduler::nextFire(first, 60, Date::fromSecondsSince2001(c.now)).seconds, c.want)
            << c.now;
    // A broken interval never loops or divides by zero.
    EXPECT_EQ(TimerScheduler::nextFire(first, 0, Date::fromSecondsSince2001(5000)), first);
    EXPECT_EQ(TimerScheduler::nextFire(first, -60, Date::fromSecondsSince2001(5000)), first);
}

TEST(TimerSchedulerTest, QtTimerFiresAndPlansTheNextFireFromTheWallClock)
{
    Date wall = Date::fromSecondsSince2001(6000);
    QtTimerScheduler scheduler([&wall] { return wall; });
    int fires = 0;
    auto timer = scheduler.schedule(wall, 60, [&fires] { ++fires; });
    EXPECT_EQ(timer->nextFireDate(), wall);

    wall = wall.addingSeconds(150); // the process was asleep past two planned fires
    QCoreApplication::processEvents();
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(timer->nextFireDate(), Date::fromSecondsSince2001(6180));
}

TEST(TimerSchedulerTest, DestroyingTheHandleStopsTheTimer)
{
    Date wall = Date::fromSecondsSince2001(6000);
    QtTimerScheduler scheduler([&wall] { return wall; });
    int fires = 0;
    auto timer = scheduler.schedule(wall, 60, [&fires] { ++fires; });
    timer.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(fires, 0);
}

} // namespace
} // namespace kavel
