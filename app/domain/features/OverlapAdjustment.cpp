#include "domain/features/OverlapAdjustment.h"

namespace kavel {

std::vector<OverlapAdjustment> OverlapAdjustment::plan(const std::vector<TimeBlock>& blocks, const TimeBlock& candidate)
{
    // Trimming around a reversed candidate would hand back rests that overlap each other and
    // duplicate minutes of the original. A candidate of no length still splits a block it
    // lies inside.
    if (candidate.endMinute < candidate.startMinute)
        return {};

    std::vector<TimeBlock> overlapped;
    for (const TimeBlock& block : blocks) {
        if (block.id != candidate.id && block.startMinute < candidate.endMinute &&
            candidate.startMinute < block.endMinute)
            overlapped.push_back(block);
    }
    sortInBlockOrder(overlapped);

    std::vector<OverlapAdjustment> adjustments;
    adjustments.reserve(overlapped.size());
    for (TimeBlock& block : overlapped) {
        OverlapAdjustment adjustment{std::move(block), {}};
        const TimeBlock& original = adjustment.original;
        if (original.startMinute < candidate.startMinute)
            adjustment.remaining.push_back({original.startMinute, candidate.startMinute});
        if (candidate.endMinute < original.endMinute)
            adjustment.remaining.push_back({candidate.endMinute, original.endMinute});
        adjustments.push_back(std::move(adjustment));
    }
    return adjustments;
}

} // namespace kavel
