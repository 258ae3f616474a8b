#include "domain/timeline/TimelineLogic.h"

#include "domain/timeline/MinuteArithmetic.h"

#include <algorithm>

namespace kavel {

namespace {

// The free stretches of `range` between the blocks, the ignored one left out. Touching blocks
// merge, so there is never a zero-length gap between them; a single free minute is a gap.
std::vector<MinuteRange> freeGaps(const std::vector<TimeBlock>& blocks, MinuteRange range,
                                  const std::optional<QUuid>& excluding)
{
    const auto clip = [range](std::int64_t minute) { return std::min(range.upper, std::max(range.lower, minute)); };
    std::vector<MinuteRange> occupied;
    for (const TimeBlock& block : blocks) {
        if (excluding && block.id == *excluding)
            continue;
        const MinuteRange clipped{clip(block.startMinute), clip(block.endMinute)};
        if (!clipped.isEmpty())
            occupied.push_back(clipped);
    }
    std::stable_sort(occupied.begin(), occupied.end(),
                     [](const MinuteRange& a, const MinuteRange& b) { return a.lower < b.lower; });

    std::vector<MinuteRange> merged;
    for (const MinuteRange& interval : occupied) {
        if (!merged.empty() && merged.back().upper >= interval.lower)
            merged.back().upper = std::max(merged.back().upper, interval.upper);
        else
            merged.push_back(interval);
    }

    std::vector<MinuteRange> gaps;
    std::int64_t cursor = range.lower;
    for (const MinuteRange& interval : merged) {
        if (cursor < interval.lower)
            gaps.push_back({cursor, interval.lower});
        cursor = std::max(cursor, interval.upper);
    }
    if (cursor < range.upper)
        gaps.push_back({cursor, range.upper});
    return gaps;
}

// 0 when the minute lies in the gap, its end minute included; else how far it lies outside.
std::int64_t distance(const MinuteRange& gap, std::int64_t minute)
{
    if (minute < gap.lower)
        return saturating::subtract(gap.lower, minute);
    if (minute > gap.upper)
        return saturating::subtract(minute, gap.upper);
    return 0;
}

} // namespace

std::optional<PlacementPlan> TimelineLogic::planPlacement(const std::vector<TimeBlock>& blocks, std::int64_t duration,
                                                          std::int64_t requestedStart, MinuteRange visibleRange,
                                                          const std::optional<QUuid>& excluding,
                                                          bool anchorToGapStart)
{
    const std::vector<MinuteRange> gaps = freeGaps(blocks, visibleRange, excluding);
    if (gaps.empty())
        return std::nullopt;

    const std::int64_t snapped = saturating::snappedToFive(requestedStart);
    // On equal distance the earlier gap stays chosen.
    const MinuteRange* gap = &gaps.front();
    std::int64_t best = distance(*gap, snapped);
    for (const MinuteRange& candidate : gaps) {
        if (const std::int64_t d = distance(candidate, snapped); d < best) {
            best = d;
            gap = &candidate;
        }
    }

    if (anchorToGapStart) {
        const std::int64_t start = gap->lower;
        const std::int64_t end = std::min(gap->upper, saturating::add(start, duration));
        return PlacementPlan{start, end, saturating::subtract(end, start) != duration || start != snapped};
    }
    const std::int64_t snappedEnd = saturating::add(snapped, duration);
    if (gap->lower <= snapped && snappedEnd <= gap->upper)
        return PlacementPlan{snapped, snappedEnd, false};
    if (gap->length() < duration)
        return PlacementPlan{gap->lower, gap->upper, true};
    // Shift the block into the gap as little as possible.
    const std::int64_t start =
        std::min(saturating::subtract(gap->upper, duration), std::max(snapped, gap->lower));
    return PlacementPlan{start, saturating::add(start, duration), start != snapped};
}

} // namespace kavel
