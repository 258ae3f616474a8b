#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"

#include <QUuid>

#include <vector>

namespace kavel {

// What remains of one block of the day when a candidate takes its time: the parts of the
// original outside the candidate. Describes only; the store applies it.
struct OverlapAdjustment {
    // The overlapped block, unchanged.
    TimeBlock original;
    // Zero, one or two ranges in ascending order: the rest before and the rest after the
    // candidate. Rests of any positive length are kept; the minimum lengths for entries and for
    // splitting one block do not apply here.
    std::vector<MinuteRange> remaining;

    QUuid id() const { return original.id; }

    // Every block of `blocks` (any order, any kind) other than the candidate itself that
    // overlaps it (each starts before the other ends), in block order. Blocks that only touch
    // the candidate are left alone; a candidate of no length inside a block splits it in two.
    // A reversed candidate plans nothing.
    static std::vector<OverlapAdjustment> plan(const std::vector<TimeBlock>& blocks, const TimeBlock& candidate);
};

} // namespace kavel
