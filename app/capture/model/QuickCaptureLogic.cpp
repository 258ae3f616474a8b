/*
 * Proposes a free stretch for a new quick entry and works out how a range changes under a drag. No
 * state is kept: the proposal walks candidate ends backwards past the blocks, and a drag depends
 * only on the range, offset and edge passed in. The text functions turn an edge into a name and
 * back.
 */
#include "capture/model/QuickCaptureLogic.h"

#include "domain/timeline/MinuteArithmetic.h"

#include <algorithm>

namespace kavel {

MinuteRange QuickCaptureLogic::initialRange(const std::vector<TimeBlock>& blocks, std::int64_t now,
                                            std::int64_t /*coreStart*/)
{
    const std::int64_t floored = now / grid * grid;
    // Just after midnight the floored time is too early to hold a range: now = 3 floors to 0 and
    // becomes 10.
    const std::int64_t firstEnd = std::clamp(floored, earliestInitialEnd, dayEnd);

    // Blocks reaching into the previous day count from midnight.
    std::vector<MinuteRange> covered;
    covered.reserve(blocks.size());
    for (const TimeBlock& block : blocks)
        covered.push_back({std::max<std::int64_t>(block.startMinute, 0), std::max<std::int64_t>(block.endMinute, 0)});

    // With now = 547 and a block 500–540, end 545 leaves 5 free minutes, 540 down to 505 lie
    // inside the block, and 500 yields 470–500.
    for (std::int64_t end = firstEnd; end >= earliestInitialEnd; end -= grid) {
        // A block that ends exactly at `end` still covers the minute before it.
        const bool inside = std::any_of(covered.begin(), covered.end(),
                                        [end](const MinuteRange& r) { return r.lower < end && end <= r.upper; });
        if (inside)
            continue;
        std::optional<std::int64_t> latestEnd;
        for (const MinuteRange& r : covered) {
            if (r.upper <= end && (!latestEnd || r.upper > *latestEnd))
                latestEnd = r.upper;
        }
        const std::int64_t start = latestEnd ? *latestEnd : std::max<std::int64_t>(end - maximumInitialLength, 0);
        if (end - start >= minimumLength)
            return {std::max(end - maximumInitialLength, start), end};
    }
    // Nothing free: propose the first candidate anyway and let the editor show the overlaps.
    if (floored >= maximumInitialLength)
        return {firstEnd - maximumInitialLength, firstEnd};
    return {0, firstEnd};
}

MinuteRange QuickCaptureLogic::drag(MinuteRange range, std::int64_t delta, Edge edge)
{
    using namespace saturating;
    const std::int64_t step = snappedToFive(delta);
    switch (edge) {
    case Edge::move: {
        const std::int64_t length = subtract(range.upper, range.lower);
        // The length is kept and the start gives way: 1400–1430 moved by 30 would end at 1460, so
        // it becomes 1410–1440.
        const std::int64_t start = std::max<std::int64_t>(std::min(add(range.lower, step), subtract(dayEnd, length)), 0);
        return {start, add(start, length)};
    }
    case Edge::start:
        // The floor at 00:00 wins over the minimum length.
        return {std::max<std::int64_t>(std::min(add(range.lower, step), subtract(range.upper, minimumLength)), 0),
                range.upper};
    case Edge::end:
        // The minimum length wins over 24:00.
        return {range.lower, std::max(std::min(add(range.upper, step), dayEnd), add(range.lower, minimumLength))};
    }
    return range;
}

QString toText(QuickCaptureLogic::Edge edge)
{
    switch (edge) {
    case QuickCaptureLogic::Edge::move: return QStringLiteral("move");
    case QuickCaptureLogic::Edge::start: return QStringLiteral("start");
    case QuickCaptureLogic::Edge::end: return QStringLiteral("end");
    }
    return {};
}

std::optional<QuickCaptureLogic::Edge> quickCaptureEdgeFromText(QStringView text)
{
    // Comparing against toText() keeps both directions in step; the match is case-sensitive.
    for (const QuickCaptureLogic::Edge edge : allQuickCaptureEdges) {
        if (text == toText(edge))
            return edge;
    }
    return std::nullopt;
}

} // namespace kavel
