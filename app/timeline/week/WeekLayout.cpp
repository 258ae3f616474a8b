/*
 * Turns the store's state into plain geometry for the week timeline and answers which card lies
 * under a point. One pass over the visible dates collects each day's window, blocks, columns and
 * missing-time slots, and a second pass assigns widths and x offsets. The frame methods then
 * derive card rectangles from that stored data, and hit testing asks those same methods, so a card
 * is found where its frame lies. The result does not follow the store: after a change it has to be
 * computed again.
 */
#include "timeline/week/WeekLayout.h"

#include "domain/models/WorklogBounds.h"
#include "domain/timeline/TimelineLayout.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "timeline/geometry/WeekTimelineGeometry.h"

#include <numeric>

namespace kavel {

namespace G = WeekTimelineGeometry;

double WeekLayout::contentWidth() const
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

WeekLayout WeekLayout::compute(const WorklogStore& store, Date now, double viewWidth, double minuteHeight,
                               double railWidth, double headingHeight)
{
    WeekLayout layout;
    layout.weekMode = storeNavigation(store).timelineMode() == TimelineMode::week;
    layout.range = storeNavigation(store).visibleTimelineRange();
    layout.minuteHeight = minuteHeight;
    layout.railWidth = railWidth;
    layout.headingHeight = headingHeight;
    const Calendar& calendar = store.calendar();
    std::vector<bool> active;
    // Column widths depend on the active flags of all days together, so this loop only gathers
    // data and leaves x and width at 0.
    for (Date date : storeNavigation(store).visibleTimelineDates()) {
        Day day;
        day.date = date;
        day.window = storeSchedules(store).workWindow(date);
        // Outside week mode every day counts as active; in week mode a day without a work window
        // does not.
        day.active = !layout.weekMode || day.window.has_value();
        day.today = calendar.isSameDay(date, now);
        day.selected = calendar.isSameDay(date, storeSelection(store).selectedDate());
        WorklogBounds::ShownBlocks shown = WorklogBounds::shownBlocks(storeDayQueries(store).blocks(date));
        day.blocks = std::move(shown.blocks);
        day.hiddenBlocks = shown.hidden;
        // Reads day.blocks, since shown.blocks was moved from above; hidden blocks therefore get
        // no column.
        day.columns = TimelineLayout::columns(day.blocks);
        for (const OpenSlot& slot : storeDayQueries(store).openSlots(date, now))
            if (slot.kind.isMissing())
                day.slots.push_back(slot);
        day.summary = storeDayQueries(store).summary(date, now);
        if (day.today) {
            const std::int64_t m = calendar.minuteOfDay(now);
            // nowMinute stays empty when today is not among the dates or the minute falls outside
            // the range.
            if (layout.range.contains(m))
                layout.nowMinute = m;
        }
        active.push_back(day.active);
        layout.days.push_back(std::move(day));
    }
    layout.widths = G::columnWidths(viewWidth, railWidth, active);
    double x = 0;
    for (std::size_t i = 0; i < layout.days.size(); ++i) {
        // Offsets are running sums: widths of 100, 40 and 100 give x values of 0, 100 and 140.
        layout.days[i].x = x;
        layout.days[i].width = i < layout.widths.size() ? layout.widths[i] : 0;
        x += layout.days[i].width;
    }
    return layout;
}

QRectF WeekLayout::blockFrame(std::size_t day, const TimeBlock& block) const
{
    // An index past the last day throws here instead of reading out of bounds.
    const Day& d = days.at(day);
    const auto column = d.columns.find(block.id);
    return G::blockCardFrame(d.width, column == d.columns.end() ? std::nullopt : std::optional(*column),
                             block.startMinute, block.endMinute, range.lower, minuteHeight)
        .translated(d.x, 0);
}

QRectF WeekLayout::slotFrame(std::size_t day, const OpenSlot& slot) const
{
    const Day& d = days.at(day);
    return G::slotCardFrame(d.width, slot.startMinute, slot.endMinute, range.lower, minuteHeight).translated(d.x, 0);
}

std::optional<WeekLayout::Hit> WeekLayout::hit(QPointF point, const std::optional<QUuid>& hovered) const
{
    for (std::size_t i = 0; i < days.size(); ++i) {
        const Day& d = days[i];
        // The right edge is exclusive, so a point on the border of two days belongs to the right
        // one, and a day of zero width cannot be hit.
        if (point.x() < d.x || point.x() >= d.x + d.width)
            continue;
        // Cards drawn later lie on top: the hovered card first, then blocks in reverse, then slots.
        if (hovered) {
            for (const TimeBlock& b : d.blocks)
                if (b.id == *hovered && blockFrame(i, b).contains(point))
                    return Hit{i, b, std::nullopt};
        }
        for (auto it = d.blocks.rbegin(); it != d.blocks.rend(); ++it)
            if (blockFrame(i, *it).contains(point))
                return Hit{i, *it, std::nullopt};
        for (auto it = d.slots.rbegin(); it != d.slots.rend(); ++it)
            if (slotFrame(i, *it).contains(point))
                return Hit{i, std::nullopt, *it};
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kavel
