#include "domain/timeline/TimelineLogic.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

namespace {

// Short gaps are worth naming by their length; longer ones just say that an entry is missing.
constexpr std::int64_t longestCountedGap = 30;

std::vector<const TimeBlock*> inBlockOrder(const std::vector<TimeBlock>& blocks)
{
    std::vector<const TimeBlock*> ordered;
    ordered.reserve(blocks.size());
    for (const TimeBlock& block : blocks)
        ordered.push_back(&block);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TimeBlock* a, const TimeBlock* b) { return blockOrderLess(*a, *b); });
    return ordered;
}

OpenSlot reviewSlot(const std::vector<const TimeBlock*>& group, std::int64_t groupEnd)
{
    std::vector<QUuid> ids;
    ids.reserve(group.size());
    for (const TimeBlock* block : group)
        ids.push_back(block->id);
    const QString hint = group.size() == 1 ? l10n(u"1 Termin prüfen")
                                           : l10n(u"%@ Termine prüfen", {QString::number(group.size())});
    return OpenSlot{group.front()->startMinute, groupEnd, hint, OpenSlotKind::calendarReview(std::move(ids))};
}

} // namespace

OpenSlot TimelineLogic::missingSlot(std::int64_t start, std::int64_t end)
{
    const std::int64_t length = saturating::subtract(end, start);
    const QString hint = length > longestCountedGap ? l10n(u"Tätigkeit fehlt")
                                                    : l10n(u"%@ Min. offen", {QString::number(length)});
    return OpenSlot{start, end, hint, OpenSlotKind::missing()};
}

std::vector<OpenSlot> TimelineLogic::openSlots(const std::vector<TimeBlock>& blocks, std::int64_t through,
                                               std::int64_t startMinute, std::int64_t endMinute)
{
    const std::vector<const TimeBlock*> ordered = inBlockOrder(blocks);
    std::vector<OpenSlot> slots;

    // Only time up to the horizon can be missing; a horizon before the window leaves nothing.
    const std::int64_t limit = std::max(startMinute, std::min(endMinute, through));
    std::int64_t cursor = startMinute;
    for (const TimeBlock* block : ordered) {
        // A reversed block covers nothing; taken as it stands it would cut a slot short at its
        // start and let the next one begin before that slot's end.
        if (block->endMinute < block->startMinute)
            continue;
        if (block->endMinute <= startMinute || block->startMinute >= limit)
            continue;
        const std::int64_t gapEnd = std::max(block->startMinute, startMinute);
        if (cursor < gapEnd)
            slots.push_back(missingSlot(cursor, gapEnd));
        cursor = std::max(cursor, std::min(block->endMinute, limit));
    }
    if (cursor < limit)
        slots.push_back(missingSlot(cursor, limit));

    // Calendar copies that overlap or touch form one group to review; the window plays no part,
    // and a group is not cut at the horizon.
    std::vector<const TimeBlock*> group;
    std::int64_t groupEnd = 0;
    for (const TimeBlock* block : ordered) {
        if (block->kind != BlockKind::calendar || block->startMinute >= through)
            continue;
        if (!group.empty() && groupEnd < block->startMinute) {
            slots.push_back(reviewSlot(group, groupEnd));
            group.clear();
        }
        groupEnd = group.empty() ? block->endMinute : std::max(groupEnd, block->endMinute);
        group.push_back(block);
    }
    if (!group.empty())
        slots.push_back(reviewSlot(group, groupEnd));

    // A group made only of zero-length copies has nothing to show.
    std::erase_if(slots, [](const OpenSlot& slot) { return slot.startMinute >= slot.endMinute; });
    std::stable_sort(slots.begin(), slots.end(),
                     [](const OpenSlot& a, const OpenSlot& b) { return a.startMinute < b.startMinute; });
    return slots;
}

} // namespace kavel
