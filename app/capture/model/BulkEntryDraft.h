#pragma once

#include "capture/model/BulkEntryRow.h"
#include "foundation/core/Date.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"

#include <QHash>
#include <QUuid>

#include <vector>

namespace kavel {

// The bulk fill-in of one day: a row for every stretch of unrecorded time and every calendar copy
// waiting for review. Everything below is computed from the current rows on each call.
struct BulkEntryDraft {
    // New for every draft; row edits name the draft they belong to by it.
    QUuid id;
    // Day key of the day being filled.
    Date day;
    // The day's blocks when the draft was made, in block order; applying is refused when the day
    // no longer holds exactly these.
    std::vector<TimeBlock> originalBlocks;
    // Ordered by initial start, initial end, then the id's upper-case text.
    std::vector<BulkEntryRow> rows;

    // Rows for the day's open slots as the store lists them: an open-time row per missing slot,
    // a calendar row per calendar-kind block a review slot names (one per block, however many
    // slots name it). A draft without rows is possible; the store does not open it.
    static BulkEntryDraft make(Date day, const std::vector<OpenSlot>& slots, const std::vector<TimeBlock>& blocks);

    std::int64_t modifiedCount() const;
    // Something changed, and no row has a validation message.
    bool canApply() const;
    // The blocks the modified, valid rows become, in row order.
    std::vector<TimeBlock> candidates() const;
    // The day after applying: `blocks` with every block a candidate replaces left out, plus all
    // candidates, in block order. Nothing is trimmed or split.
    std::vector<TimeBlock> resultingBlocks(const std::vector<TimeBlock>& blocks) const;
    // The overlaps applying would leave, by candidate id: every other resulting block that shares
    // at least one minute with the candidate, in block order. Candidates without overlap are absent.
    QHash<QUuid, std::vector<MoveOverlap>> conflicts(const std::vector<TimeBlock>& blocks) const;

    friend bool operator==(const BulkEntryDraft&, const BulkEntryDraft&) = default;
};

} // namespace kavel
