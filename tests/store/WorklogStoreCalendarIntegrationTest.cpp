/*
 * Drives the store's calendar integration against a fake calendar and checks which days are read,
 * which copies end up in the day plan and what the calendar service then reports. Imports start
 * from preparing, choosing a calendar, navigating or an idle refresh; while an editor or form is
 * open they are put off by a request flag. Linked copies follow their calendar and go when another
 * one is chosen, while detached ones stay. The tests count reads through the fake's list of
 * requested ranges, one per day.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"

#include "StoreTestSupport.h"

#include "calendar/model/CalendarConnectionReader.h"
#include "calendar/model/CalendarEventSnapshot.h"
#include "calendar/model/CalendarTestDoubles.h"

#include <QCoreApplication>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const QString work = QStringLiteral("cal-1");
const QString home = QStringLiteral("cal-2");

CalendarStoreEvent storeEvent(const QString& id, Date start, Date end)
{
    // One id serves as both event and item identifier, so a test can recognise the imported copy
    // by the short id it chose.
    CalendarStoreEvent e;
    e.eventIdentifier = id;
    e.calendarItemIdentifier = id;
    e.title = QStringLiteral("Meeting ") + id;
    e.startDate = start;
    e.endDate = end;
    return e;
}

// Delivers what the calendar store answered to the GUI thread.
void deliver()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A store on a calendar service with system access over a fake calendar store that holds the
// calendars "cal-1" (selected) and "cal-2"; listings run at once and automatic booking is off.
struct IntegrationFixture : StoreFixture {
    // The service and the reader work on this same object, so a test can change the calendars,
    // events or access state after construction and the next read sees it.
    std::shared_ptr<FakeCalendarEventStore> eventStore = std::make_shared<FakeCalendarEventStore>();
    MemoryDefaults calendarDefaults;
    ManualDelayedCalls calendarTimers;
    // Declared last, so it is destroyed before the defaults and timers above, which the calendar
    // service uses.
    std::unique_ptr<WorklogStore> store;

    explicit IntegrationFixture(bool integrationEnabled = true)
    {
        // Tests rely on this order: erasing the first entry takes away the selected calendar.
        data().calendars = {{work, QStringLiteral("Work"), std::nullopt}, {home, QStringLiteral("Home"), std::nullopt}};
        data().eventsByCalendar[work] = {storeEvent(QStringLiteral("w1"), at(today, 9), at(today, 10)),
                                         storeEvent(QStringLiteral("w2"), at(today, 14), at(today, 15))};
        data().eventsByCalendar[home] = {storeEvent(QStringLiteral("h1"), at(today, 18), at(today, 19))};
        // Both settings have to be in place before the service is built, because it starts from
        // these defaults; no test has to select "cal-1" first.
        calendarDefaults.setString(CalendarService::selectionKey, work);
        calendarDefaults.setBool(CalendarService::automaticallyConfirmKey, false);
        CalendarServiceEnvironment env;
        // Reads the fixture's clock at each call, so a changed clock takes effect without
        // rebuilding the service.
        env.now = [this] { return clock; };
        env.scheduleDelayedCall = calendarTimers.scheduler();
        calendarService = std::make_shared<CalendarService>(eventStore, &calendarDefaults, true,
                                                            CalendarConnectionReader::overStore(eventStore), env);
        store = std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), calendarService, persistence,
                                               WorklogInitialContent::empty, false, integrationEnabled, backup,
                                               &defaults, environment());
    }

    CalendarStoreData& data() { return eventStore->data(); }
    // The fake records one range per day it is asked for, so a week adds seven and a single day
    // one.
    std::size_t reads() { return data().eventRanges.size(); }
    QStringList eventsOn(QDate day) const
    {
        QStringList ids;
        // Blocks without a calendar event are listed by their title, so one list shows copies and
        // own entries side by side, such as "w0" next to "Block 7".
        for (const TimeBlock& b : storeDayQueries(*store).blocks(dayKey(day)))
            ids << b.sourceEventIdentifier.value_or(b.title);
        return ids;
    }
};

TEST(WorklogStoreCalendarIntegration, WithoutIntegrationTheStoreLeavesTheCalendarAlone)
{
    IntegrationFixture f(false);
    // Taken after construction, so that only reads caused by the calls below would show up as a
    // difference.
    const int authorizationReads = f.data().authorizationReads;
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    // Set by hand so that the last checks can show the idle refresh leaving the request untouched
    // instead of using it up.
    storeCalendarIntegration(*f.store).setCalendarRefreshRequested(true);

    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    storeCalendarIntegration(*f.store).requestCalendarAccess();
    storeCalendarIntegration(*f.store).selectCalendar(home);
    storeCalendarIntegration(*f.store).importVisibleWeek();
    storeCalendarIntegration(*f.store).refreshCalendarWhenIdle();
    storeCalendarIntegration(*f.store).setCalendarEventsAutomaticallyConfirmed(true);

    EXPECT_FALSE(storeCalendarIntegration(*f.store).calendarIntegrationPrepared());
    EXPECT_EQ(f.data().authorizationReads, authorizationReads);
    // No pending answer means that the access request did not reach the calendar store.
    EXPECT_TRUE(f.data().pendingAnswers.empty());
    EXPECT_EQ(f.calendarService->selectedCalendarIdentifier(), work);
    EXPECT_FALSE(f.calendarService->automaticallyConfirmEvents());
    EXPECT_EQ(f.reads(), 0u);
    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
    EXPECT_TRUE(f.store->allDays().empty());
}

TEST(WorklogStoreCalendarIntegration, PreparingImportsTheSelectedDayAndPublishesTheImport)
{
    IntegrationFixture f;
    // An old message is planted to show that a successful import clears it.
    f.calendarService->setLastErrorMessage(QStringLiteral("old problem"));

    storeCalendarIntegration(*f.store).prepareCalendarIntegration();

    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarIntegrationPrepared());
    EXPECT_EQ(f.eventsOn(today), (QStringList{QStringLiteral("w1"), QStringLiteral("w2")}));
    // Two events from "cal-1"; the one in "cal-2" is not counted because that calendar is not
    // selected.
    EXPECT_EQ(f.calendarService->lastImportCount(), 2);
    EXPECT_EQ(f.calendarService->lastImportDate(), dayKey(today));
    EXPECT_FALSE(f.calendarService->lastErrorMessage());
}

TEST(WorklogStoreCalendarIntegration, TheImportDateIsTheImportedDayNotTheClockTime)
{
    IntegrationFixture f;
    const QDate yesterday = today.addDays(-1);
    f.data().eventsByCalendar[work] = {storeEvent(QStringLiteral("past"), at(yesterday, 9), at(yesterday, 10))};
    storeSelection(*f.store).setSelectedDate(dayKey(yesterday));

    // This import works without preparing first, unlike the import of a visible week, which does
    // nothing until then.
    EXPECT_EQ(storeCalendarIntegration(*f.store).importSelectedCalendarEvents(), 1);
    EXPECT_EQ(f.calendarService->lastImportDate(), dayKey(yesterday));
    EXPECT_EQ(f.eventsOn(yesterday), QStringList{QStringLiteral("past")});
}

TEST(WorklogStoreCalendarIntegration, AnImportWhileBusyWaitsForTheNextIdleRefresh)
{
    IntegrationFixture f;
    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    f.data().eventsByCalendar[work].push_back(storeEvent(QStringLiteral("w3"), at(today, 16), at(today, 17)));
    // An open block editor makes the store busy, so an import must not change blocks underneath
    // it.
    storeEditors(*f.store).setEditingBlockID(numberedId(1));
    const std::size_t readsBefore = f.reads();

    // Returns 0 because nothing was imported yet; the request flag is what keeps the wish alive.
    EXPECT_EQ(storeCalendarIntegration(*f.store).importSelectedCalendarEvents(), 0);
    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
    // Still busy, so the refresh neither reads nor drops the request.
    storeCalendarIntegration(*f.store).refreshCalendarWhenIdle();
    EXPECT_EQ(f.reads(), readsBefore);
    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarRefreshRequested());

    storeEditors(*f.store).setEditingBlockID(std::nullopt);
    storeCalendarIntegration(*f.store).refreshCalendarWhenIdle();
    EXPECT_FALSE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
    EXPECT_EQ(f.eventsOn(today), (QStringList{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}));
    // The count covers all events found for the day, not just the newly added "w3".
    EXPECT_EQ(f.calendarService->lastImportCount(), 3);

    // Without a request the heartbeat reads nothing.
    const std::size_t readsAfter = f.reads();
    storeCalendarIntegration(*f.store).refreshCalendarWhenIdle();
    EXPECT_EQ(f.reads(), readsAfter);
}

TEST(WorklogStoreCalendarIntegration, SeveralShownDaysAreImportedTogetherWithoutPublishingACount)
{
    const QDate monday(2026, 3, 2);
    const QDate friday(2026, 3, 6);
    // Lies just outside the week of 2 to 8 March, so its event must not appear.
    const QDate nextMonday(2026, 3, 9);
    IntegrationFixture f;
    f.data().eventsByCalendar[work] = {storeEvent(QStringLiteral("mon"), at(monday, 9), at(monday, 10)),
                                       storeEvent(QStringLiteral("fri"), at(friday, 9), at(friday, 10)),
                                       storeEvent(QStringLiteral("next"), at(nextMonday, 9), at(nextMonday, 10))};
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    // A marker value: it must still be there at the end, since an import of several days publishes
    // no count.
    f.calendarService->setLastImportCount(7);

    // Not yet prepared: the week is not read.
    storeCalendarIntegration(*f.store).importVisibleWeek();
    EXPECT_EQ(f.reads(), 0u);

    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    // Monday to Sunday, one read for each day, in spite of the earlier call that read nothing.
    EXPECT_EQ(f.reads(), 7u);
    EXPECT_EQ(f.eventsOn(monday), QStringList{QStringLiteral("mon")});
    EXPECT_EQ(f.eventsOn(friday), QStringList{QStringLiteral("fri")});
    EXPECT_TRUE(f.eventsOn(nextMonday).isEmpty());
    // The return value follows the same rule as the published count: with several days shown it is
    // 0, even though the week does hold events.
    EXPECT_EQ(storeCalendarIntegration(*f.store).importSelectedCalendarEvents(), 0);
    EXPECT_EQ(f.calendarService->lastImportCount(), 7);
    EXPECT_FALSE(f.calendarService->lastImportDate());

    // The three-day view reads its three days: the working days around the Wednesday.
    IntegrationFixture g;
    storeNavigation(*g.store).setDayPresentation(DayPresentation::surrounding);
    storeCalendarIntegration(*g.store).prepareCalendarIntegration();
    EXPECT_EQ(g.reads(), 3u);
    EXPECT_EQ(storeNavigation(*g.store).visibleTimelineDates(),
              (std::vector<Date>{dayKey(today.addDays(-1)), dayKey(today), dayKey(today.addDays(1))}));
}

TEST(WorklogStoreCalendarIntegration, AnUnreadableCalendarImportsNothingAndKeepsTheCopies)
{
    IntegrationFixture f;
    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    const std::vector<TimeBlock> copies = storeDayQueries(*f.store).blocks(dayKey(today));
    // Removes the selected "cal-1" from the list while its events stay in the fake, so the import
    // fails because the calendar is missing and not because the day is empty.
    f.data().calendars.erase(f.data().calendars.begin());

    EXPECT_EQ(storeCalendarIntegration(*f.store).importSelectedCalendarEvents(), 0);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(dayKey(today)), copies);
    EXPECT_TRUE(f.calendarService->lastErrorMessage().has_value());
    // Still the count from preparing; a failed import does not overwrite it with 0.
    EXPECT_EQ(f.calendarService->lastImportCount(), 2);
}

TEST(WorklogStoreCalendarIntegration, AFailedReadKeepsTheCopiesOfEveryDayItWasAskedFor)
{
    const QDate monday(2026, 3, 2);
    IntegrationFixture f;
    f.data().eventsByCalendar[work] = {storeEvent(QStringLiteral("mon"), at(monday, 9), at(monday, 10)),
                                       storeEvent(QStringLiteral("today"), at(today, 9), at(today, 10))};
    // The timeline shows a single day here, so only today is imported and Monday's event stays out
    // until the week is read further down.
    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    const std::vector<TimeBlock> todays = storeDayQueries(*f.store).blocks(dayKey(today));
    ASSERT_EQ(f.eventsOn(today), QStringList{QStringLiteral("today")});
    f.data().failsReads = true;

    // A failed read must not be taken for an empty day, or the merge would remove every copy of
    // it.
    EXPECT_EQ(storeCalendarIntegration(*f.store).importSelectedCalendarEvents(), 0);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(dayKey(today)), todays);
    EXPECT_EQ(f.calendarService->lastErrorMessage(),
              l10n(u"Der Kalender ist momentan nicht lesbar. Vorhandene Einträge bleiben erhalten."));
    // One event from the first, successful import.
    EXPECT_EQ(f.calendarService->lastImportCount(), 1);

    f.data().failsReads = false;
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    storeCalendarIntegration(*f.store).importVisibleWeek();
    const std::vector<TimeBlock> mondays = storeDayQueries(*f.store).blocks(dayKey(monday));
    ASSERT_EQ(f.eventsOn(monday), QStringList{QStringLiteral("mon")});
    f.data().failsReads = true;
    // The failure now covers seven days at once; both the Monday copy and today's have to survive
    // it.
    storeCalendarIntegration(*f.store).importVisibleWeek();
    EXPECT_EQ(storeDayQueries(*f.store).blocks(dayKey(monday)), mondays);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(dayKey(today)), todays);
}

TEST(WorklogStoreCalendarIntegration, ChoosingACalendarReplacesOnlyTheCopiesThatFollowTheOldOne)
{
    IntegrationFixture f;
    const QDate yesterday = today.addDays(-1);
    const QDate before = today.addDays(-2);
    // Stands for an event that was already taken over: being detached, it has to survive every
    // change of calendar below.
    TimeBlock accepted = calendarCopy(5, 600, 630);
    accepted.sourceEventIdentifier = QStringLiteral("w0");
    accepted.calendarLinkState = CalendarLinkState::detached;
    // Today gets two entries that must stay, the detached one and a plain block; the day before
    // yesterday gets a linked copy that lies outside the shown day.
    f.store->setDays({{dayKey(today), {accepted, block(7, 700, 730)}}, {dayKey(before), {calendarCopy(6, 600, 630)}}});
    CalendarEventSnapshot homeEvent;
    homeEvent.identifier = QStringLiteral("h0");
    homeEvent.startDate = at(yesterday, 9);
    homeEvent.endDate = at(yesterday, 10);
    // Places a copy from "cal-2" on yesterday while "cal-1" is still selected, to show later that
    // copies are removed by their calendar and not by their day.
    storeCalendarIntegration(*f.store).applyCalendarEvents({homeEvent}, at(yesterday, 12), home);
    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    const QStringList recorded{QStringLiteral("w0"), QStringLiteral("Block 7")};
    // In order of start minute: w1 at 540, w0 at 600, Block 7 at 700 and w2 at 840.
    EXPECT_EQ(f.eventsOn(today), QStringList{QStringLiteral("w1")} + recorded + QStringList{QStringLiteral("w2")});
    // Lets the save that is waiting run now, so that the pending count further down belongs to the
    // change of calendar alone.
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);

    // The same calendar again: imported again, nothing removed.
    const std::size_t readsBefore = f.reads();
    storeCalendarIntegration(*f.store).selectCalendar(work);
    // One read, for the shown day; the copy two days back is neither read again nor dropped.
    EXPECT_EQ(f.reads(), readsBefore + 1);
    EXPECT_EQ(f.eventsOn(before), QStringList{QStringLiteral("event-6")});

    storeCalendarIntegration(*f.store).selectCalendar(home);
    EXPECT_EQ(f.calendarService->selectedCalendarIdentifier(), home);
    // w1 and w2 go with the old calendar, and h1 at 18:00 sorts behind the two recorded entries.
    EXPECT_EQ(f.eventsOn(today), recorded + QStringList{QStringLiteral("h1")});
    // The old calendar's linked copies also go from days that are not shown.
    EXPECT_TRUE(f.eventsOn(before).isEmpty());
    // This copy already belongs to the newly chosen calendar, so it stays.
    EXPECT_EQ(f.eventsOn(yesterday), QStringList{QStringLiteral("h0")});
    // Removing copies on several days and importing the new ones leaves a single save waiting.
    EXPECT_EQ(f.scheduler.pending(), 1u);

    // None: the old calendar's copies go from every day; a day counts as live only while it
    // still holds some copy.
    storeCalendarIntegration(*f.store).selectCalendar(std::nullopt);
    EXPECT_FALSE(f.calendarService->selectedCalendarIdentifier());
    EXPECT_EQ(f.eventsOn(today), recorded);
    EXPECT_TRUE(f.eventsOn(yesterday).isEmpty());
    const std::set<Date>& live = WorklogStoreProbe::liveCalendarDates(*f.store);
    // The detached w0 still counts as a copy, which keeps today live; yesterday lost its only one.
    EXPECT_TRUE(live.contains(dayKey(today)));
    EXPECT_FALSE(live.contains(dayKey(yesterday)));
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);
    ASSERT_FALSE(f.persistence->saved.empty());
    // A day left without blocks is missing from the saved days altogether, not stored as an empty
    // entry.
    EXPECT_FALSE(f.persistence->saved.back().days.contains(dayKey(yesterday)));
}

TEST(WorklogStoreCalendarIntegration, SwitchingAutomaticBookingOnBooksTheShownDayAtOnceAndOffReadsNothing)
{
    IntegrationFixture f;
    storeCalendarIntegration(*f.store).prepareCalendarIntegration();

    storeCalendarIntegration(*f.store).setCalendarEventsAutomaticallyConfirmed(true);
    EXPECT_TRUE(f.calendarService->automaticallyConfirmEvents());
    EXPECT_EQ(f.calendarDefaults.boolValue(CalendarService::automaticallyConfirmKey), true);
    // The store was idle, so the import ran within the call and left no request behind.
    EXPECT_FALSE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
    // The copies were linked; the next merge books the events afresh.
    for (const TimeBlock& b : storeDayQueries(*f.store).blocks(dayKey(today))) {
        EXPECT_EQ(b.kind, BlockKind::logged);
        EXPECT_EQ(b.calendarLinkState, CalendarLinkState::detached);
    }

    const std::size_t readsBefore = f.reads();
    const std::vector<TimeBlock> booked = storeDayQueries(*f.store).blocks(dayKey(today));
    // Switching off does not turn booked entries back into linked copies.
    storeCalendarIntegration(*f.store).setCalendarEventsAutomaticallyConfirmed(false);
    EXPECT_FALSE(f.calendarService->automaticallyConfirmEvents());
    EXPECT_EQ(f.reads(), readsBefore);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(dayKey(today)), booked);

    // Switched on while busy: only remembered.
    storeSheets(*f.store).setTemplateFormOpen(true);
    storeCalendarIntegration(*f.store).setCalendarEventsAutomaticallyConfirmed(true);
    EXPECT_EQ(f.reads(), readsBefore);
    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
}

TEST(WorklogStoreCalendarIntegration, AccessRequestsListTheCalendarsOnceGrantedButReadNoEvents)
{
    IntegrationFixture f;
    f.data().access = CalendarAccessState::notDetermined;
    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    // Without access, preparing cannot list any calendars, though the store still counts as
    // prepared afterwards.
    ASSERT_TRUE(f.calendarService->availableCalendars().empty());

    storeCalendarIntegration(*f.store).requestCalendarAccess();
    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarIntegrationPrepared());
    // The fake holds the request until the test answers it, so the state in between can be
    // checked.
    ASSERT_EQ(f.data().pendingAnswers.size(), 1u);
    // Set before the answer goes out, because the service has to find the new state when the
    // answer is handled.
    f.data().access = CalendarAccessState::fullAccess;
    f.eventStore->answer(true);
    // The answer is posted to the GUI thread, so it takes effect only once the events are
    // processed.
    deliver();
    EXPECT_EQ(f.calendarService->accessState(), CalendarAccessState::fullAccess);
    EXPECT_EQ(f.calendarService->availableCalendars().size(), 2u);
    EXPECT_EQ(f.reads(), 0u);

    // An answer that arrives after the store is gone finds nothing to do.
    storeCalendarIntegration(*f.store).requestCalendarAccess();
    // The request is still open when the store goes. The service and the fake calendar live on, so
    // the answer does arrive; the test passes if handling it does not touch the destroyed store.
    f.store.reset();
    f.eventStore->answer(true);
    deliver();
}


TEST(WorklogStoreCalendarIntegration, SelectingADayReadsWhatTheTimelineThenShows)
{
    IntegrationFixture f;
    storeCalendarIntegration(*f.store).prepareCalendarIntegration();
    std::size_t reads = f.reads();

    // The selected day again is read again; another day reads that day.
    storeNavigation(*f.store).selectDay(at(today, 16));
    // Choosing the same day again is not skipped, so it also serves to refresh it.
    EXPECT_EQ(f.reads(), reads + 1);
    // The time passed in was 16:00, but the range starts at the day itself.
    EXPECT_EQ(f.data().eventRanges.back().first, dayKey(today));
    storeNavigation(*f.store).navigateDay(1);
    EXPECT_EQ(f.reads(), reads + 2);
    EXPECT_EQ(f.data().eventRanges.back().first, dayKey(today.addDays(1)));

    // In the week every shown day is read.
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    // Counted afresh after the change of mode, so that reads made by the change itself are left
    // out.
    reads = f.reads();
    storeNavigation(*f.store).navigatePeriod(1);
    EXPECT_EQ(f.reads(), reads + 7);
    // The selected day was Thursday 5 March, so the next period is 9 to 15 March; its last day,
    // Sunday, is eleven days after Wednesday 4 March.
    EXPECT_EQ(f.data().eventRanges.back().first, dayKey(today.addDays(11)));
}

} // namespace
} // namespace kavel
