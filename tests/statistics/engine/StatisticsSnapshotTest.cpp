/*
 * Checks which work window a day gets and how the average per active day is rounded. Each window
 * case starts from the same snapshot with core hours, changes its worklog through a callback and
 * asks for the window of one day. Overrides, schedules and the question all use the start of the
 * day in the Berlin calendar as their key.
 */
#include "statistics/engine/StatisticsSnapshot.h"

#include "statistics/engine/StatisticsResult.h"

#include "StatisticsFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const Calendar& calendar = test::berlinCalendar;
// 2026-03-02 is a Monday, 2026-03-08 a Sunday.
const QDate monday(2026, 3, 2);
const QDate sunday(2026, 3, 8);

Date key(QDate d) { return calendar.startOfDay(d); }

// The core hours are set before `setUp` runs, so a case can still replace them.
StatisticsSnapshot snapshot(const std::function<void(WorklogSnapshot&)>& setUp)
{
    StatisticsSnapshot s{WorklogSnapshot{}, calendar, calendar.dateAt(QDate(2026, 3, 10), 12, 0)};
    s.worklog.coreStartMinute = 480;
    s.worklog.coreEndMinute = 1020;
    setUp(s.worklog);
    return s;
}

// Weekdays count from Sunday as 1, so Monday is 2. An override settles the day even when it holds
// no window, and so does a schedule in effect that lacks the weekday: neither falls back to core
// hours.
TEST(StatisticsSnapshot, TheWindowOfADayByOverrideThenScheduleThenCoreHours)
{
    const WorkWindow core{480, 1020};
    const WorkWindow early{420, 900};
    const WorkWindow late{600, 1200};
    const auto schedule = [](QDate from, std::map<std::int64_t, WorkWindow> windows) {
        return EffectiveWorkSchedule{key(from), std::move(windows)};
    };
    struct Case {
        const char* name;
        std::function<void(WorklogSnapshot&)> setUp;
        QDate day;
        std::optional<WorkWindow> window;
    };
    const std::vector<Case> cases{
        {"core hours on a weekday without a set of working days", [](WorklogSnapshot&) {}, monday, core},
        {"none on a Sunday then", [](WorklogSnapshot&) {}, sunday, std::nullopt},
        {"the working days decide", [](WorklogSnapshot& w) { w.workingWeekdays = std::set<std::int64_t>{1}; }, sunday,
         core},
        {"an override marks a working day off",
         [](WorklogSnapshot& w) { w.dayWorkOverrides = std::map<Date, DayWorkOverride>{{key(monday), {}}}; }, monday,
         std::nullopt},
        {"an override gives a Sunday a window",
         [&](WorklogSnapshot& w) { w.dayWorkOverrides = std::map<Date, DayWorkOverride>{{key(sunday), {early}}}; },
         sunday, early},
        {"a schedule in effect without the weekday gives none",
         [&](WorklogSnapshot& w) { w.workSchedules = std::vector{schedule(QDate(2026, 1, 1), {{3, early}})}; },
         monday, std::nullopt},
        {"schedules that begin later are ignored",
         [&](WorklogSnapshot& w) { w.workSchedules = std::vector{schedule(QDate(2026, 6, 1), {{2, early}})}; },
         monday, core},
        {"the latest schedule in effect wins",
         [&](WorklogSnapshot& w) {
             // The second schedule begins on the very day asked for and is already in effect, so
             // 600 to 1200 replaces 420 to 900.
             w.workSchedules = std::vector{schedule(QDate(2026, 1, 1), {{2, early}}), schedule(monday, {{2, late}})};
         },
         monday, late},
        {"of two on the same day the first listed wins",
         [&](WorklogSnapshot& w) {
             w.workSchedules = std::vector{schedule(QDate(2026, 1, 1), {{2, late}}), schedule(QDate(2026, 1, 1), {{2, early}})};
         },
         monday, late},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snapshot(c.setUp).window(key(c.day)), c.window);
    }
}

// Without active days the average is 0 and nothing is divided. 90 minutes over 4 days are 22.5 and
// give 23, while 89 are 22.25 and give 22.
TEST(StatisticsResult, AveragePerActiveDayRoundsHalvesUp)
{
    StatisticsResult r;
    EXPECT_EQ(r.average(), 0);
    r.minutes = 90;
    r.activeDays = 4;
    EXPECT_EQ(r.average(), 23);
    r.minutes = 89;
    EXPECT_EQ(r.average(), 22);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
