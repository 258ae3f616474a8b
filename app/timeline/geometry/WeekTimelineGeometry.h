#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/timeline/TimelineColumn.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// The week timeline's arithmetic, apart from its widgets: column widths, card frames in a lane,
// what a card of a given size shows, and where the entry popover floats.
namespace WeekTimelineGeometry {

inline constexpr double defaultMinuteHeight = 1.15;
inline constexpr double defaultRailWidth = 62;
inline constexpr double defaultHeadingHeight = 82;
inline constexpr double popoverWidth = 390;

// At least 220 points per active day and 48 per inactive one; otherwise what the view offers.
double availableWidth(double viewWidth, double railWidth, const std::vector<bool>& active);
std::vector<double> columnWidths(double viewWidth, double railWidth, const std::vector<bool>& active);

// A block card's frame in its lane; a block without a column entry stands alone.
QRectF blockCardFrame(double laneWidth, std::optional<TimelineColumn> column, std::int64_t start, std::int64_t end,
                      std::int64_t lower, double minuteHeight);
QRectF slotCardFrame(double laneWidth, std::int64_t start, std::int64_t end, std::int64_t lower, double minuteHeight);

// What an open-slot card of w x h shows.
struct SlotCardText {
    bool firstLine = false;   // h >= 14
    bool rangeInFirstLine = false; // w >= 150: the range before the duration
    double firstLineSize = 9;
    bool title = false;       // h >= 42 and w >= 80
    double verticalPadding = 5;
    bool topAligned = false;
    friend bool operator==(const SlotCardText&, const SlotCardText&) = default;
};
SlotCardText slotCardText(double w, double h);

// What a block card of w x h shows.
struct BlockCardText {
    bool title = false;        // w > 65
    double titleSize = 12;
    int titleLines = 1;
    bool time = false;         // h >= 34 and w > 65
    bool timeRange = false;    // w >= 120: both times, else the start alone
    bool calendarWord = false; // calendar copies at w >= 180 and h >= 70
    double horizontalPadding = 6;
    double verticalPadding = 5;
    double spacing = 3;
    bool topAligned = false;
    friend bool operator==(const BlockCardText&, const BlockCardText&) = default;
};
BlockCardText blockCardText(double w, double h, bool calendarCopy);

// The popover's centre for a draft whose day is column `dayIndex`, starting at `startMinute`.
QPointF popoverCentre(const std::vector<double>& widths, std::size_t dayIndex, double railWidth,
                      double horizontalOffset, double verticalOffset, std::int64_t startMinute, std::int64_t lower,
                      double minuteHeight, double headingHeight, double viewWidth, double viewHeight);

// Rail labels every hour and grid rules every half hour from `lower`, `upper` included when on the step.
std::vector<std::int64_t> railMinutes(MinuteRange range);
std::vector<std::int64_t> gridMinutes(MinuteRange range);

} // namespace WeekTimelineGeometry

} // namespace kavel
