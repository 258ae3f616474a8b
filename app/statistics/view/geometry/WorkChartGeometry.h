#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "statistics/engine/StatisticsDay.h"

#include <QDate>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <optional>
#include <vector>

namespace kavel {

// The y marks of the work chart, in hours: whole hours only, so that the truncating "%@ h" labels
// never repeat; steps of 1, 2, 5, 10, 20, 50 ... h, at most five steps up to the top.
struct HourMarks {
    double step = 1;
    double top = 1;
    std::vector<double> values;

    friend bool operator==(const HourMarks&, const HourMarks&) = default;
};
HourMarks hourMarks(double maximumHours);

// A bar's place: its whole frame and its allocation stack, bottom up in the bar's list order.
struct BarFrame {
    Date date;
    QRectF frame;
    std::vector<QRectF> segments;
};

struct DateMark {
    QDate day;
    double x = 0;
};

// Where the work chart draws, for a plot rectangle. The x axis counts calendar days (in the
// store calendar's zone, so a day of 23 or 25 hours is one unit like any other); a bar is one day
// wide at its date, a weekly bar at its Monday.
struct WorkChartGeometry {
    QRectF plot;
    QDate first;
    // Days on the axis, at least 1.
    int span = 1;
    double unit = 0;
    HourMarks y;
    std::vector<DateMark> x;
    std::vector<BarFrame> bars;
    // The previous period's line, one point per previous bar, at the bar's centre.
    std::vector<QPointF> previous;

    double xOf(QDate day) const;
    double yOf(double hours) const;
    // The bar under a point of the plot, if any.
    std::optional<std::size_t> barAt(QPointF point) const;
};

WorkChartGeometry workChartGeometry(const std::vector<StatisticsDay>& bars, const std::vector<StatisticsDay>& previous,
                                    const Calendar& calendar, const QRectF& plot);

// Weekly bars when the user asks for them or the days would not fit as daily bars.
bool weeklyBars(bool chosen, std::size_t days);
// The days themselves, or one element per Monday-started week: minutes summed, allocations merged
// by id and listed by id.
std::vector<StatisticsDay> groupedDays(const std::vector<StatisticsDay>& days, bool weekly, const Calendar& calendar);
// The comparison's minutes laid onto the current days, position by position; extra ones dropped.
std::vector<StatisticsDay> alignedPrevious(const std::vector<StatisticsDay>& days,
                                           const std::vector<StatisticsDay>& comparison);
// The bar whose date is nearest to `at`; a tie goes to the earlier bar.
std::optional<std::size_t> nearestBar(const std::vector<StatisticsDay>& bars, Date at);

} // namespace kavel
