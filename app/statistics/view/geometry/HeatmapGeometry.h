#pragma once

#include "foundation/core/Calendar.h"
#include "statistics/engine/StatisticsDay.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// The activity heatmap's year, cells and figures: one column per week, Monday at the top.
struct HeatmapGeometry {
    static constexpr double cellWidth = 12;
    static constexpr double cellHeight = 10;
    static constexpr double gap = 3;

    // Distinct years of the days, ascending, and the one shown.
    std::vector<int> years;
    int year = 0;
    // The shown days, in their order.
    std::vector<StatisticsDay> days;
    // Empty cells before the first day, so that it lands in its weekday's row.
    int lead = 0;
    std::int64_t maximum = 1;
    std::int64_t activeDays = 0;
    std::int64_t total = 0;

    // The frame of the i-th day (0 = the first shown day).
    QRectF cell(std::size_t i) const;
    std::optional<std::size_t> dayAt(QPointF point) const;
    double width() const;
    static double height() { return 7 * cellHeight + 6 * gap; }
};

// Empty cells ahead of a first day of weekday `weekday` (1 = Sunday ... 7 = Saturday).
int heatmapLeadCells(int weekday);
// Fill opacity of a day with minutes against the shown year's maximum.
double heatmapOpacity(std::int64_t minutes, std::int64_t maximum);

HeatmapGeometry heatmapGeometry(const std::vector<StatisticsDay>& days, std::optional<int> chosenYear, int yearOfNow,
                                const Calendar& calendar);

// The weekday with the highest average over the active days; averages in whole minutes.
struct BestWeekday {
    int weekday = 0;
    std::int64_t averageMinutes = 0;

    friend bool operator==(const BestWeekday&, const BestWeekday&) = default;
};
std::optional<BestWeekday> bestWeekday(const std::vector<StatisticsDay>& days, const Calendar& calendar);

} // namespace kavel
