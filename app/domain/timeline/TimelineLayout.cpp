#include "domain/timeline/TimelineLayout.h"

#include <algorithm>

namespace kavel {

namespace {

void layOutGroup(const std::vector<const TimeBlock*>& group, QHash<QUuid, TimelineColumn>& result)
{
    std::vector<std::int64_t> columnEnds;
    std::vector<std::int64_t> indices;
    indices.reserve(group.size());
    for (const TimeBlock* block : group) {
        const auto column = std::find_if(columnEnds.begin(), columnEnds.end(),
                                       [block](std::int64_t end) { return end <= block->startMinute; });
        if (column != columnEnds.end()) {
            *column = block->endMinute;
            indices.push_back(column - columnEnds.begin());
        } else {
            indices.push_back(std::int64_t(columnEnds.size()));
            columnEnds.push_back(block->endMinute);
        }
    }
    const auto count = std::int64_t(columnEnds.size());
    for (size_t i = 0; i < group.size(); ++i)
        result.insert(group[i]->id, TimelineColumn{indices[i], count});
}

} // namespace

QHash<QUuid, TimelineColumn> TimelineLayout::columns(const std::vector<TimeBlock>& blocks)
{
    std::vector<const TimeBlock*> ordered;
    ordered.reserve(blocks.size());
    for (const TimeBlock& block : blocks) {
        if (block.endMinute > block.startMinute)
            ordered.push_back(&block);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TimeBlock* a, const TimeBlock* b) { return blockOrderLess(*a, *b); });

    QHash<QUuid, TimelineColumn> result;
    std::vector<const TimeBlock*> group;
    std::int64_t groupEnd = -1;
    for (const TimeBlock* block : ordered) {
        // A block starting once everything before it has ended begins a new group.
        if (!group.empty() && block->startMinute >= groupEnd) {
            layOutGroup(group, result);
            group.clear();
            groupEnd = -1;
        }
        group.push_back(block);
        groupEnd = std::max(groupEnd, block->endMinute);
    }
    if (!group.empty())
        layOutGroup(group, result);
    return result;
}

} // namespace kavel
