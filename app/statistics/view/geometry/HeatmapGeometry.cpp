/*
 * Lays days out as a grid of week columns and finds the weekday with the highest average.
 * heatmapGeometry settles the year first, then copies that year's days and derives totals and lead
 * from them; cell, dayAt and width work from those stored days and that lead. Days are placed by
 * their position in the list, not by date, so rows match weekdays only while the list runs day by
 * day without a break.
 */
#include "statistics/view/geometry/HeatmapGeometry.h"

#include <algorithm>
#include <set>

namespace kavel {

int heatmapLeadCells(int weekday)
{
    // Monday, 2, gives (2 + 5) % 7 = 0, the top row; Sunday, 1, gives 6, the bottom one.
    return (weekday + 5) % 7;
}

double heatmapOpacity(std::int64_t minutes, std::int64_t maximum)
{
    // Zero minutes still give 0.25 and the maximum gives 1; the floor of 1 under the fraction
    // rules out a division by zero.
    return 0.25 + 0.75 * double(minutes) / double(std::max<std::int64_t>(maximum, 1));
}

QRectF HeatmapGeometry::cell(std::size_t i) const
{
    const std::size_t index = i + std::size_t(lead);
    return QRectF(double(index / 7) * (cellWidth + gap), double(index % 7) * (cellHeight + gap), cellWidth, cellHeight);
}

std::optional<std::size_t> HeatmapGeometry::dayAt(QPointF point) const
{
    // Checked before the casts below, since converting a quotient of -1 or less to std::size_t is
    // undefined.
    if (point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const auto column = std::size_t(point.x() / (cellWidth + gap));
    const auto row = std::size_t(point.y() / (cellHeight + gap));
    // Row 7 would otherwise pass for the top row of the next column.
    if (row > 6)
        return std::nullopt;
    const std::size_t index = column * 7 + row;
    if (index < std::size_t(lead) || index - std::size_t(lead) >= days.size())
        return std::nullopt;
    // The division counts a gap as part of the cell before it; this check turns points in gaps
    // away.
    if (!cell(index - std::size_t(lead)).contains(point))
        return std::nullopt;
    return index - std::size_t(lead);
}

double HeatmapGeometry::width() const
{
    const std::size_t cells = days.size() + std::size_t(lead);
    const std::size_t columns = (cells + 6) / 7;
    return columns == 0 ? 0 : double(columns) * (cellWidth + gap) - gap;
}

HeatmapGeometry heatmapGeometry(const std::vector<StatisticsDay>& days, std::optional<int> chosenYear, int yearOfNow,
                                const Calendar& calendar)
{
    HeatmapGeometry g;
    // Each day's year, worked out once: the local date is the costly part over years of days.
    std::vector<int> yearOf;
    yearOf.reserve(days.size());
    std::set<int> years;
    for (const StatisticsDay& d : days)
        years.insert(yearOf.emplace_back(calendar.localDate(d.date).year()));
    g.years.assign(years.begin(), years.end());
    g.year = chosenYear ? *chosenYear : (g.years.empty() ? yearOfNow : g.years.back());
    // With fewer than two years nothing is filtered: all days show, even when the chosen year is a
    // different one.
    if (g.years.size() >= 2) {
        for (std::size_t i = 0; i < days.size(); ++i) {
            if (yearOf[i] == g.year)
                g.days.push_back(days[i]);
        }
    } else {
        g.days = days;
    }
    std::int64_t maximum = 0;
    for (const StatisticsDay& d : g.days) {
        maximum = std::max(maximum, d.minutes);
        g.activeDays += d.minutes > 0 ? 1 : 0;
        g.total += d.minutes;
    }
    g.maximum = maximum < 2 ? 1 : maximum;
    g.lead = g.days.empty() ? 0 : heatmapLeadCells(calendar.weekday(g.days.front().date));
    return g;
}

std::optional<BestWeekday> bestWeekday(const std::vector<StatisticsDay>& days, const Calendar& calendar)
{
    std::int64_t sums[8] = {};
    std::int64_t counts[8] = {};
    for (const StatisticsDay& d : days) {
        if (d.minutes <= 0)
            continue;
        const int w = calendar.weekday(d.date);
        sums[w] += d.minutes;
        counts[w] += 1;
    }
    std::optional<BestWeekday> best;
    double bestAverage = 0;
    // Scanned by weekday number; an equal average keeps the first.
    for (int w = 1; w <= 7; ++w) {
        if (counts[w] == 0)
            continue;
        const double average = double(sums[w]) / double(counts[w]);
        if (!best || average > bestAverage) {
            // Averages compete as fractions but are reported truncated: 100 minutes over 3 days
            // compete as 33.33 and come out as 33.
            best = BestWeekday{w, sums[w] / counts[w]};
            bestAverage = average;
        }
    }
    return best;
}

} // namespace kavel
