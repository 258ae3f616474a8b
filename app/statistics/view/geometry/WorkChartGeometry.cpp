/*
 * Turns days into the work chart's axes, stacked bars and comparison line, and prepares the day
 * lists it draws from. groupedDays merges days into weeks and alignedPrevious gives comparison
 * values the dates of current days, which puts them on the same x axis. workChartGeometry fixes
 * the hour scale and the day unit first, because xOf and yOf, used for every bar and point, read
 * them from the geometry being built. barAt and nearestBar lead back from a point or a date to a
 * bar's index.
 */
#include "statistics/view/geometry/WorkChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kavel {

HourMarks hourMarks(double maximumHours)
{
    HourMarks marks;
    const double maximum = std::max(maximumHours, 0.0);
    // Tries 1, 2, 5, 10, 20 and so on until five steps reach the maximum: 7.5 hours need 8 steps
    // of 1 but 4 steps of 2, so the top is 8 and the marks are 0, 2, 4, 6, 8.
    for (double scale = 1;; scale *= 10) {
        for (double base : {1.0, 2.0, 5.0}) {
            const double step = base * scale;
            // The tiny subtraction keeps rounding noise from adding a step. At least one step
            // remains even for no hours, so the top is never zero and yOf can divide by it.
            const double steps = std::max(1.0, std::ceil(maximum / step - 1e-9));
            if (steps <= 5) {
                marks.step = step;
                marks.top = steps * step;
                for (double v = 0; v <= marks.top + 1e-9; v += step)
                    marks.values.push_back(v);
                return marks;
            }
        }
    }
}

double WorkChartGeometry::xOf(QDate day) const
{
    // This is the left edge of the day's slot; bars and line points add half a unit to reach its
    // centre.
    return plot.left() + double(first.daysTo(day)) * unit;
}

double WorkChartGeometry::yOf(double hours) const
{
    return plot.bottom() - hours / y.top * plot.height();
}

std::optional<std::size_t> WorkChartGeometry::barAt(QPointF point) const
{
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const QRectF& f = bars[i].frame;
        // The whole plot height counts, so a point above a short bar still finds it. Gaps between
        // bars give no hit, and where bars overlap the first one wins.
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= plot.top() && point.y() <= plot.bottom())
            return i;
    }
    return std::nullopt;
}

namespace {

// About five date marks: a step of whole days (whole weeks once a bar stands for a week).
int markStep(int span, bool weekly)
{
    static const int steps[] = {1, 2, 3, 7, 14, 28, 56, 91, 182, 364, 728, 1456, 2912};
    for (int step : steps) {
        if (weekly && step % 7 != 0)
            continue;
        // Rounds the number of marks up: 30 days at step 7 give (30 + 6) / 7 = 5 marks, so 7 is
        // taken, while step 3 would give 10.
        if ((span + step - 1) / step <= 5)
            return step;
    }
    // Reached only beyond 14560 days, five times the largest step; a step as long as the span
    // leaves a single mark.
    return span;
}

} // namespace

WorkChartGeometry workChartGeometry(const std::vector<StatisticsDay>& bars, const std::vector<StatisticsDay>& previous,
                                    const Calendar& calendar, const QRectF& plot)
{
    WorkChartGeometry g;
    g.plot = plot;
    double maximum = 0;
    for (const StatisticsDay& d : bars)
        maximum = std::max(maximum, double(d.minutes) / 60);
    // The comparison shares the scale, so its line stays inside the plot even when it is higher
    // than the bars.
    for (const StatisticsDay& d : previous)
        maximum = std::max(maximum, double(d.minutes) / 60);
    g.y = hourMarks(maximum);
    if (bars.empty()) {
        g.first = QDate();
        g.unit = plot.width();
        return g;
    }
    g.first = calendar.localDate(bars.front().date);
    const QDate last = calendar.localDate(bars.back().date);
    // Weekly bars are recognised by their dates alone: the first two lie at least seven days
    // apart.
    const bool weekly = bars.size() > 1 && g.first.daysTo(calendar.localDate(bars[1].date)) >= 7;
    // Both end days count, so Monday to Sunday is 6 + 1 = 7 units.
    g.span = std::max<int>(1, int(g.first.daysTo(last)) + 1);
    g.unit = plot.width() / g.span;
    const int step = markStep(g.span, weekly);
    for (int d = 0; d < g.span; d += step)
        g.x.push_back({g.first.addDays(d), plot.left() + (d + 0.5) * g.unit});

    // A gap of a fifth of a day between daily bars; a bar never gets thinner than one point.
    const double width = std::max(1.0, g.unit * 0.8);
    for (const StatisticsDay& d : bars) {
        const double centre = g.xOf(calendar.localDate(d.date)) + g.unit / 2;
        BarFrame bar{d.date, {}, {}};
        double hours = 0;
        for (const StatisticsAllocation& a : d.allocations) {
            const double from = g.yOf(hours);
            // The next segment starts from the true sum, not from the drawn top, so the one-point
            // minimum does not add up through the stack.
            hours += double(a.minutes) / 60;
            // The smallest count still shows: a minute on a one-hour axis is a sliver, not nothing.
            const double to = std::min(g.yOf(hours), from - (a.minutes > 0 ? 1.0 : 0.0));
            bar.segments.push_back(QRectF(QPointF(centre - width / 2, to), QPointF(centre + width / 2, from)));
        }
        // Ending at the last segment's top keeps the frame in line with a segment raised to the
        // minimum; a day without allocations uses its own minutes.
        const double top = bar.segments.empty() ? g.yOf(double(d.minutes) / 60) : bar.segments.back().top();
        bar.frame = QRectF(QPointF(centre - width / 2, std::min(top, plot.bottom())),
                           QPointF(centre + width / 2, plot.bottom()));
        g.bars.push_back(std::move(bar));
    }
    for (const StatisticsDay& d : previous)
        g.previous.push_back({g.xOf(calendar.localDate(d.date)) + g.unit / 2, g.yOf(double(d.minutes) / 60)});
    return g;
}

bool weeklyBars(bool chosen, std::size_t days)
{
    // 62 days still get daily bars, 63 become weekly.
    return chosen || days > 62;
}

std::vector<StatisticsDay> groupedDays(const std::vector<StatisticsDay>& days, bool weekly, const Calendar& calendar)
{
    if (!weekly)
        return days;
    // Keyed by Monday, the map returns the weeks in ascending order whatever the order of the
    // days.
    std::map<QDate, StatisticsDay> weeks;
    for (const StatisticsDay& d : days) {
        const QDate monday = Calendar::startOfIsoWeek(calendar.localDate(d.date));
        auto [it, inserted] = weeks.try_emplace(monday);
        StatisticsDay& week = it->second;
        if (inserted)
            week.date = calendar.startOfDay(monday);
        week.minutes += d.minutes;
        for (const StatisticsAllocation& a : d.allocations) {
            const auto same = std::find_if(week.allocations.begin(), week.allocations.end(),
                                           [&](const StatisticsAllocation& b) { return b.id == a.id; });
            if (same == week.allocations.end())
                week.allocations.push_back(a);
            else
                same->minutes += a.minutes;
        }
    }
    std::vector<StatisticsDay> out;
    out.reserve(weeks.size());
    for (auto& [monday, week] : weeks) {
        std::sort(week.allocations.begin(), week.allocations.end(),
                  [](const StatisticsAllocation& a, const StatisticsAllocation& b) { return a.id < b.id; });
        out.push_back(std::move(week));
    }
    return out;
}

std::vector<StatisticsDay> alignedPrevious(const std::vector<StatisticsDay>& days,
                                           const std::vector<StatisticsDay>& comparison)
{
    std::vector<StatisticsDay> out;
    // Seven days against five comparison days give five points. Allocations stay empty, as
    // workChartGeometry reads only date and minutes of the previous days.
    for (std::size_t i = 0; i < comparison.size() && i < days.size(); ++i)
        out.push_back({days[i].date, comparison[i].minutes, {}});
    return out;
}

std::optional<std::size_t> nearestBar(const std::vector<StatisticsDay>& bars, Date at)
{
    std::optional<std::size_t> best;
    double distance = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double d = std::abs(bars[i].date.secondsSince(at));
        // The strict comparison leaves a tie with the bar found first, which is the earlier one in
        // a list sorted by date.
        if (!best || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

} // namespace kavel
