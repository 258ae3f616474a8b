/*
 * Builds the editable rows for a day from its open slots and works out what the day would become
 * if the changed rows were applied. make() takes the snapshot of blocks and sorts the rows; the
 * other methods change nothing and start from the current rows, so edits count at once.
 * conflicts() builds on resultingBlocks(), and that on candidates(), with blocks matched by id
 * throughout.
 */
#include "capture/model/BulkEntryDraft.h"

#include "foundation/core/UuidText.h"
#include "domain/timeline/MinuteArithmetic.h"

#include <QSet>

#include <algorithm>

namespace kavel {
namespace {

// Compares the initial minutes, not the typed times, so editing a row does not affect its place.
// 540 to 600 comes before 540 to 630; equal ranges are decided by the id.
bool rowOrderLess(const BulkEntryRow& a, const BulkEntryRow& b)
{
    if (a.initialStart != b.initialStart)
        return a.initialStart < b.initialStart;
    if (a.initialEnd != b.initialEnd)
        return a.initialEnd < b.initialEnd;
    return uuidTextLess(a.id, b.id);
}

} // namespace

BulkEntryDraft BulkEntryDraft::make(Date day, const std::vector<OpenSlot>& slots, const std::vector<TimeBlock>& blocks)
{
    BulkEntryDraft draft;
    draft.id = QUuid::createUuid();
    draft.day = day;
    draft.originalBlocks = blocks;
    sortInBlockOrder(draft.originalBlocks);

    QSet<QUuid> used;
    for (const OpenSlot& slot : slots) {
        if (slot.kind.isMissing()) {
            draft.rows.push_back(BulkEntryRow::openTime(slot.startMinute, slot.endMinute));
            continue;
        }
        const std::vector<QUuid>& listed = slot.kind.blockIDs;
        for (const TimeBlock& block : blocks) {
            // Several slots may name the same block, but it gets one row. A listed id without a
            // calendar block among `blocks` gets none.
            if (block.kind != BlockKind::calendar || used.contains(block.id))
                continue;
            if (std::find(listed.begin(), listed.end(), block.id) == listed.end())
                continue;
            used.insert(block.id);
            draft.rows.push_back(BulkEntryRow::calendar(block));
        }
    }
    std::stable_sort(draft.rows.begin(), draft.rows.end(), rowOrderLess);
    return draft;
}

std::int64_t BulkEntryDraft::modifiedCount() const
{
    // Invalid rows count here too, so the number can be higher than that of candidates().
    return std::count_if(rows.begin(), rows.end(), [](const BulkEntryRow& row) { return row.isModified(); });
}

bool BulkEntryDraft::canApply() const
{
    bool anyModified = false;
    for (const BulkEntryRow& row : rows) {
        // Unmodified rows have no message, so only a changed row can hold back the others.
        if (row.validationMessage())
            return false;
        anyModified = anyModified || row.isModified();
    }
    return anyModified;
}

std::vector<TimeBlock> BulkEntryDraft::candidates() const
{
    std::vector<TimeBlock> result;
    for (const BulkEntryRow& row : rows) {
        if (std::optional<TimeBlock> block = row.candidate())
            result.push_back(std::move(*block));
    }
    return result;
}

std::vector<TimeBlock> BulkEntryDraft::resultingBlocks(const std::vector<TimeBlock>& blocks) const
{
    const std::vector<TimeBlock> replacing = candidates();
    QSet<QUuid> replaced;
    for (const TimeBlock& candidate : replacing)
        replaced.insert(candidate.id);
    std::vector<TimeBlock> result;
    result.reserve(blocks.size() + replacing.size());
    for (const TimeBlock& block : blocks) {
        // A calendar row's candidate has the id of its original and takes its place; an open-time
        // row brings a new id and is simply added.
        if (!replaced.contains(block.id))
            result.push_back(block);
    }
    result.insert(result.end(), replacing.begin(), replacing.end());
    sortInBlockOrder(result);
    return result;
}

QHash<QUuid, std::vector<MoveOverlap>> BulkEntryDraft::conflicts(const std::vector<TimeBlock>& blocks) const
{
    const std::vector<TimeBlock> resulting = resultingBlocks(blocks);
    QHash<QUuid, std::vector<MoveOverlap>> result;
    // The candidates are part of `resulting` as well, so two that overlap each other are each
    // reported under the other's id.
    for (const TimeBlock& candidate : candidates()) {
        std::vector<MoveOverlap> overlaps;
        for (const TimeBlock& other : resulting) {
            // Blocks that only touch do not overlap.
            if (other.id == candidate.id || other.startMinute >= candidate.endMinute ||
                candidate.startMinute >= other.endMinute)
                continue;
            // The shared stretch runs from the later start to the earlier end: 540 to 600 against
            // 570 to 630 gives 600 - 570 = 30 minutes.
            const std::int64_t shared =
                saturating::subtract(std::min(candidate.endMinute, other.endMinute),
                                     std::max(candidate.startMinute, other.startMinute));
            overlaps.push_back({other.id, other.title, other.startMinute, other.endMinute, shared});
        }
        if (!overlaps.empty())
            result.insert(candidate.id, std::move(overlaps));
    }
    return result;
}

} // namespace kavel
