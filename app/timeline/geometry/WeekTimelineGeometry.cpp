/*
 * Lays out the week timeline: column widths, card frames within a day's lane, what fits on a card
 * and where the popover stands. availableWidth sets the total that columnWidths hands to
 * WorklogWeek for sharing out, and popoverCentre adds up such widths to find its day. The text
 * functions look only at a card's size and kind. No state is kept between calls.
 */
#include "timeline/geometry/WeekTimelineGeometry.h"

#include "timeline/model/WorklogWeek.h"

#include <algorithm>

namespace kavel::WeekTimelineGeometry {

double availableWidth(double viewWidth, double railWidth, const std::vector<bool>& active)
{
    const auto activeCount = std::count(active.begin(), active.end(), true);
    const auto inactiveCount = std::ptrdiff_t(active.size()) - activeCount;
    // Five active and two inactive days need 1196 points, so a narrower view gets a total wider
    // than itself.
    return std::max(viewWidth - railWidth - 12, 220.0 * double(activeCount) + 48.0 * double(inactiveCount));
}

std::vector<double> columnWidths(double viewWidth, double railWidth, const std::vector<bool>& active)
{
    return WorklogWeek::columnWidths(active, availableWidth(viewWidth, railWidth, active));
}

QRectF blockCardFrame(double laneWidth, std::optional<TimelineColumn> column, std::int64_t start, std::int64_t end,
                      std::int64_t lower, double minuteHeight)
{
    const TimelineColumn c = column.value_or(TimelineColumn{0, 1});
    const double w = (laneWidth - 8) / double(std::max<std::int64_t>(c.count, 1));
    // A lane of 220 with two columns gives 106 each: cards 104 wide at 4 and 110, 2 points apart.
    // The height also gives up 2 points, which separates blocks that touch in time. The lower
    // limits keep an empty or reversed block's frame from vanishing.
    return {w * double(c.index) + 4, minuteHeight * double(start - lower), std::max(w - 2, 1.0),
            std::max(minuteHeight * double(end - start) - 2, 2.0)};
}

QRectF slotCardFrame(double laneWidth, std::int64_t start, std::int64_t end, std::int64_t lower, double minuteHeight)
{
    return {4, minuteHeight * double(start - lower), laneWidth - 8,
            std::max(minuteHeight * double(end - start) - 2, 2.0)};
}

SlotCardText slotCardText(double w, double h)
{
    SlotCardText t;
    t.firstLine = h >= 14;
    t.rangeInFirstLine = w >= 150;
    t.firstLineSize = h < 24 ? 8 : 9;
    t.title = h >= 42 && w >= 80;
    t.verticalPadding = h < 24 ? 1 : 5;
    t.topAligned = h >= 42;
    return t;
}

BlockCardText blockCardText(double w, double h, bool calendarCopy)
{
    BlockCardText t;
    t.title = w > 65;
    t.titleSize = h < 34 ? 11 : 12;
    t.titleLines = h >= 70 ? 2 : 1;
    t.time = h >= 34 && w > 65;
    t.timeRange = w >= 120;
    // Reads t.time, so it must come after that assignment.
    t.calendarWord = t.time && calendarCopy && w >= 180 && h >= 70;
    t.horizontalPadding = w > 42 ? 6 : 1;
    t.verticalPadding = h < 34 ? 1 : (h < 44 ? 2 : 5);
    t.spacing = h >= 44 ? 3 : 1;
    t.topAligned = h >= 34;
    return t;
}

QPointF popoverCentre(const std::vector<double>& widths, std::size_t dayIndex, double railWidth,
                      double horizontalOffset, double verticalOffset, std::int64_t startMinute, std::int64_t lower,
                      double minuteHeight, double headingHeight, double viewWidth, double viewHeight)
{
    double x = railWidth + horizontalOffset;
    // An index past the last column adds nothing, leaving x at the lane area's left edge before
    // the clamp.
    if (dayIndex < widths.size()) {
        for (std::size_t i = 0; i < dayIndex; ++i)
            x += widths[i];
        x += widths[dayIndex] / 2;
    }
    // From the left edge first, then the right edge wins in a narrow view.
    x = std::min(std::max(x, 210.0), viewWidth - 210);
    const double wanted = minuteHeight * double(startMinute - lower) - verticalOffset + headingHeight + 160;
    // Here the top limit wins instead: a view 300 high would allow only 90, which is raised to
    // 210.
    const double y = std::min(std::max(viewHeight - 210, 210.0), std::max(wanted, 210.0));
    return {x, y};
}

namespace {

std::vector<std::int64_t> steps(MinuteRange range, std::int64_t step)
{
    std::vector<std::int64_t> minutes;
    for (std::int64_t m = range.lower; m <= range.upper && minutes.size() < 2000; m += step)
        minutes.push_back(m);
    return minutes;
}

} // namespace

std::vector<std::int64_t> railMinutes(MinuteRange range) { return steps(range, 60); }
std::vector<std::int64_t> gridMinutes(MinuteRange range) { return steps(range, 30); }

} // namespace kavel::WeekTimelineGeometry
