#pragma once

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// One sector of the allocation donut, in degrees clockwise from the top; the angular inset is
// already taken off both sides.
struct DonutSector {
    double start = 0;
    double span = 0;

    friend bool operator==(const DonutSector&, const DonutSector&) = default;
};

// Sectors for the minutes in their list order, 1 pt apart at the ring's middle radius.
std::vector<DonutSector> donutSectors(const std::vector<std::int64_t>& minutes, double middleRadius,
                                      double insetPoints = 1);
// The allocation a cumulative value (in minutes, plotting order) falls into: the first whose
// running sum exceeds it; none past the total.
std::optional<std::size_t> allocationAtValue(const std::vector<std::int64_t>& minutes, double value);
// The cumulative value under a point of the ring; none off the ring or without minutes.
std::optional<double> donutValueAt(QPointF point, QPointF centre, double innerRadius, double outerRadius,
                                   std::int64_t total);

} // namespace kavel
