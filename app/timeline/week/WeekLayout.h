#pragma once

#include "domain/features/TimeSummary.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"
#include "domain/models/WorkSchedule.h"
#include "domain/timeline/TimelineColumn.h"
#include "foundation/core/Date.h"

#include <QHash>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;

// Everything the week timeline draws, computed once per layout from the store: the days, the
// shared minute range, each column's width, and per day its blocks, columns, open slots and totals.
struct WeekLayout {
    struct Day {
        Date date;
        bool active = true;
        std::optional<WorkWindow> window;
        bool today = false;
        bool selected = false;
        double x = 0;
        double width = 0;
        // The blocks drawn: the day's first ones up to the bound, and how many more it holds.
        std::vector<TimeBlock> blocks;
        std::size_t hiddenBlocks = 0;
        QHash<QUuid, TimelineColumn> columns;
        std::vector<OpenSlot> slots; // missing time only
        TimeSummary summary;
    };

    bool weekMode = true;
    MinuteRange range{480, 1080};
    double minuteHeight = 1.15;
    double railWidth = 62;
    double headingHeight = 82;
    std::vector<Day> days;
    std::vector<double> widths;
    std::optional<std::int64_t> nowMinute; // in the store's calendar

    double contentWidth() const;
    double laneHeight() const { return minuteHeight * double(range.upper - range.lower); }

    static WeekLayout compute(const WorklogStore& store, Date now, double viewWidth, double minuteHeight,
                              double railWidth, double headingHeight);

    // What lies under a point of the lanes: a block card or an open-slot card of a day.
    struct Hit {
        std::size_t day = 0;
        std::optional<TimeBlock> block;
        std::optional<OpenSlot> slot;
    };
    std::optional<Hit> hit(QPointF point, const std::optional<QUuid>& hovered) const;
    QRectF blockFrame(std::size_t day, const TimeBlock& block) const;
    QRectF slotFrame(std::size_t day, const OpenSlot& slot) const;
};

} // namespace kavel
