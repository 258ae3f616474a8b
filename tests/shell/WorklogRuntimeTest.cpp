/*
 * Runs the heartbeat of a WorklogRuntime by hand and checks what a tick changes. The fake timers
 * only record what was planned; tickAt moves the shared clock and calls the recorded action, while
 * SystemEvents signals stand in for activation, waking and a zone change. A tick compares the new
 * time with lastNow, so whether a blocked tick records its time decides if a midnight or a meeting
 * start is caught up later or passes for good. The last tests cover the calendar store's change
 * handler, which must not outlive the runtime, and the time zone caches of the process.
 */
#include "shell/WorklogRuntime.h"
#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/reminders/ReminderService.h"
#include "calendar/support/ReminderFakes.h"
#include "calendar/model/CalendarService.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "onboarding/model/OnboardingState.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSelection.h"
#include "support/TestSupport.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// The runtime gets plain pointers to timers, events and defaults. It is declared after them and is
// therefore destroyed before them.
struct RuntimeFixture : ::testing::Test {
    StoreFixture fixture;
    std::shared_ptr<WorklogStore> store = std::shared_ptr<WorklogStore>(fixture.make());
    FakeTimers timers;
    SystemEvents events;
    MemoryDefaults defaults;
    bool promptOpen = false;
    std::unique_ptr<WorklogRuntime> runtime;

    RuntimeFixture() { runtime = std::make_unique<WorklogRuntime>(store, nullptr, nullptr, true, environment()); }

    WorklogRuntimeEnvironment environment()
    {
        WorklogRuntimeEnvironment e;
        // Read anew on every call, so setting fixture.clock is enough to move the runtime's time.
        e.now = [this] { return fixture.clock; };
        e.currentCalendar = [] { return Calendar(berlin); };
        e.timers = &timers;
        e.events = &events;
        e.defaults = &defaults;
        e.promptOpen = [this] { return promptOpen; };
        e.applicationActive = [] { return false; };
        return e;
    }

    // The clock is set before the action runs, because the tick asks now for the time and is not
    // handed one.
    void tickAt(Date when)
    {
        fixture.clock = when;
        timers.last()->action();
    }
    // Converts in the Berlin calendar, so the comparison with today does not depend on the zone of
    // the machine.
    QDate selectedDay() const { return Calendar(berlin).localDate(storeSelection(*store).selectedDate()); }
};

TEST_F(RuntimeFixture, TheFirstTickComesFifteenSecondsAfterCreationAndNoneDuringIt)
{
    ASSERT_EQ(timers.planned.size(), 1u);
    EXPECT_EQ(timers.last()->interval, 15.0);
    // The clock starts at 10:00, so the first tick is due at 10:00:15. The creation time is
    // already in lastNow and is what that tick compares with.
    EXPECT_EQ(timers.last()->firstFire, at(today, 10).addingSeconds(15));
    EXPECT_EQ(runtime->lastNow(), at(today, 10));

    StoreFixture other;
    WorklogRuntime disabled(std::shared_ptr<WorklogStore>(other.make()), nullptr, nullptr, false, {});
    EXPECT_EQ(timers.planned.size(), 1u);
}

TEST_F(RuntimeFixture, TheSelectedDayFollowsMidnightOnlyWhenTheEndedDayWasShown)
{
    // The last recorded time is 10:00 of the day before, and that day is the one selected, so the
    // selection moves along.
    tickAt(at(today.addDays(1), 0, 0, 10));
    EXPECT_EQ(selectedDay(), today.addDays(1));
    EXPECT_EQ(runtime->lastNow(), at(today.addDays(1), 0, 0, 10));

    // Another day selected: it stays at the next midnight.
    storeNavigation(*store).selectDay(at(today.addDays(-3), 12));
    tickAt(at(today.addDays(2), 0, 0, 10));
    EXPECT_EQ(selectedDay(), today.addDays(-3));
}

TEST_F(RuntimeFixture, ADayChangeWaitsWhileTheStoreIsBusyOrAPromptIsOpenAndComesAtTheNextFreeTick)
{
    // An open draft is what makes the store busy here.
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(QStringLiteral("Typed"), 600, 660));
    ASSERT_TRUE(storeActivity(*store).busy());
    tickAt(at(today.addDays(1), 0, 0, 5));
    EXPECT_EQ(selectedDay(), today);
    // The blocked tick must not record its time. Had it stored 00:00:05, the following ticks would
    // compare two times of the same day and the change would be lost.
    EXPECT_EQ(runtime->lastNow(), at(today, 10));
    storePendingChanges(*store).cancelPendingChange();

    promptOpen = true;
    tickAt(at(today.addDays(1), 0, 0, 20));
    EXPECT_EQ(selectedDay(), today);
    promptOpen = false;
    // Still compared with 10:00 of the day before, so the change is made 35 seconds after
    // midnight.
    tickAt(at(today.addDays(1), 0, 0, 35));
    EXPECT_EQ(selectedDay(), today.addDays(1));
}

TEST_F(RuntimeFixture, DuringTheOnboardingATickOnlyRecordsTheTimeSoAMidnightPassedThenIsNotSeenLater)
{
    auto introduction = std::make_shared<OnboardingState>(nullptr);
    storeIntroduction(*store).setIntroduction(introduction);
    introduction->show();
    ASSERT_TRUE(introduction->isPresented());
    tickAt(at(today.addDays(1), 0, 0, 10));
    // Unlike with a busy store, the time is recorded here. The tick after the onboarding compares
    // 00:00:25 with 00:00:10, finds the same day and leaves the selection alone.
    EXPECT_EQ(runtime->lastNow(), at(today.addDays(1), 0, 0, 10));
    EXPECT_EQ(selectedDay(), today);
    introduction->complete();
    tickAt(at(today.addDays(1), 0, 0, 25));
    EXPECT_EQ(selectedDay(), today);
}

TEST_F(RuntimeFixture, ActivationOnlyMarksTheCalendarForRefreshAndWakingTicksAtOnce)
{
    Q_EMIT events.applicationActivated();
    EXPECT_TRUE(storeCalendarIntegration(*store).calendarRefreshRequested());
    // An unchanged lastNow shows that the activation ran no tick.
    EXPECT_EQ(runtime->lastNow(), at(today, 10));

    // The clock has to be set before the signal, since waking ticks inside the emit without any
    // timer firing.
    fixture.clock = at(today.addDays(1), 7);
    Q_EMIT events.wokeFromSleep();
    EXPECT_EQ(runtime->lastNow(), at(today.addDays(1), 7));
    EXPECT_EQ(selectedDay(), today.addDays(1));
}

// The heartbeat with its two services: the agenda with a meeting at 10:00 and the sound as
// its start action, and the reminders with the card.
struct ServicesFixture : RuntimeFixture {
    std::shared_ptr<CalendarService> connection = std::make_shared<CalendarService>(nullptr, nullptr, false);
    int reads = 0;
    int sounds = 0;
    test::FakeDelivery delivery;
    test::FakePresenter presenter;
    std::unique_ptr<MeetingAgendaService> meetings;
    std::unique_ptr<ReminderService> reminders;

    ServicesFixture()
    {
        connection->setAccessState(CalendarAccessState::fullAccess);
        connection->setSelectedCalendarIdentifier(QStringLiteral("work"));
        MeetingAgendaEnvironment agenda;
        agenda.clock = [this] { return fixture.clock; };
        agenda.currentCalendar = [] { return Calendar(berlin); };
        // Returns the same meeting whatever date is asked for. It starts at 10:01, so ticks at
        // 10:00:50 and 10:01:05 lie on either side of the start.
        agenda.readEvents = [this](Date) {
            ++reads;
            CalendarEventSnapshot e;
            e.identifier = QStringLiteral("Standup");
            e.startDate = at(today, 10, 1);
            e.endDate = at(today, 10, 30);
            return std::optional(std::vector{e});
        };
        agenda.playSound = [this] { ++sounds; };
        agenda.openURL = [](const QUrl&, std::function<void(bool)> done) { done(false); };
        meetings = std::make_unique<MeetingAgendaService>(connection, nullptr, agenda);
        meetings->setStartAction(MeetingStartAction::sound);
        // The settings are read, changed and written back, so all but enabled keep their values.
        ReminderSettings on = storeReminders(*store).reminderSettings();
        on.enabled = true;
        storeReminders(*store).setReminderSettings(on);
        reminders = std::make_unique<ReminderService>(store.get(), delivery, presenter, [this] { return fixture.clock; },
                                                      nullptr);
        // Replaces the runtime of the base fixture, which had no services. The new one plans its
        // timer before the old one is destroyed, and tickAt uses the timer planned last.
        runtime = std::make_unique<WorklogRuntime>(store, reminders.get(), meetings.get(), true, environment());
    }
};

TEST_F(ServicesFixture, EachTickRefreshesTheAgendaActsOnMeetingStartsAndLetsTheRemindersDecide)
{
    tickAt(at(today, 10, 0, 50));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(presenter.shown);
    // The start at 10:01 lies between the previous tick at 10:00:50 and this one, which triggers
    // the sound once.
    tickAt(at(today, 10, 1, 5));
    EXPECT_EQ(sounds, 1);
    // An activation marks the agenda for a re-read at the next tick.
    Q_EMIT events.applicationActivated();
    tickAt(at(today, 10, 1, 20));
    // The tick at 10:01:05 used the agenda it already had. Only the mark set by the activation
    // takes the count from 1 to 2.
    EXPECT_EQ(reads, 2);
}

TEST_F(ServicesFixture, ADataOperationHoldsTheStartBackUntilTheNextTickWithinTheGap)
{
    tickAt(at(today, 10, 0, 50));
    storeDataOperations(*store).setDataOperationActive(true);
    // The start is held back, not used up: at 10:01:20 the engine still looks back to 10:00:50, a
    // gap of 30 seconds that contains 10:01.
    tickAt(at(today, 10, 1, 5));
    EXPECT_EQ(sounds, 0);
    storeDataOperations(*store).setDataOperationActive(false);
    tickAt(at(today, 10, 1, 20));
    EXPECT_EQ(sounds, 1);
}

TEST_F(ServicesFixture, AStartDuringTheSleepOrTheIntroductionPassesWithoutAction)
{
    tickAt(at(today, 10, 0, 50));
    // Awake 40 seconds later: close enough to fire, but the wake resets the start clock first.
    fixture.clock = at(today, 10, 1, 30);
    Q_EMIT events.wokeFromSleep();
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(runtime->lastNow(), at(today, 10, 1, 30));

    auto introduction = std::make_shared<OnboardingState>(nullptr);
    storeIntroduction(*store).setIntroduction(introduction);
    introduction->show();
    // Waking may have read the agenda as well, so the check is against the count at this point and
    // not a fixed number.
    const int readsBefore = reads;
    tickAt(at(today, 10, 5));
    // The start clock moves on during the introduction, so a meeting that began in that time
    // cannot fire once it is over.
    EXPECT_EQ(meetings->startEngine().previous, at(today, 10, 5));
    EXPECT_EQ(reads, readsBefore);
}

TEST(WorklogRuntimeCalendarStore, AChangeOfTheCalendarStoreOnlyMarksTheCalendarForRefresh)
{
    StoreFixture fixture;
    auto calendarStore = std::make_shared<FakeCalendarEventStore>();
    // Replaced before make is called, so that the store is built with the service that listens to
    // this calendar store.
    fixture.calendarService = std::make_shared<CalendarService>(calendarStore, nullptr, false);
    const std::shared_ptr<WorklogStore> store(fixture.make());
    FakeTimers timers;
    SystemEvents events;
    WorklogRuntimeEnvironment environment;
    environment.now = [&fixture] { return fixture.clock; };
    environment.timers = &timers;
    environment.events = &events;
    {
        WorklogRuntime disabled(store, nullptr, nullptr, false, environment);
        EXPECT_FALSE(calendarStore->hasChangeHandler());
    }
    {
        // The block ends the runtime's life before that of the calendar store, whose handler has
        // to be gone afterwards.
        WorklogRuntime runtime(store, nullptr, nullptr, true, environment);
        ASSERT_TRUE(calendarStore->hasChangeHandler());
        calendarStore->announceChange();
        EXPECT_TRUE(storeCalendarIntegration(*store).calendarRefreshRequested());
        // The announcement only sets the mark; no tick ran, so the time is still that of creation.
        EXPECT_EQ(runtime.lastNow(), at(today, 10));
    }
    // The store outlives its heartbeat: nobody is left to tell.
    EXPECT_FALSE(calendarStore->hasChangeHandler());
}

} // namespace KAVEL_TEST_SCOPE

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace KAVEL_TEST_SCOPE {

// Names the zone ICU currently takes as its default. ICU caches that default, so a stale cache
// shows up here. createDefault hands over a new object, which the unique_ptr frees.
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
        // tzname[0] is the name of standard time, so NZST is right in the summer months too. The C
        // library fills it when it reads the zone again, not when the system setting changes.
        EXPECT_STREQ(::tzname[0], "NZST");
    }
    // The rest of the process goes on in its own zone.
    refreshProcessTimeZone();
}

} // namespace KAVEL_TEST_SCOPE
