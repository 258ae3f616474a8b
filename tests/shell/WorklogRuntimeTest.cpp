#include "shell/WorklogRuntime.h"
#include "calendar/model/CalendarService.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "onboarding/model/OnboardingState.h"
#include "store/StoreTestSupport.h"
#include "support/TestSupport.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

struct RuntimeFixture : ::testing::Test {
    StoreFixture fixture;
    std::shared_ptr<WorklogStore> store = std::shared_ptr<WorklogStore>(fixture.make());
    FakeTimers timers;
    SystemEvents events;
    MemoryDefaults defaults;
    bool promptOpen = false;
    std::unique_ptr<WorklogRuntime> runtime;

    RuntimeFixture()
    {
        WorklogRuntimeEnvironment environment;
        environment.now = [this] { return fixture.clock; };
        environment.currentCalendar = [] { return Calendar(berlin); };
        environment.timers = &timers;
        environment.events = &events;
        environment.defaults = &defaults;
        environment.promptOpen = [this] { return promptOpen; };
        runtime = std::make_unique<WorklogRuntime>(store, true, environment);
    }

    void tickAt(Date when)
    {
        fixture.clock = when;
        timers.last()->action();
    }
    QDate selectedDay() const { return Calendar(berlin).localDate(store->selectedDate()); }
};

TEST_F(RuntimeFixture, TheFirstTickComesFifteenSecondsAfterCreationAndNoneDuringIt)
{
    ASSERT_EQ(timers.planned.size(), 1u);
    EXPECT_EQ(timers.last()->interval, 15.0);
    EXPECT_EQ(timers.last()->firstFire, at(today, 10).addingSeconds(15));
    EXPECT_EQ(runtime->lastNow(), at(today, 10));

    StoreFixture other;
    WorklogRuntime disabled(std::shared_ptr<WorklogStore>(other.make()), false, {});
    EXPECT_EQ(timers.planned.size(), 1u);
}

TEST_F(RuntimeFixture, TheSelectedDayFollowsMidnightOnlyWhenTheEndedDayWasShown)
{
    tickAt(at(today.addDays(1), 0, 0, 10));
    EXPECT_EQ(selectedDay(), today.addDays(1));
    EXPECT_EQ(runtime->lastNow(), at(today.addDays(1), 0, 0, 10));

    // Another day selected: it stays at the next midnight.
    store->selectDay(at(today.addDays(-3), 12));
    tickAt(at(today.addDays(2), 0, 0, 10));
    EXPECT_EQ(selectedDay(), today.addDays(-3));
}

TEST_F(RuntimeFixture, ADayChangeWaitsWhileTheStoreIsBusyOrAPromptIsOpenAndComesAtTheNextFreeTick)
{
    ASSERT_TRUE(store->beginEntry(QStringLiteral("Typed"), 600, 660));
    ASSERT_TRUE(store->busy());
    tickAt(at(today.addDays(1), 0, 0, 5));
    EXPECT_EQ(selectedDay(), today);
    EXPECT_EQ(runtime->lastNow(), at(today, 10));
    store->cancelPendingChange();

    promptOpen = true;
    tickAt(at(today.addDays(1), 0, 0, 20));
    EXPECT_EQ(selectedDay(), today);
    promptOpen = false;
    tickAt(at(today.addDays(1), 0, 0, 35));
    EXPECT_EQ(selectedDay(), today.addDays(1));
}

TEST_F(RuntimeFixture, DuringTheOnboardingATickOnlyRecordsTheTimeSoAMidnightPassedThenIsNotSeenLater)
{
    auto introduction = std::make_shared<OnboardingState>(nullptr);
    store->setIntroduction(introduction);
    introduction->show();
    ASSERT_TRUE(introduction->isPresented());
    tickAt(at(today.addDays(1), 0, 0, 10));
    EXPECT_EQ(runtime->lastNow(), at(today.addDays(1), 0, 0, 10));
    EXPECT_EQ(selectedDay(), today);
    introduction->complete();
    tickAt(at(today.addDays(1), 0, 0, 25));
    EXPECT_EQ(selectedDay(), today);
}

TEST_F(RuntimeFixture, ActivationOnlyMarksTheCalendarForRefreshAndWakingTicksAtOnce)
{
    Q_EMIT events.applicationActivated();
    EXPECT_TRUE(store->calendarRefreshRequested());
    EXPECT_EQ(runtime->lastNow(), at(today, 10));

    fixture.clock = at(today.addDays(1), 7);
    Q_EMIT events.wokeFromSleep();
    EXPECT_EQ(runtime->lastNow(), at(today.addDays(1), 7));
    EXPECT_EQ(selectedDay(), today.addDays(1));
}

TEST(WorklogRuntimeCalendarStore, AChangeOfTheCalendarStoreOnlyMarksTheCalendarForRefresh)
{
    StoreFixture fixture;
    auto calendarStore = std::make_shared<FakeCalendarEventStore>();
    fixture.calendarService = std::make_shared<CalendarService>(calendarStore, nullptr, false);
    const std::shared_ptr<WorklogStore> store(fixture.make());
    FakeTimers timers;
    SystemEvents events;
    WorklogRuntimeEnvironment environment;
    environment.now = [&fixture] { return fixture.clock; };
    environment.timers = &timers;
    environment.events = &events;
    {
        WorklogRuntime disabled(store, false, environment);
        EXPECT_FALSE(calendarStore->hasChangeHandler());
    }
    {
        WorklogRuntime runtime(store, true, environment);
        ASSERT_TRUE(calendarStore->hasChangeHandler());
        calendarStore->announceChange();
        EXPECT_TRUE(store->calendarRefreshRequested());
        EXPECT_EQ(runtime.lastNow(), at(today, 10));
    }
    // The store outlives its heartbeat: nobody is left to tell.
    EXPECT_FALSE(calendarStore->hasChangeHandler());
}

} // namespace KAVEL_TEST_SCOPE

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace KAVEL_TEST_SCOPE {

std::string icuDefaultZone()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

TEST_F(RuntimeFixture, AZoneChangeRefreshesTheCachesOfTheCLibraryAndIcu)
{
    {
        test::ScopedSystemZone zone("Pacific/Auckland");
        Q_EMIT events.timeZoneChanged();
        EXPECT_EQ(icuDefaultZone(), "Pacific/Auckland");
        EXPECT_STREQ(::tzname[0], "NZST");
    }
    // The rest of the process goes on in its own zone.
    refreshProcessTimeZone();
}

} // namespace KAVEL_TEST_SCOPE
