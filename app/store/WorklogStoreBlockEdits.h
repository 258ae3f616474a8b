#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The selected day's blocks and the edits on them: moving, resizing, removing, taking calendar
// copies in, duplicating, and emptying the day. One per store, which holds it (see WorklogStore.h).
class WorklogStoreBlockEdits {
public:
    explicit WorklogStoreBlockEdits(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreBlockEdits(const WorklogStoreBlockEdits&) = delete;
    WorklogStoreBlockEdits& operator=(const WorklogStoreBlockEdits&) = delete;

    // The selected day's blocks; writing stores them in block order, without an undo step or a save.
    std::vector<TimeBlock> blocks() const;
    void setBlocks(std::vector<TimeBlock> blocks);

    // The edits all work on the selected day; minutes snap to multiples of 5.
    void moveBlock(const QUuid& id, std::int64_t requestedStart, MinuteRange visibleRange);
    // The block with the dragged edge applied (only the given edge moves); none for an unknown id.
    std::optional<TimeBlock> resizePreview(const QUuid& id, std::optional<std::int64_t> newStart,
                                           std::optional<std::int64_t> newEnd, MinuteRange visibleRange) const;
    void resizeBlock(const QUuid& id, std::optional<std::int64_t> newStart, std::optional<std::int64_t> newEnd,
                     MinuteRange visibleRange);
    // Removes the block as one undo step and saves at once; a removed calendar copy stays away.
    void removeBlock(const QUuid& id);
    // Takes a calendar copy or planned block into the log as work (or a pause), detached.
    void acceptCalendarBlock(const QUuid& id, bool asPause);

    // The copy picked up to be placed, until it is placed or dropped.
    const std::optional<TimeBlock>& duplicatePlacement() const { return m_duplicatePlacement; }
    void setDuplicatePlacement(std::optional<TimeBlock> block);
    // Picks up a copy of the block (as plain work, or a pause) to be placed by a click.
    void prepareDuplicate(const TimeBlock& block);
    // Opens the placed duplicate as a new pending change.
    void placeDuplicate(std::int64_t minute);

    // Empties the selected day's own entries and suppressions as one undo step, then reads its
    // calendar again; saved debounced (the regular save keeps the day's backup first).
    void resetSelectedDay();

private:
    WorklogStorePrivate& m_store;
    std::optional<TimeBlock> m_duplicatePlacement;
};

// Of a const store, one that only reads.
WorklogStoreBlockEdits& storeBlockEdits(WorklogStore& store);
const WorklogStoreBlockEdits& storeBlockEdits(const WorklogStore& store);

} // namespace kavel
