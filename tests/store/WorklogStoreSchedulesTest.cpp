/*
 * Exercises how a store resolves working hours for a date, from dated weekly schedules plus
 * overrides for single days. The tests build a fresh fixture, change hours through
 * `storeSchedules` with an explicit moment, then read the result back as a window for a given day,
 * as mirrored core hours and weekdays, or as side effects on the save scheduler, reminder notice
 * and calendar refresh flag. The order of calls matters: changes dated the same day build on one
 * another, while a later date opens a new schedule and leaves earlier days alone.
 */
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSchedules.h"

#include "StoreTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// `today` is Wednesday 4 March 2026; 1 March is a Sunday.
const QDate friday(2026, 2, 27);
// Weekday numbers in these tests run from 1 for Sunday to 7 for Saturday, so Monday is 2 and
// `today` is 4. Windows are minutes since midnight: 480 to 1020 is 08:00 to 17:00.
const QDate sundayFirst(2026, 3, 1);
const QDate monday(2026, 3, 2);
const QDate saturday(2026, 3, 7);
const QDate nextMonday(2026, 3, 9);

// Returns an optional so that expectations compare directly with `on()`, where `std::nullopt`
// means a day without work.
std::optional<WorkWindow> window(std::int64_t start, std::int64_t end)
{
    return WorkWindow{start, end};
}

// Gives the listed weekdays the same window; a weekday left out has no entry, which is how a
// schedule expresses a free day.
std::map<std::int64_t, WorkWindow> weekdays(std::initializer_list<std::int64_t> days, WorkWindow w)
{
    std::map<std::int64_t, WorkWindow> out;
    for (const std::int64_t d : days)
        out[d] = w;
    return out;
}

struct ScheduleFixture : StoreFixture {
    std::unique_ptr<WorklogStore> store = make();

    // Asks at noon, though changes are made at other hours, so the answer has to depend on the day
    // and not on the time.
    std::optional<WorkWindow> on(QDate day) const { return storeSchedules(*store).workWindow(at(day, 12)); }
    // Everything a schedule change may touch, to tell "nothing changed" apart.
    auto state() const
    {
        // `make_tuple` stores decayed copies, so a snapshot taken before a call can't change along
        // with the store.
        return std::make_tuple(storeSchedules(*store).workSchedules(), storeSchedules(*store).dayWorkOverrides(),
                               storeSchedules(*store).coreStartMinute(), storeSchedules(*store).coreEndMinute(),
                               storeSchedules(*store).workingWeekdays());
    }
};

// A window must lie within 0 to 1440, end after it starts and last at least 30 minutes. The rows
// miss by little: 600 to 629 is 29 minutes, and 1411 to 1440 ends in time but is also one minute
// short.
TEST(WorklogStoreSchedules, InvalidCoreHoursChangeNothing)
{
    const struct {
        std::int64_t start;
        std::int64_t end;
    } invalid[] = {{1411, 1441}, {1411, 1440}, {600, 1441}, {600, 629}, {-1, 600}, {700, 600}};
    for (const auto& row : invalid) {
        SCOPED_TRACE(testing::Message() << row.start << ".." << row.end);
        // A new fixture per row keeps a change let through by one row from blurring the result of
        // the next.
        ScheduleFixture f;
        const auto before = f.state();
        storeSchedules(*f.store).setCoreHours(row.start, row.end, at(today, 9));
        storeSchedules(*f.store).setWorkWindow(WorkWindow{row.start, row.end}, 2, at(today, 9));
        storeSchedules(*f.store).setDayWorkOverride(DayWorkOverride{window(row.start, row.end)}, at(today, 9));
        EXPECT_EQ(f.state(), before);
        // A refused change must not even schedule a save.
        EXPECT_EQ(f.scheduler.pending(), 0u);
    }

    ScheduleFixture f;
    // Both limits at once: exactly 30 minutes, ending exactly at midnight.
    storeSchedules(*f.store).setCoreHours(1410, 1440, at(today, 9));
    EXPECT_EQ(f.on(today), window(1410, 1440));
    EXPECT_EQ(storeSchedules(*f.store).coreStartMinute(), 1410);
    EXPECT_EQ(storeSchedules(*f.store).coreEndMinute(), 1440);
}

TEST(WorklogStoreSchedules, TheFirstChangeKeepsTheEarlierDaysOnTheOldHours)
{
    ScheduleFixture f;
    EXPECT_EQ(storeSchedules(*f.store).schedule(at(today, 9)), storeSchedules(*f.store).legacySchedule());

    // The first change splits time in two: the former hours are stored from the distant past, the
    // new ones from 1 March. Without that first entry, Friday 27 February would lose its 480
    // start.
    storeSchedules(*f.store).setCoreHours(540, 1020, at(sundayFirst, 15));

    const std::vector<EffectiveWorkSchedule>& schedules = storeSchedules(*f.store).workSchedules();
    ASSERT_EQ(schedules.size(), 2u);
    EXPECT_EQ(schedules[0].effectiveFrom, Date::distantPast());
    EXPECT_EQ(schedules[0].windowsByWeekday, weekdays({2, 3, 4, 5, 6}, WorkWindow{480, 1020}));
    EXPECT_EQ(schedules[1].effectiveFrom, dayKey(sundayFirst));
    EXPECT_EQ(schedules[1].windowsByWeekday, weekdays({2, 3, 4, 5, 6}, WorkWindow{540, 1020}));
    EXPECT_EQ(f.on(friday), window(480, 1020));
    EXPECT_EQ(f.on(monday), window(540, 1020));
    EXPECT_EQ(f.on(saturday), std::nullopt);
    EXPECT_EQ(storeSchedules(*f.store).coreStartMinute(), 540);
    EXPECT_EQ(storeSchedules(*f.store).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    // Settings, not work: a debounced save and no undo step.
    EXPECT_EQ(f.scheduler.pending(), 1u);
    EXPECT_TRUE(WorklogStoreProbe::undoStack(*f.store).empty());

    // Another change on the same day replaces it.
    storeSchedules(*f.store).setCoreHours(600, 960, at(sundayFirst, 8));
    ASSERT_EQ(storeSchedules(*f.store).workSchedules().size(), 2u);
    EXPECT_EQ(f.on(monday), window(600, 960));
    EXPECT_EQ(f.on(friday), window(480, 1020));
}

TEST(WorklogStoreSchedules, TheCoreHoursAndWeekdaysMirrorTheScheduleInForceToday)
{
    ScheduleFixture f;
    // Dated five days after `today`, so the schedule changes for 9 March while the mirrored core
    // hours stay at 480 to 1020.
    storeSchedules(*f.store).setCoreHours(600, 900, at(nextMonday, 9));
    EXPECT_EQ(f.on(nextMonday), window(600, 900));
    EXPECT_EQ(f.on(today), window(480, 1020));
    EXPECT_EQ(storeSchedules(*f.store).coreStartMinute(), 480);
    EXPECT_EQ(storeSchedules(*f.store).coreEndMinute(), 1020);

    // Without a Monday window the lowest weekday number decides.
    ScheduleFixture g;
    storeSchedules(*g.store).setWorkingWeekdays(std::set<std::int64_t>{1, 4}, at(monday, 9));
    storeSchedules(*g.store).setWorkWindow(WorkWindow{600, 840}, 1, at(monday, 9));
    storeSchedules(*g.store).setWorkWindow(WorkWindow{480, 720}, 4, at(monday, 9));
    EXPECT_EQ(storeSchedules(*g.store).schedule(at(today, 9)).windowsByWeekday,
              (std::map<std::int64_t, WorkWindow>{{1, {600, 840}}, {4, {480, 720}}}));
    EXPECT_EQ(storeSchedules(*g.store).workingWeekdays(), (std::set<std::int64_t>{1, 4}));
    // `today` is weekday 4 with 480 to 720, but the mirror takes weekday 1, the lowest number
    // present, hence 600 to 840.
    EXPECT_EQ(storeSchedules(*g.store).coreStartMinute(), 600);
    EXPECT_EQ(storeSchedules(*g.store).coreEndMinute(), 840);

    // No window at all leaves the core hours as they were.
    storeSchedules(*g.store).setWorkingWeekdays(std::set<std::int64_t>{}, at(monday, 9));
    EXPECT_EQ(g.on(today), std::nullopt);
    EXPECT_TRUE(storeSchedules(*g.store).workingWeekdays().empty());
    EXPECT_EQ(storeSchedules(*g.store).coreStartMinute(), 600);
}

TEST(WorklogStoreSchedules, WeekdaysKeepTheirWindowsAndANewWorkingDayGetsTheCoreHours)
{
    ScheduleFixture f;
    storeSchedules(*f.store).setWorkWindow(WorkWindow{420, 900}, 2, at(monday, 9));
    storeSchedules(*f.store).setWorkWindow(WorkWindow{600, 720}, 7, at(monday, 9));
    EXPECT_EQ(f.on(saturday), window(600, 720));

    // Dropping weekday 7 discards its 600 to 720 window. Monday keeps 420 to 900, and the core
    // hours follow Monday.
    storeSchedules(*f.store).setWorkingWeekdays(std::set<std::int64_t>{2, 3}, at(monday, 9));
    EXPECT_EQ(storeSchedules(*f.store).schedule(at(today, 9)).windowsByWeekday,
              (std::map<std::int64_t, WorkWindow>{{2, {420, 900}}, {3, {480, 1020}}}));
    EXPECT_EQ(storeSchedules(*f.store).coreStartMinute(), 420);

    // Saturday returns with the current core hours, 420 to 900, not with the window it had before.
    // All four changes share one date, so there are still just two schedules.
    storeSchedules(*f.store).setWorkingWeekdays(std::set<std::int64_t>{2, 3, 7}, at(monday, 9));
    EXPECT_EQ(f.on(saturday), window(420, 900));
    ASSERT_EQ(storeSchedules(*f.store).workSchedules().size(), 2u);
}

TEST(WorklogStoreSchedules, WeekdayChangesOutsideTheWeekOrDuringADataOperationAreRefused)
{
    // One number outside 1 to 7 refuses the whole set: {2, 9} does not apply the 2.
    const std::set<std::int64_t> refused[] = {{0}, {8}, {2, 9}, {-1, 3}};
    for (const std::set<std::int64_t>& days : refused) {
        ScheduleFixture f;
        const auto before = f.state();
        storeSchedules(*f.store).setWorkingWeekdays(days, at(today, 9));
        EXPECT_EQ(f.state(), before);
        EXPECT_EQ(f.scheduler.pending(), 0u);
    }

    ScheduleFixture f;
    const auto before = f.state();
    storeSchedules(*f.store).setWorkWindow(WorkWindow{480, 600}, 0, at(today, 9));
    storeSchedules(*f.store).setWorkWindow(WorkWindow{480, 600}, 8, at(today, 9));
    storeDataOperations(*f.store).setDataOperationActive(true);
    // The set itself is valid here; the active data operation alone causes the refusal.
    storeSchedules(*f.store).setWorkingWeekdays(std::set<std::int64_t>{2}, at(today, 9));
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(f.scheduler.pending(), 0u);
}

TEST(WorklogStoreSchedules, RestoringTheDefaultsGivesMondayToFridayFromTheDate)
{
    ScheduleFixture f;
    storeSchedules(*f.store).setWorkingWeekdays(std::set<std::int64_t>{2, 3, 4, 5, 6, 7}, at(sundayFirst, 9));
    storeSchedules(*f.store).setCoreHours(540, 960, at(sundayFirst, 9));
    ASSERT_EQ(f.on(saturday), window(540, 960));

    // Takes effect from Wednesday 4 March: Saturday 7 March is free again, while Monday 2 March
    // keeps 540 to 960.
    storeSchedules(*f.store).restoreWorkTimeDefaults(at(today, 9));

    EXPECT_EQ(storeSchedules(*f.store).schedule(at(today, 9)).windowsByWeekday,
              weekdays({2, 3, 4, 5, 6}, WorkWindow{480, 1020}));
    EXPECT_EQ(f.on(saturday), std::nullopt);
    EXPECT_EQ(f.on(monday), window(540, 960));
    EXPECT_EQ(storeSchedules(*f.store).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(storeSchedules(*f.store).coreStartMinute(), 480);
}

TEST(WorklogStoreSchedules, ADayOverrideDecidesItsDayAloneUntilItIsRemoved)
{
    ScheduleFixture f;
    storeReminders(*f.store).setReminderNotice(
        ReminderDecision{dayKey(today), OpenSlot{600, 630, {}, OpenSlotKind::missing()}});

    // An override without a window marks the day as free, unlike `std::nullopt`, which removes the
    // override. It was set at 15 and is found at 8, since it covers the whole day.
    storeSchedules(*f.store).setDayWorkOverride(DayWorkOverride{}, at(monday, 15));
    EXPECT_EQ(f.on(monday), std::nullopt);
    EXPECT_EQ(storeSchedules(*f.store).dayWorkOverride(at(monday, 8)), DayWorkOverride{});
    EXPECT_EQ(f.on(nextMonday), window(480, 1020));
    EXPECT_EQ(storeSchedules(*f.store).dayWorkOverride(at(nextMonday, 8)), std::nullopt);
    // The notice was for `today` and the override for Monday, yet the notice is cleared all the
    // same.
    EXPECT_FALSE(storeReminders(*f.store).reminderNotice().has_value());
    EXPECT_EQ(f.scheduler.pending(), 1u);
    EXPECT_FALSE(storeCalendarIntegration(*f.store).calendarRefreshRequested());

    // Also a window on a free day, whatever the schedule says.
    storeSchedules(*f.store).setDayWorkOverride(DayWorkOverride{window(540, 720)}, at(saturday, 9));
    EXPECT_EQ(f.on(saturday), window(540, 720));

    // Monday falls back to its weekly schedule, and the one override left is Saturday's.
    storeSchedules(*f.store).setDayWorkOverride(std::nullopt, at(monday, 9));
    EXPECT_EQ(f.on(monday), window(480, 1020));
    EXPECT_EQ(storeSchedules(*f.store).dayWorkOverrides().size(), 1u);
}

TEST(WorklogStoreSchedules, AScheduleChangeAsksForACalendarRefreshOnlyWhenSeveralDaysAreShown)
{
    ScheduleFixture f;
    storeCalendarIntegration(*f.store).setCalendarRefreshRequested(true);
    storeReminders(*f.store).setReminderNotice(
        ReminderDecision{dayKey(today), OpenSlot{600, 630, {}, OpenSlotKind::missing()}});
    storeSchedules(*f.store).setCoreHours(540, 1020, at(today, 9));
    // The single day shows the selected day only: a pending request is withdrawn.
    EXPECT_FALSE(storeCalendarIntegration(*f.store).calendarRefreshRequested());
    EXPECT_FALSE(storeReminders(*f.store).reminderNotice().has_value());

    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    storeSchedules(*f.store).setCoreHours(600, 1020, at(today, 9));
    EXPECT_TRUE(storeCalendarIntegration(*f.store).calendarRefreshRequested());

    ScheduleFixture g;
    storeNavigation(*g.store).setDayPresentation(DayPresentation::upcoming);
    // The defaults were already in force in this new store, so the request follows from the call
    // and the several days shown, not from different hours.
    storeSchedules(*g.store).restoreWorkTimeDefaults(at(today, 9));
    EXPECT_TRUE(storeCalendarIntegration(*g.store).calendarRefreshRequested());
}

} // namespace
} // namespace kavel
