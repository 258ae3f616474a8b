/*
 * Computes a sparkline path, the filled share of a bar and the row layout for a given width. The
 * sparkline takes three passes over one list of points: running totals, scaling into the
 * rectangle, then thinning, after which only the kept points are drawn. The functions share no
 * state.
 */
#include "statistics/view/geometry/SmallShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavel {

QPainterPath sparklinePath(const std::vector<std::int64_t>& values, double w, double h, double tolerance)
{
    QPainterPath path;
    if (values.empty())
        return path;
    std::vector<QPointF> points;
    points.reserve(values.size());
    double sum = 0;
    // For now y holds the running total; the loop below replaces it with the scaled position, once
    // the final sum is known.
    for (std::int64_t v : values)
        points.emplace_back(0, sum += double(v));
    // A single value has no intervals; dividing by 1 puts its point at x = 0.
    const double d = values.size() == 1 ? 1 : double(values.size() - 1);
    const double m = sum < 1 ? 1 : sum;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = QPointF(w * double(i) / d, h * (1 - points[i].y() / m));

    // Douglas-Peucker: a stretch keeps its farthest point from the chord while that lies beyond
    // the tolerance, and is split there.
    std::vector<bool> kept(points.size(), tolerance <= 0);
    kept.front() = kept.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    if (tolerance > 0 && points.size() > 2)
        stretches.emplace_back(0, points.size() - 1);
    // An explicit stack stands in for recursion, so a long series cannot exhaust the call stack.
    while (!stretches.empty()) {
        const auto [first, last] = stretches.back();
        stretches.pop_back();
        const QPointF a = points[first];
        const QPointF chord = points[last] - a;
        const double length = std::hypot(chord.x(), chord.y());
        double farthest = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const QPointF p = points[i] - a;
            // The cross product over the chord's length is the distance to the chord; a chord of
            // no length has no direction, so the distance to its start counts.
            const double distance = length > 0 ? std::abs(chord.x() * p.y() - chord.y() * p.x()) / length
                                               : std::hypot(p.x(), p.y());
            if (distance > farthest) {
                farthest = distance;
                at = i;
            }
        }
        if (farthest <= tolerance)
            continue;
        kept[at] = true;
        if (at - first > 1)
            stretches.emplace_back(first, at);
        if (last - at > 1)
            stretches.emplace_back(at, last);
    }

    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (kept[i])
            path.lineTo(points[i]);
    }
    return path;
}

double barFraction(std::int64_t minutes, std::int64_t maximum)
{
    return std::min(double(minutes) / double(std::max<std::int64_t>(maximum, 1)), 1.0);
}

OverviewLayout overviewLayout(double width)
{
    // At 1050 points the project chart gets 325.5; the minimum of 305 takes over below about 984.
    return {width >= OverviewLayout::twoRowWidth, std::max(width * 0.31, 305.0)};
}

} // namespace kavel
