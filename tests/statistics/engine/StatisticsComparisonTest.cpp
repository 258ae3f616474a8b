// The like-for-like comparison: the previous period cut to the elapsed part of the current one.
#include "statistics/engine/StatisticsEngine.h"

#include "StatisticsFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::entry;

// Both ends are included, so a single day has first equal to last. Comparing dates instead of
// instants keeps the expectations independent of the time of day a range bound carries.
struct DayRange {
    QDate first;
    QDate last;
    friend bool operator==(const DayRange&, const DayRange&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable dates when an expectation
// fails, instead of raw bytes.
void PrintTo(const DayRange& r, std::ostream* os)
{
    *os << r.first.toString(Qt::ISODate).toStdString() << " .. " << r.last.toString(Qt::ISODate).toStdString();
}

DayRange days(const StatisticsDateRange& r, const Calendar& c) { return {c.localDate(r.lower), c.localDate(r.upper)}; }

struct Case {
    const char* name;
    StatisticsPeriod period;
    QDateTime now;
    DayRange previous;
    DayRange current;
    // Minute of the day at which the last compared day is cut, 14:30 being 870. It is empty when
    // the last day counts whole.
    std::optional<std::int64_t> horizon;
    // Read only for the custom period; the other rows leave both dates invalid.
    DayRange custom = {};
};

TEST(StatisticsComparison, ThePreviousPeriodIsCutLikeForLike)
{
    const Calendar& calendar = test::berlinCalendar;
    const auto at = [&](QDate d, int h, int m) { return QDateTime(d, QTime(h, m), calendar.timeZone()); };
    // Both ranges of a row have the same number of days. On 31 March, February has only 28 days to
    // offer, so March is cut to 28 as well; its last day is then over, and no horizon is left. The
    // leap day works alike: 1 January to 28 February is 59 days in both years. The custom range of
    // 9 to 16 March has two days elapsed by the 10th, so only the first two of the eight days
    // before it are compared.
    const std::vector<Case> cases{
        {"this month on the 15th", StatisticsPeriod::month, at({2026, 3, 15}, 14, 30),
         {{2026, 2, 1}, {2026, 2, 15}}, {{2026, 3, 1}, {2026, 3, 15}}, 870},
        // March in Berlin lasts 29.958 days of 86,400 seconds; counted in days e is 30.
        {"this month on the 31st against a short February", StatisticsPeriod::month, at({2026, 3, 31}, 10, 0),
         {{2026, 2, 1}, {2026, 2, 28}}, {{2026, 3, 1}, {2026, 3, 28}}, std::nullopt},
        {"today against yesterday", StatisticsPeriod::today, at({2026, 3, 10}, 9, 5), {{2026, 3, 9}, {2026, 3, 9}},
         {{2026, 3, 10}, {2026, 3, 10}}, 545},
        {"this week on a Wednesday", StatisticsPeriod::week, at({2026, 3, 11}, 12, 0), {{2026, 3, 2}, {2026, 3, 4}},
         {{2026, 3, 9}, {2026, 3, 11}}, 720},
        {"last month, compared whole", StatisticsPeriod::previousMonth, at({2026, 3, 10}, 12, 0),
         {{2026, 1, 1}, {2026, 1, 31}}, {{2026, 2, 1}, {2026, 2, 28}}, std::nullopt},
        {"this year on a leap day", StatisticsPeriod::year, at({2028, 2, 29}, 12, 0), {{2027, 1, 1}, {2027, 2, 28}},
         {{2028, 1, 1}, {2028, 2, 28}}, std::nullopt},
        {"this year on an ordinary day", StatisticsPeriod::year, at({2026, 6, 1}, 8, 0), {{2025, 1, 1}, {2025, 6, 1}},
         {{2026, 1, 1}, {2026, 6, 1}}, 480},
        {"custom dates in the past", StatisticsPeriod::custom, at({2026, 3, 10}, 12, 0), {{2026, 2, 7}, {2026, 2, 9}},
         {{2026, 2, 10}, {2026, 2, 12}}, std::nullopt, {{2026, 2, 12}, {2026, 2, 10}}},
        {"custom dates running into the future", StatisticsPeriod::custom, at({2026, 3, 10}, 12, 0),
         {{2026, 3, 1}, {2026, 3, 2}}, {{2026, 3, 9}, {2026, 3, 10}}, 720, {{2026, 3, 9}, {2026, 3, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty worklog is enough here, since the expected ranges follow from the query, the
        // calendar and the time alone.
        const StatisticsSnapshot snapshot{WorklogSnapshot{}, calendar, Date::fromDateTime(c.now)};
        StatisticsQuery q = StatisticsQuery::fresh(snapshot.now);
        q.period = c.period;
        if (c.period == StatisticsPeriod::custom) {
            // The bounds fall at 15:00 and 09:00 to show that a custom range is taken as whole
            // days whatever times it carries. In the past row the start even lies after the end,
            // 12 February against 10 February, and the range still has to come out as 10 to 12
            // February.
            q.customStart = calendar.dateAt(c.custom.first, 15, 0);
            q.customEnd = calendar.dateAt(c.custom.last, 9, 0);
        }
        const StatisticsDateRange range = q.dates(snapshot.now, snapshot.worklog.days, calendar);
        const std::optional<StatisticsEngine::Comparison> compared = StatisticsEngine::comparison(range, q, snapshot);
        ASSERT_TRUE(compared);
        EXPECT_EQ(days(compared->range, calendar), c.previous);
        EXPECT_EQ(days(compared->currentRange, calendar), c.current);
        EXPECT_EQ(compared->horizon, c.horizon);
    }
}

// Both compared ranges count with the query's filters and stop at the horizon on their last day.
TEST(StatisticsComparison, ComparedRangesCountAsThePeriodDoes)
{
    // Now is 15 March, 14:30, so the horizon is minute 870. February counts 60 minutes on the 14th
    // and 840 to 870 on the 15th, which makes 90; "other" fails the allocation filter and the 16th
    // lies past the cut. March counts 840 to 870 and nothing of the entry starting at 1000.
    test::LogBuilder log;
    log.tags({u"#a"_s})
        .day({2026, 2, 14}, {entry(u"#[a]"_s, 600, 660), entry(u"other"_s, 700, 760)})
        .day({2026, 2, 15}, {entry(u"#[a]"_s, 840, 900)})
        .day({2026, 2, 16}, {entry(u"#[a] beyond the cut"_s, 600, 660)})
        .day({2026, 3, 15}, {entry(u"#[a]"_s, 840, 900), entry(u"#[a] later"_s, 1000, 1100)});
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.allocationID = u"#a"_s;
    const StatisticsResult r = StatisticsEngine::calculate(log.at({2026, 3, 15}, 14, 30), q);
    ASSERT_TRUE(r.comparisonRange && r.comparisonCurrentRange);
    EXPECT_EQ(r.comparisonMinutes, 60 + 30);
    EXPECT_EQ(r.comparisonCurrentMinutes, 30);
    EXPECT_EQ(r.minutes, 30) << "today counts up to now in worked time";
    ASSERT_EQ(r.comparisonDays.size(), 15u);
    // Index 13 is 14 February and index 14 the 15th, the one day the horizon shortens.
    EXPECT_EQ(r.comparisonDays[13].minutes, 60);
    EXPECT_EQ(r.comparisonDays[14].minutes, 30);

    // Without the comparison each of its result fields stays empty, so a reader of the result can
    // tell "not compared" from "compared and zero".
    q.compare = false;
    const StatisticsResult plain = StatisticsEngine::calculate(log.at({2026, 3, 15}, 14, 30), q);
    EXPECT_FALSE(plain.comparisonRange || plain.comparisonMinutes || plain.comparisonCurrentRange ||
                 plain.comparisonCurrentMinutes || plain.comparisonHorizon);
    EXPECT_TRUE(plain.comparisonDays.empty());
}

// A zone whose clocks skip midnight: that day starts at 01:00 and is still one day.
TEST(StatisticsComparison, DaysOfAZoneThatSkipsMidnight)
{
    test::LogBuilder log;
    log.calendar = Calendar(QTimeZone(QByteArrayLiteral("America/Santiago")));
    // Minute 60 is 01:00, the first minute that exists on this day, so the entry begins exactly
    // where the day does.
    log.day({2026, 9, 6}, {entry(u"work"_s, 60, 120)});
    const StatisticsResult r = StatisticsEngine::calculate(
        log.at({2026, 9, 20}, 12), test::customQuery(log.calendar, QDate(2026, 9, 5), QDate(2026, 9, 7)));
    ASSERT_EQ(r.days.size(), 3u);
    EXPECT_EQ(log.calendar.localDateTime(r.days[1].date).time(), QTime(1, 0));
    EXPECT_EQ(r.days[1].minutes, 60);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
