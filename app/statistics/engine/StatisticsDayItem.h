#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"
#include "domain/references/ReferenceCodec.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// One block of a day as the calculation reads it, with what it read of the block beforehand.
struct StatisticsDayItem {
    const TimeBlock* block = nullptr;
    // The references of its title and note, with their ids.
    const std::vector<ReferenceCodec::IdentifiedReference>* references = nullptr;
    // The configured project tags among them, sorted; none makes the block "$unassigned".
    const std::vector<QString>* projects = nullptr;
    // The query's filter test.
    bool matches = false;
};

// What the segment rule says of the segment that starts at a minute: whether it counts, its
// allocation, and which items are the matching logged ones covering it.
struct StatisticsSegmentVerdict {
    bool counted = false;
    QString allocation;
    std::vector<std::size_t> matchingCovering;
};

// The rule every segment of a day is judged by, at its first minute: no pause covers it, a
// logged block covers it, one of those matches, and its allocation (from the project tags of
// every covering logged block, matching or not) passes the allocation filter when there is one.
StatisticsSegmentVerdict judgeSegment(const std::vector<StatisticsDayItem>& items, std::int64_t minute,
                                      const std::optional<QString>& allocationFilter);

// The cut points of a day: 0, `end` and every block's start and end clamped into 0 to `end`,
// ascending, each once.
std::vector<std::int64_t> segmentBoundaries(const std::vector<StatisticsDayItem>& items, std::int64_t end);

// The segments of the whole day (cut at every block edge) that judgeSegment counts, ascending.
std::vector<MinuteRange> selectedSegments(const std::vector<StatisticsDayItem>& items,
                                          const std::optional<QString>& allocationFilter);

} // namespace kavel
