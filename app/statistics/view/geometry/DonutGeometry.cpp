/*
 * Does the arithmetic of a donut chart, for drawing and for pointing. One function turns minutes
 * into sector angles; the other two lead back from a point to a value and from that value to an
 * index.
 */
#include "statistics/view/geometry/DonutGeometry.h"

#include <cmath>
#include <numbers>

namespace kavel {

std::vector<DonutSector> donutSectors(const std::vector<std::int64_t>& minutes, double middleRadius,
                                      double insetPoints)
{
    std::int64_t total = 0;
    std::size_t shown = 0;
    for (std::int64_t m : minutes) {
        total += std::max<std::int64_t>(m, 0);
        shown += m > 0 ? 1 : 0;
    }
    std::vector<DonutSector> out;
    double start = 0;
    // A lone sector is a full ring: there is no neighbour to keep apart from.
    const double inset = shown > 1 && middleRadius > 0 ? insetPoints / middleRadius * 180 / std::numbers::pi : 0;
    for (std::int64_t m : minutes) {
        const double span = total > 0 ? 360.0 * double(std::max<std::int64_t>(m, 0)) / double(total) : 0;
        const double cut = std::min(inset, span);
        // Half the gap comes off each end. Entries of zero stay as empty sectors, so indexes match
        // the input.
        out.push_back({start + cut / 2, span - cut});
        start += span;
    }
    return out;
}

std::optional<std::size_t> allocationAtValue(const std::vector<std::int64_t>& minutes, double value)
{
    double sum = 0;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        sum += double(minutes[i]);
        // For 60 and 120 minutes, 59 finds the first, 60 the second and 180 none.
        if (value < sum)
            return i;
    }
    return std::nullopt;
}

std::optional<double> donutValueAt(QPointF point, QPointF centre, double innerRadius, double outerRadius,
                                   std::int64_t total)
{
    const QPointF d = point - centre;
    const double r = std::hypot(d.x(), d.y());
    if (total <= 0 || r < innerRadius || r > outerRadius)
        return std::nullopt;
    // Clockwise from the top; y grows downwards.
    double degrees = std::atan2(d.x(), -d.y()) * 180 / std::numbers::pi;
    // Left of the centre the angle is negative: -90 becomes 270, three quarters of the total.
    if (degrees < 0)
        degrees += 360;
    return degrees / 360 * double(total);
}

} // namespace kavel
