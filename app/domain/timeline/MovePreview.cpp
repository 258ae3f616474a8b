/*
 * Works out what moving a block to a requested start would lead to, leaving the blocks themselves
 * unchanged. The start is snapped and held inside the visible range, the length is kept, and one
 * pass over the other blocks then gathers the overlaps, the block that could be shortened and the
 * nearest free edges. An unknown id gives no preview.
 */
#include "domain/timeline/TimelineLogic.h"

#include "domain/timeline/MinuteArithmetic.h"

#include <algorithm>

namespace kavel {

std::optional<MovePreview> TimelineLogic::movePreview(const std::vector<TimeBlock>& blocks, const QUuid& blockID,
                                                      std::int64_t requestedStart, MinuteRange visibleRange)
{
    const auto moved = std::find_if(blocks.begin(), blocks.end(),
                                    [&](const TimeBlock& block) { return block.id == blockID; });
    if (moved == blocks.end())
        return std::nullopt;

    const std::int64_t lower = visibleRange.lower;
    const std::int64_t upper = visibleRange.upper;
    const std::int64_t duration = saturating::subtract(moved->endMinute, moved->startMinute);
    // Inside the range when the block fits; a block longer than the range starts at its lower end.
    const std::int64_t proposedStart = std::min(std::max(lower, saturating::subtract(upper, duration)),
                                                std::max(lower, saturating::snappedToFive(requestedStart)));
    // With a range of 480 to 1080 and a block of 60 minutes, a request for 1043 snaps to 1045, is
    // held at 1020 and ends at 1080. Snapping comes before the limits, so a limit that is no
    // multiple of five is kept as it is.
    const std::int64_t proposedEnd = saturating::add(proposedStart, duration);

    std::vector<const TimeBlock*> others;
    for (const TimeBlock& block : blocks) {
        if (block.id != blockID)
            others.push_back(&block);
    }
    // Also sets the order of preview.overlaps; blocks equal in start and end keep their stored
    // order.
    std::stable_sort(others.begin(), others.end(), [](const TimeBlock* a, const TimeBlock* b) {
        if (a->startMinute != b->startMinute)
            return a->startMinute < b->startMinute;
        return a->endMinute < b->endMinute;
    });

    MovePreview preview;
    preview.blockID = blockID;
    preview.title = moved->title;
    preview.originalStart = moved->startMinute;
    preview.originalEnd = moved->endMinute;
    preview.proposedStart = proposedStart;
    preview.proposedEnd = proposedEnd;

    const TimeBlock* previous = nullptr;
    std::optional<std::int64_t> freeStart;
    std::optional<std::int64_t> freeEnd;
    for (const TimeBlock* other : others) {
        // Zero when the two merely touch and negative across a gap; 540 to 600 against 590 to 650
        // gives 10.
        const std::int64_t overlap = saturating::subtract(std::min(other->endMinute, proposedEnd),
                                                          std::max(other->startMinute, proposedStart));
        if (overlap > 0)
            preview.overlaps.push_back(
                MoveOverlap{other->id, other->title, other->startMinute, other->endMinute, overlap});

        // The block the moved one would start inside could be shortened to make room: the latest
        // starting, then the latest ending; on a full tie the first.
        if (proposedStart < proposedEnd && other->startMinute <= proposedStart && proposedStart < other->endMinute) {
            if (!previous || other->startMinute > previous->startMinute
                || (other->startMinute == previous->startMinute && other->endMinute > previous->endMinute))
                previous = other;
        }

        // Blocks outside the range still bound the window: no clamping to lower and upper.
        if (other->endMinute <= proposedStart && (!freeStart || other->endMinute > *freeStart))
            freeStart = other->endMinute;
        // Touching counts as free: a block that starts exactly at proposedEnd closes the window
        // there.
        if (other->startMinute >= proposedEnd && (!freeEnd || other->startMinute < *freeEnd))
            freeEnd = other->startMinute;
    }
    if (previous)
        preview.adjustablePreviousID = previous->id;
    // The window is filled in only when nothing overlaps; a side without a neighbour falls back to
    // the range's own limit.
    if (preview.overlaps.empty()) {
        preview.freeWindowStart = freeStart.value_or(lower);
        preview.freeWindowEnd = freeEnd.value_or(upper);
    }
    return preview;
}

} // namespace kavel
