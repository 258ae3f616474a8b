/*
 * Moves an open log from Berlin to another time zone and checks what follows, what is saved and
 * when the move is refused. Days are keyed by a point in time, so the same calendar date has a
 * different key in each zone, and everything filed under a day must be given the new key together.
 * refreshTimeZone returns true when the store is in the requested zone afterwards and false when
 * it stayed in the old one. A refused move leaves the days, the selection and the calendar
 * untouched.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreStatistics.h"

#include "StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// On this date Berlin is one hour ahead of UTC and New York five behind. The day starts at 23:00
// UTC on 2 March in Berlin and at 05:00 UTC on 3 March in New York, so an unconverted key is
// plainly wrong.
const QDate thirdOfMarch(2026, 3, 3);

// A Berlin store with one day that has blocks, a work override, a calendar suppression and the
// selection, so a move has each of these to carry over.
struct ZoneFixture : StoreFixture {
    std::unique_ptr<WorklogStore> store;

    ZoneFixture()
    {
        // The stored log must be in place before make(), because the store loads it while it is
        // being built.
        persistence->stored = storedForm({{dayKey(thirdOfMarch), {block(1, 540, 600)}}});
        store = make();
        storeSelection(*store).setSelectedDate(dayKey(thirdOfMarch));
        storeSchedules(*store).setDayWorkOverrides({{dayKey(thirdOfMarch), DayWorkOverride{WorkWindow{600, 900}}}});
        storeCalendarIntegration(*store).setCalendarSuppressions(
            {{dayKey(thirdOfMarch), {{QStringLiteral("cal-1"), QStringLiteral("event-9")}}}});
        // The edit leaves an undo step for the tests to look for. Flushing and then clearing the
        // record means that the saves counted later come from the zone change alone.
        editDay(*store, dayKey(thirdOfMarch), [](auto& blocks) { blocks.push_back(block(2, 600, 660)); });
        storeSaving(*store).flushPersistence();
        persistence->saved.clear();
    }
};

TEST(WorklogStoreTimeZone, AnotherCalendarObjectInTheSameZoneChangesNothing)
{
    ZoneFixture f;
    // The zone is compared by value: a newly built Europe/Berlin calendar is accepted, yet causes
    // no save, no calendar refresh and no loss of undo steps.
    EXPECT_TRUE(storeSaving(*f.store).refreshTimeZone(Calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")))));
    EXPECT_TRUE(f.persistence->saved.empty());
    EXPECT_FALSE(WorklogStoreProbe::undoStack(*f.store).empty());
    EXPECT_FALSE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
}

TEST(WorklogStoreTimeZone, DaysKeepTheirCalendarDateAndClockMinutesInTheNewZone)
{
    ZoneFixture f;
    // Copied before the move, since the entry under the Berlin key is gone afterwards. Comparing
    // whole blocks shows that their minutes, such as 540 to 600, are not shifted by the six hours
    // between the zones.
    const std::vector<TimeBlock> blocks = f.store->allDays().at(dayKey(thirdOfMarch));

    ASSERT_TRUE(storeSaving(*f.store).refreshTimeZone(Calendar(newYork)));

    const Date newKey = dayKey(thirdOfMarch, newYork);
    EXPECT_EQ(f.store->calendar(), Calendar(newYork));
    ASSERT_EQ(f.store->allDays().size(), 1u);
    EXPECT_EQ(f.store->allDays().at(newKey), blocks);
    EXPECT_EQ(storeSchedules(*f.store).dayWorkOverrides().begin()->first, newKey);
    EXPECT_EQ(storeCalendarIntegration(*f.store).calendarSuppressions().begin()->first, newKey);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), newKey);
    // The fixture's edit had left a step here, so an empty stack shows that the move itself drops
    // the history.
    EXPECT_TRUE(WorklogStoreProbe::undoStack(*f.store).empty());
    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
    EXPECT_EQ(WorklogStoreProbe::liveCalendarDates(*f.store), (std::set<Date>{newKey}));

    // The log is saved in the new zone; nothing was left to save in the old one.
    ASSERT_EQ(f.persistence->saved.size(), 1u);
    EXPECT_EQ(f.persistence->saved.back().dayTimeZoneIdentifier, QStringLiteral("America/New_York"));
    EXPECT_EQ(f.persistence->saved.back().days.begin()->first, newKey);
}

TEST(WorklogStoreTimeZone, UnsavedEditsAreSavedInTheOldZoneFirst)
{
    ZoneFixture f;
    // This third block is deliberately not flushed. The move must write it first under the Berlin
    // key and zone name, then write the moved log, which makes two saves.
    editDay(*f.store, dayKey(thirdOfMarch), [](auto& blocks) { blocks.push_back(block(3, 700, 720)); });
    ASSERT_TRUE(storeSaving(*f.store).refreshTimeZone(Calendar(newYork)));
    ASSERT_EQ(f.persistence->saved.size(), 2u);
    EXPECT_EQ(f.persistence->saved.front().dayTimeZoneIdentifier, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(f.persistence->saved.front().days.at(dayKey(thirdOfMarch)).size(), 3u);
}

TEST(WorklogStoreTimeZone, SavedStatisticsViewsKeepTheirCustomDays)
{
    ZoneFixture f;
    StatisticsConfiguration configuration;
    SavedStatisticsView view;
    view.id = numberedId(70);
    view.name = QStringLiteral("März");
    view.query = StatisticsQuery::fresh(f.clock);
    view.query.period = StatisticsPeriod::custom;
    // Custom bounds are points in time like the day keys. Left unconverted, 23:00 UTC on 2 March
    // would read as 2 March in New York.
    view.query.customStart = dayKey(thirdOfMarch);
    view.query.customEnd = dayKey(thirdOfMarch);
    configuration.savedViews.push_back(view);
    storeStatistics(*f.store).setStatisticsConfiguration(configuration);

    ASSERT_TRUE(storeSaving(*f.store).refreshTimeZone(Calendar(newYork)));
    const StatisticsQuery& moved = storeStatistics(*f.store).statisticsConfiguration().savedViews.front().query;
    EXPECT_EQ(Calendar(newYork).localDate(moved.customStart), thirdOfMarch);
    EXPECT_EQ(moved.customStart, dayKey(thirdOfMarch, newYork));
}

TEST(WorklogStoreTimeZone, AChangeWaitsWhileTheUserIsBusy)
{
    ZoneFixture f;
    // An open pending change makes the store busy, so the move is turned down before anything is
    // saved. It is not queued either: the zone is still Berlin until refreshTimeZone is called
    // again below.
    storePendingChanges(*f.store).setPendingChange(
        PendingChange{dayKey(thirdOfMarch), std::nullopt, block(5, 700, 730), {}, {}});
    EXPECT_FALSE(storeSaving(*f.store).refreshTimeZone(Calendar(newYork)));
    EXPECT_EQ(f.store->calendar(), Calendar(berlin));
    EXPECT_TRUE(f.persistence->saved.empty());

    storePendingChanges(*f.store).setPendingChange(std::nullopt);
    EXPECT_TRUE(storeSaving(*f.store).refreshTimeZone(Calendar(newYork)));
    EXPECT_EQ(f.store->calendar(), Calendar(newYork));
}

TEST(WorklogStoreTimeZone, ALogThatCannotBeMovedStaysAndSaysWhy)
{
    ZoneFixture f;
    // A day key beyond any calendar has no calendar day to move to.
    WorklogDays days = f.store->allDays();
    // 1e18 seconds is about 32 billion years. The ordinary day beside it could be moved, but the
    // move is all or nothing, so both keep their keys.
    days[Date::fromSecondsSince2001(1e18)] = {block(8, 100, 130)};
    f.store->setDays(days);

    EXPECT_FALSE(storeSaving(*f.store).refreshTimeZone(Calendar(newYork)));
    EXPECT_EQ(f.store->calendar(), Calendar(berlin));
    EXPECT_EQ(f.store->allDays(), days);
    EXPECT_TRUE(storeBanners(*f.store).persistenceErrorMessage().has_value());
    // The message reports the refused move only; the store can still write its log.
    EXPECT_TRUE(WorklogStoreProbe::persistenceWritable(*f.store));
}

TEST(WorklogStoreTimeZone, ASelectedDayThatTheNewZoneSkipsKeepsTheOldZone)
{
    // Samoa skipped 30 December 2011 when it moved across the date line.
    const QDate skipped(2011, 12, 30);
    const Calendar samoa{QTimeZone(QByteArrayLiteral("Pacific/Apia"))};
    // Qt returns an invalid time for a day that does not exist in a zone. Checking this first
    // makes sure that the installed zone data knows of the skipped day.
    ASSERT_FALSE(skipped.startOfDay(samoa.timeZone()).isValid());

    StoreFixture f;
    auto store = f.make();
    storeSelection(*store).setSelectedDate(dayKey(skipped));
    // The only day with blocks does exist in Samoa, so the selected date alone is what stops the
    // move.
    store->setDays({{dayKey(today), {block(1, 540, 600)}}});

    EXPECT_FALSE(storeSaving(*store).refreshTimeZone(samoa));
    EXPECT_EQ(store->calendar(), Calendar(berlin));
    EXPECT_EQ(storeSelection(*store).selectedDate(), dayKey(skipped));
    EXPECT_EQ(store->allDays().begin()->first, dayKey(today));
    EXPECT_TRUE(f.persistence->saved.empty());
}

TEST(WorklogStoreTimeZone, ASessionAfterAFailedLoadCanStillBeRetriedAfterAChange)
{
    StoreFixture f;
    f.persistence->stored = StoreFixture::storedForm({{dayKey(thirdOfMarch), {block(1, 540, 600)}}});
    // Set before make(), so the first load fails and the store starts without the stored log.
    f.persistence->loadFailure = QStringLiteral("gesperrt");
    auto store = f.make(WorklogInitialContent::sample);
    ASSERT_TRUE(WorklogStoreProbe::initialLoadFailed(*store));

    ASSERT_TRUE(storeSaving(*store).refreshTimeZone(Calendar(newYork)));
    // The stored log still has Berlin keys while the store is already in New York. The retry has
    // to convert on loading, which is why the block is looked up under the New York key.
    f.persistence->loadFailure.reset();
    storeSaving(*store).retryPersistence();
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_EQ(store->allDays().at(dayKey(thirdOfMarch, newYork)).front().id, numberedId(1));
}

} // namespace
} // namespace kavel
