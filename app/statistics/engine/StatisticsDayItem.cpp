#include "statistics/engine/StatisticsDayItem.h"

#include "statistics/model/StatisticsAllocation.h"

#include <algorithm>

namespace kavel {

namespace {

bool covers(const TimeBlock& block, std::int64_t minute)
{
    return block.startMinute <= minute && minute < block.endMinute;
}

} // namespace

StatisticsSegmentVerdict judgeSegment(const std::vector<StatisticsDayItem>& items, std::int64_t minute,
                                      const std::optional<QString>& allocationFilter)
{
    StatisticsSegmentVerdict verdict;
    for (const StatisticsDayItem& item : items) {
        if (item.block->kind == BlockKind::pause && covers(*item.block, minute))
            return verdict;
    }
    // The allocation takes every covering logged block's projects, matching or not.
    const QString* single = nullptr;
    bool several = false;
    const auto take = [&](const QString& id) {
        if (!single)
            single = &id;
        else if (*single != id)
            several = true;
    };
    bool anyMatching = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const StatisticsDayItem& item = items[i];
        if (item.block->kind != BlockKind::logged || !covers(*item.block, minute))
            continue;
        if (item.matches) {
            anyMatching = true;
            verdict.matchingCovering.push_back(i);
        }
        if (item.projects->empty())
            take(StatisticsAllocation::unassignedID);
        for (const QString& id : *item.projects)
            take(id);
    }
    if (!anyMatching)
        return verdict;
    verdict.allocation = several ? StatisticsAllocation::ambiguousID : *single;
    verdict.counted = !allocationFilter || *allocationFilter == verdict.allocation;
    return verdict;
}

std::vector<std::int64_t> segmentBoundaries(const std::vector<StatisticsDayItem>& items, std::int64_t end)
{
    std::vector<std::int64_t> points{0, end};
    points.reserve(2 + 2 * items.size());
    for (const StatisticsDayItem& item : items) {
        points.push_back(std::clamp<std::int64_t>(item.block->startMinute, 0, end));
        points.push_back(std::clamp<std::int64_t>(item.block->endMinute, 0, end));
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

std::vector<MinuteRange> selectedSegments(const std::vector<StatisticsDayItem>& items,
                                          const std::optional<QString>& allocationFilter)
{
    std::vector<MinuteRange> out;
    const std::vector<std::int64_t> points = segmentBoundaries(items, 1440);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (judgeSegment(items, points[i], allocationFilter).counted)
            out.push_back({points[i], points[i + 1]});
    }
    return out;
}

} // namespace kavel
