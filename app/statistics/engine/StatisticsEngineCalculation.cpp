// The one entry point: the query's period, counted, and compared like for like with the period
// before it.
#include "statistics/engine/StatisticsEngine.h"

#include "domain/timeline/TimelineLogic.h"
#include "statistics/engine/StatisticsPreparedLog.h"

namespace kavel::StatisticsEngine {

StatisticsResult calculate(const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                           const Execution& execution)
{
    const StatisticsDateRange range = query.dates(snapshot.now, snapshot.worklog.days, snapshot.calendar);
    // The three ranges read the log once between them.
    const StatisticsPreparedLog log = StatisticsPreparedLog::prepare(snapshot, query, execution);
    StatisticsResult result = calculateRange(log, snapshot, query, range, std::nullopt, execution);
    if (!query.compare || query.period == StatisticsPeriod::all || execution.cancellation.isCancelled())
        return result;
    const std::optional<Comparison> compared = comparison(range, query, snapshot);
    if (!compared)
        return result;
    StatisticsResult previous = calculateRange(log, snapshot, query, compared->range, compared->horizon, execution);
    const StatisticsResult current =
        calculateRange(log, snapshot, query, compared->currentRange, compared->horizon, execution);
    result.comparisonRange = compared->range;
    result.comparisonMinutes = previous.minutes;
    result.comparisonDays = std::move(previous.days);
    result.comparisonCurrentRange = compared->currentRange;
    result.comparisonCurrentMinutes = current.minutes;
    result.comparisonHorizon = compared->horizon;
    return result;
}

std::optional<Comparison> comparison(StatisticsDateRange range, const StatisticsQuery& query,
                                     const StatisticsSnapshot& snapshot)
{
    // Whole calendar days and months throughout: QDate arithmetic clamps a day the target month
    // lacks to its last day and never wraps.
    const Calendar& calendar = snapshot.calendar;
    const QDate lower = calendar.localDate(range.lower);
    const QDate upper = calendar.localDate(range.upper);
    if (!lower.isValid() || !upper.isValid())
        return std::nullopt;
    const qint64 n = std::max<qint64>(0, lower.daysTo(upper));

    const bool byMonth = query.period == StatisticsPeriod::month || query.period == StatisticsPeriod::previousMonth;
    const bool byYear = query.period == StatisticsPeriod::year;
    const QDate previousStart = byMonth ? lower.addMonths(-1) : byYear ? lower.addYears(-1) : lower.addDays(-(n + 1));
    if (!previousStart.isValid())
        return std::nullopt;
    QDate previousEnd;
    if (byMonth)
        previousEnd = QDate(previousStart.year(), previousStart.month(), previousStart.daysInMonth());
    else if (byYear)
        previousEnd = QDate(previousStart.year(), 12, 31);
    if (!previousEnd.isValid()) {
        previousEnd = previousStart.addDays(n);
        if (!previousEnd.isValid())
            previousEnd = previousStart;
    }

    const QDate today = calendar.localDate(snapshot.now);
    QDate currentEnd = upper;
    std::optional<std::int64_t> horizon;
    if (today.isValid() && lower <= today && today <= upper) {
        const QDate yearAgo = today.addYears(-1);
        if (byYear && yearAgo.isValid() && yearAgo.addYears(1).isValid()) {
            // 29 February compares with 28 February of both years.
            previousEnd = yearAgo;
            currentEnd = yearAgo.addYears(1);
        } else {
            const qint64 k = std::min(lower.daysTo(today), previousStart.daysTo(previousEnd));
            currentEnd = lower.addDays(k).isValid() ? lower.addDays(k) : lower;
            previousEnd = previousStart.addDays(k).isValid() ? previousStart.addDays(k) : previousStart;
        }
        if (currentEnd == today)
            horizon = TimelineLogic::minuteOfDay(snapshot.now, calendar);
    }
    return Comparison{{calendar.startOfDay(previousStart), calendar.startOfDay(previousEnd)},
                      {range.lower, calendar.startOfDay(currentEnd)},
                      horizon};
}

} // namespace kavel::StatisticsEngine
