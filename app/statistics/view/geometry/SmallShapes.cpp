#include "statistics/view/geometry/SmallShapes.h"

#include <algorithm>

namespace kavel {

QPainterPath sparklinePath(const std::vector<std::int64_t>& values, double w, double h)
{
    QPainterPath path;
    if (values.empty())
        return path;
    std::vector<double> totals;
    double sum = 0;
    for (std::int64_t v : values)
        totals.push_back(sum += double(v));
    const double d = values.size() == 1 ? 1 : double(values.size() - 1);
    const double m = totals.back() < 1 ? 1 : totals.back();
    path.moveTo(0, h * (1 - totals[0] / m));
    for (std::size_t i = 1; i < totals.size(); ++i)
        path.lineTo(w * double(i) / d, h * (1 - totals[i] / m));
    return path;
}

double barFraction(std::int64_t minutes, std::int64_t maximum)
{
    return std::min(double(minutes) / double(std::max<std::int64_t>(maximum, 1)), 1.0);
}

OverviewLayout overviewLayout(double width)
{
    return {width >= OverviewLayout::twoRowWidth, std::max(width * 0.31, 305.0)};
}

} // namespace kavel
