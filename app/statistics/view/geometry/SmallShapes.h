#pragma once

#include <QPainterPath>

#include <cstdint>
#include <vector>

namespace kavel {

// The metric card's sparkline: running totals of `values`, rising from the bottom edge of a
// w × h rectangle at the origin; its last point touches the top once the total reaches 1.
// A positive `tolerance` leaves out every point that lies closer than it to the line drawn
// without it (the ends always stay): years of days on a few pixels become a handful of
// points instead of a stroke of thousands of tiny segments.
QPainterPath sparklinePath(const std::vector<std::int64_t>& values, double w, double h, double tolerance = 0);

// The filled share of a proportional bar: minutes over the maximum, at most the whole track.
double barFraction(std::int64_t minutes, std::int64_t maximum);

// The rows of the overview tab by its available width.
struct OverviewLayout {
    static constexpr double twoRowWidth = 1050;
    // Work chart and project chart, then heatmap and both ranked cards; else three rows.
    bool twoRows = false;
    // The project chart's fixed width in the two-row layout.
    double projectWidth = 0;

    friend bool operator==(const OverviewLayout&, const OverviewLayout&) = default;
};
OverviewLayout overviewLayout(double width);

} // namespace kavel
