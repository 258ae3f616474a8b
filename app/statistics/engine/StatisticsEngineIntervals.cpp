// The minute arithmetic of the calculation: which segments of a day a query selects, and the
// length of a union of minute ranges.
#include "statistics/engine/StatisticsEngine.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "statistics/engine/StatisticsDayItem.h"

#include <algorithm>
#include <limits>

namespace kavel::StatisticsEngine {

std::vector<MinuteRange> selectedIntervals(const std::vector<TimeBlock>& blocks, const StatisticsQuery& query,
                                           const std::set<QString>& projects)
{
    // Each block is read once; the segments only look at what was read.
    std::vector<std::vector<ReferenceCodec::IdentifiedReference>> references;
    std::vector<std::vector<QString>> projectIDs;
    references.reserve(blocks.size());
    projectIDs.reserve(blocks.size());
    for (const TimeBlock& block : blocks) {
        references.push_back(ReferenceCodec::identifiedReferences(QString(block.title + u'\n' + block.note)));
        std::vector<QString>& ids = projectIDs.emplace_back();
        for (const ReferenceCodec::IdentifiedReference& r : references.back()) {
            if (projects.contains(r.id))
                ids.push_back(r.id);
        }
        std::sort(ids.begin(), ids.end());
    }
    std::vector<StatisticsDayItem> items;
    items.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        items.push_back({&blocks[i], &references[i], &projectIDs[i],
                         query.matches(references[i], blocks[i].title, blocks[i].note)});
    }
    return selectedSegments(items, query.allocationID);
}

std::int64_t unionMinutes(std::vector<MinuteRange> ranges)
{
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const MinuteRange& a, const MinuteRange& b) { return a.lower < b.lower; });
    // The sweep starts below every bound, so a range that begins before minute 0 counts whole.
    std::int64_t reached = std::numeric_limits<std::int64_t>::min();
    std::int64_t total = 0;
    for (const MinuteRange& r : ranges) {
        if (r.isEmpty())
            continue;
        const std::int64_t from = std::max(r.lower, reached);
        if (r.upper > from)
            total = saturating::add(total, MinuteRange{from, r.upper}.length());
        reached = std::max(reached, r.upper);
    }
    return total;
}

std::vector<MinuteRange> windowClipping(const std::vector<TimeBlock>& blocks, MinuteRange window)
{
    std::vector<MinuteRange> out;
    for (const TimeBlock& block : blocks) {
        // A reversed block forms no range of its own, so nothing of it lies in the window.
        if (block.endMinute < block.startMinute)
            continue;
        const MinuteRange r{std::max(block.startMinute, window.lower), std::min(block.endMinute, window.upper)};
        if (!r.isEmpty())
            out.push_back(r);
    }
    return out;
}

std::vector<MinuteRange> endClipping(const std::vector<MinuteRange>& ranges, std::int64_t end)
{
    std::vector<MinuteRange> out;
    for (const MinuteRange& range : ranges) {
        const MinuteRange r{std::max<std::int64_t>(range.lower, 0), std::min(range.upper, end)};
        if (!r.isEmpty())
            out.push_back(r);
    }
    return out;
}

} // namespace kavel::StatisticsEngine
