/*
 * Converts between minutes of the day and points on the day canvas, and decides from a card's size
 * what it can show. widestCluster feeds canvasWidth, whose result cardSpan divides into columns,
 * while yOf and cardHeight give the vertical place. minuteAt and dragDelta go the other way, from
 * pointer positions to minutes. The functions keep no state, so calls may come in any order.
 */
#include "timeline/geometry/DayTimelineGeometry.h"

#include "domain/timeline/MinuteArithmetic.h"

#include <algorithm>
#include <cmath>

namespace kavel::DayTimelineGeometry {

double yOf(std::int64_t minute, std::int64_t lower, double minuteHeight)
{
    return minuteHeight * double(minute - lower);
}

std::int64_t minuteAt(double y, std::int64_t lower, double minuteHeight)
{
    // Written as a negated comparison so that a NaN height is caught along with zero and negative
    // ones.
    if (!(minuteHeight > 0) || !std::isfinite(y))
        return lower;
    return lower + std::int64_t(std::trunc(y / minuteHeight));
}

std::int64_t dragDelta(double dy, double minuteHeight)
{
    if (!(minuteHeight > 0) || !std::isfinite(dy))
        return 0;
    const double minutes = std::trunc(dy / minuteHeight);
    // A drag cannot usefully cover more than a day; the bound keeps the cast defined.
    const auto q = std::int64_t(std::clamp(minutes, -100000.0, 100000.0));
    return saturating::snappedToFive(q);
}

std::optional<std::int64_t> widestCluster(const QHash<QUuid, TimelineColumn>& columns)
{
    std::optional<std::int64_t> widest;
    // The first column stands in for the missing maximum, so an empty hash stays without a value.
    for (const TimelineColumn& c : columns)
        widest = std::max(widest.value_or(c.count), c.count);
    return widest;
}

double canvasWidth(double viewWidth, std::optional<std::int64_t> widestCluster)
{
    // Matches cardSpan's division: two columns need 388 points, which gives each 188 and its card
    // 180. The second card then starts at 194.
    const double minimum = widestCluster ? 188.0 * double(*widestCluster) + 12 : 200.0;
    return std::max(viewWidth - besideCanvas, minimum);
}

CardSpan cardSpan(double canvasWidth, std::optional<TimelineColumn> column)
{
    const TimelineColumn c = column.value_or(TimelineColumn{0, 1});
    const double w = (canvasWidth - 12) / double(std::max<std::int64_t>(c.count, 1));
    return {w * double(c.index) + 6, w - 8};
}

double cardHeight(std::int64_t startMinute, std::int64_t endMinute, double minuteHeight)
{
    // A short block is drawn taller than its time: 10 minutes at 1.15 points each would be 11.5,
    // so the card takes 18 and reaches past its end minute.
    return std::max(minuteHeight * double(endMinute - startMinute), minimumCardHeight);
}

double noteEditorOverhang(const TimeBlock& block, std::int64_t lower, double minuteHeight, double laneHeight)
{
    constexpr double shadowRoom = 12;
    const double bottom = yOf(block.startMinute, lower, minuteHeight) +
                          cardHeight(block.startMinute, block.endMinute, minuteHeight) + noteEditorExtra + shadowRoom;
    return std::max(0.0, bottom - laneHeight);
}

CardRows cardRows(double h, double w, BlockKind kind)
{
    CardRows r;
    r.topAligned = h >= 34;
    r.timeRow = h >= 34;
    // Below 34 points the time has no row of its own; a card that is also narrower than 420 shows
    // no time.
    r.timeBeside = h < 34 && w >= 420;
    r.calendarWord = r.timeRow && kind == BlockKind::calendar && w >= 340;
    r.references = h >= 64;
    r.compactReferences = w < 560;
    r.actions = h >= 64 && w >= 340;
    r.topPadding = h >= 44 ? 6 : (h >= 34 ? 2 : 0);
    r.titleSize = h < 34 ? 11 : 13;
    return r;
}

std::pair<std::int64_t, std::int64_t> doubleClickEntry(std::int64_t minute)
{
    const std::int64_t m = std::max<std::int64_t>(minute, 0);
    // Start and end are capped separately, so a late entry shrinks: minute 1425 gives 1425 to
    // 1440, and 1435 gives 1430 to 1440.
    return {std::min<std::int64_t>(m, 1430), std::min<std::int64_t>(m, 1410) + 30};
}

std::pair<std::int64_t, std::int64_t> addButtonEntry(std::int64_t start)
{
    return {std::min<std::int64_t>(start, 1430), std::min<std::int64_t>(start + 30, 1440)};
}

std::int64_t duplicateStart(std::int64_t wished, MinuteRange range, std::int64_t duration)
{
    // A duration longer than the range makes the latest start fall before range.lower; the inner
    // maximum then settles on range.lower.
    return std::min(std::max(wished, range.lower), std::max(range.lower, range.upper - duration));
}

std::int64_t entryFocusMinute(const TimeBlock& block)
{
    // Half the length limits short blocks, so a 40-minute block gives its 20th minute.
    return block.startMinute + std::min<std::int64_t>(30, block.lengthMinutes() / 2);
}

namespace {

std::vector<std::int64_t> steps(MinuteRange range, std::int64_t step)
{
    std::vector<std::int64_t> minutes;
    // The cap of 2000 entries bounds the list for a huge range.
    for (std::int64_t m = range.lower; m <= range.upper && minutes.size() < 2000; m += step)
        minutes.push_back(m);
    return minutes;
}

} // namespace

std::vector<std::int64_t> railTicks(MinuteRange range) { return steps(range, 60); }
std::vector<std::int64_t> gridMinutes(MinuteRange range) { return steps(range, 15); }

double guidanceTop(std::int64_t anchorMinute, std::int64_t lower, double minuteHeight)
{
    return std::max(yOf(anchorMinute, lower, minuteHeight) + 30, 35.0);
}

double moveCardOffset(std::int64_t proposedStart, std::int64_t lower, double cardHeight)
{
    // The offset counts from the card's top: 8 points below its bottom edge, or 118 above its top.
    return proposedStart < lower + 90 ? cardHeight + 8 : -118;
}

double resizeCardOffset(std::int64_t shownStart, std::int64_t lower, double cardHeight)
{
    return shownStart < lower + 60 ? cardHeight + 8 : -54;
}

} // namespace kavel::DayTimelineGeometry
