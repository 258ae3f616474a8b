#pragma once

// Work logs built by hand for the engine tests: days in Berlin unless a test picks a zone.
#include "statistics/engine/StatisticsEngine.h"
#include "statistics/engine/StatisticsSnapshot.h"

#include "support/TestBlocks.h"
#include "workflows/reports/ReportFixtures.h"

#include <initializer_list>

namespace kavel::test {

inline const Calendar& berlinCalendar = reportCalendar;

// A block with an id of its own whose text grows with every block made (ids sort as made).
inline TimeBlock entry(const QString& title, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged,
                       const QString& note = {})
{
    static int made = 0;
    TimeBlock b = reportBlock(title, start, end, kind, note);
    b.id = numberedId(++made);
    return b;
}

// A snapshot at `now` whose days are given by date; `projects` and `meetings` are tag ids.
struct LogBuilder {
    Calendar calendar = berlinCalendar;
    WorklogSnapshot worklog;

    LogBuilder& day(QDate date, std::vector<TimeBlock> blocks)
    {
        worklog.days[calendar.startOfDay(date)] = std::move(blocks);
        return *this;
    }
    LogBuilder& tags(std::set<QString> projects, std::set<QString> meetings = {})
    {
        StatisticsConfiguration configuration;
        configuration.projectTagIDs = std::move(projects);
        configuration.meetingTagIDs = std::move(meetings);
        worklog.statisticsConfiguration = configuration;
        return *this;
    }
    StatisticsSnapshot at(QDate date, int hour, int minute = 0) const
    {
        return StatisticsSnapshot{worklog, calendar, calendar.dateAt(date, hour, minute)};
    }
};

// A query over the custom days from `first` to `last` (today's statistics unless said).
inline StatisticsQuery customQuery(const Calendar& calendar, QDate first, QDate last,
                                   StatisticsTimeMode mode = StatisticsTimeMode::worked)
{
    StatisticsQuery q = StatisticsQuery::fresh(calendar.dateAt(first, 12, 0));
    q.period = StatisticsPeriod::custom;
    q.customStart = calendar.dateAt(first, 12, 0);
    q.customEnd = calendar.dateAt(last, 12, 0);
    q.mode = mode;
    q.compare = false;
    return q;
}

inline std::vector<std::pair<QString, std::int64_t>> allocationsOf(const std::vector<StatisticsAllocation>& list)
{
    std::vector<std::pair<QString, std::int64_t>> out;
    for (const StatisticsAllocation& a : list)
        out.emplace_back(a.id, a.minutes);
    return out;
}

} // namespace kavel::test
