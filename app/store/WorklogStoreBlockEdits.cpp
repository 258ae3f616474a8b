// Direct manipulation of the selected day's blocks: moves and resizes go through the pending
// change; removing and accepting write the day at once as one undoable step; a duplicate is
// picked up and placed as a new pending change.
#include "store/WorklogStoreBlockEdits.h"

#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"

#include <algorithm>

namespace kavel {

namespace {

// The block at the start the drag asks for (snapped, kept inside the range, same length).
std::optional<TimeBlock> movedBlock(const std::vector<TimeBlock>& day, const QUuid& id, std::int64_t requestedStart,
                                    MinuteRange visibleRange)
{
    const std::optional<MovePreview> preview = TimelineLogic::movePreview(day, id, requestedStart, visibleRange);
    std::optional<TimeBlock> moved = findBlock(day, id);
    if (!preview || !moved)
        return std::nullopt;
    moved->startMinute = preview->proposedStart;
    moved->endMinute = preview->proposedEnd;
    return moved;
}

} // namespace

void WorklogStorePrivate::moveBlock(const QUuid& id, std::int64_t requestedStart, MinuteRange visibleRange)
{
    // A drop where the block already was changes nothing and must not cut a block around it.
    std::optional<TimeBlock> moved = movedBlock(blocks(m_selection->selectedDate()), id, requestedStart, visibleRange);
    if (!moved || findBlock(blocks(m_selection->selectedDate()), id) == moved)
        return;
    if (!mayReplaceEditingState())
        return;
    // Settling a draft may have written this very block.
    const std::vector<TimeBlock> day = blocks(m_selection->selectedDate());
    moved = movedBlock(day, id, requestedStart, visibleRange);
    const std::optional<TimeBlock> stored = findBlock(day, id);
    if (!moved || !stored || *stored == *moved)
        return;

    std::vector<const TimeBlock*> hosts;
    for (const TimeBlock& block : day) {
        if (block.id != moved->id && block.startMinute < moved->startMinute && moved->endMinute < block.endMinute)
            hosts.push_back(&block);
    }
    if (hosts.size() == 1 && m_pendingChanges->splitIsValid(*moved, *hosts.front(), m_selection->selectedDate())) {
        // Landed inside one block: the entry editor proposes cutting that block in two.
        m_pendingChanges->setPendingChange(
            PendingChange{m_selection->selectedDate(), *stored, *moved, std::nullopt, *hosts.front()});
        return;
    }
    proposeTimeChange(*moved);
}

std::optional<TimeBlock> WorklogStorePrivate::resizePreview(const QUuid& id, std::optional<std::int64_t> newStart,
                                                            std::optional<std::int64_t> newEnd,
                                                            MinuteRange visibleRange) const
{
    std::optional<TimeBlock> block = findBlock(blocks(m_selection->selectedDate()), id);
    if (!block)
        return std::nullopt;
    const std::int64_t length = block->lengthMinutes();
    // A reversed block counts as length 0 here, so that a resize never reverses a block further.
    const std::int64_t minimum = std::clamp<std::int64_t>(length, 0, 10);
    // A block under 10 minutes follows the pointer minute by minute, so that it can keep its length.
    const auto snapped = [&](std::int64_t minute) { return length >= 10 ? saturating::snappedToFive(minute) : minute; };
    if (newStart)
        block->startMinute =
            std::min(std::max(snapped(*newStart), visibleRange.lower), saturating::subtract(block->endMinute, minimum));
    if (newEnd)
        block->endMinute =
            std::min(std::max(snapped(*newEnd), saturating::add(block->startMinute, minimum)), visibleRange.upper);
    return block;
}

void WorklogStorePrivate::resizeBlock(const QUuid& id, std::optional<std::int64_t> newStart,
                                      std::optional<std::int64_t> newEnd, MinuteRange visibleRange)
{
    std::optional<TimeBlock> resized = resizePreview(id, newStart, newEnd, visibleRange);
    if (!resized || findBlock(blocks(m_selection->selectedDate()), id) == resized)
        return;
    if (!mayReplaceEditingState())
        return;
    resized = resizePreview(id, newStart, newEnd, visibleRange);
    if (!resized || findBlock(blocks(m_selection->selectedDate()), id) == resized)
        return;
    proposeTimeChange(*resized);
}

void WorklogStorePrivate::removeBlock(const QUuid& id)
{
    const Date dayKey = m_calendar.startOfDay(m_selection->selectedDate());
    std::vector<TimeBlock> day = blocks(dayKey);
    const std::optional<TimeBlock> removed = findBlock(day, id);
    if (!removed)
        return;

    registerUndo();
    // Whatever its kind or link state, a removed copy must not come back with the next import.
    if (removed->isCalendarCopy())
        suppressCalendarEvent(dayKey, *removed);
    std::erase_if(day, [&](const TimeBlock& b) { return b.id == id; });
    storeDayBlocks(dayKey, std::move(day));

    if (m_selection->selectedBlockID() == id)
        m_selection->setSelectedBlockID(std::nullopt);
    if (m_editors->editingBlockID() == id)
        m_editors->setEditingBlockID(std::nullopt);
    // An inline draft of a removed block could never be written, and every later draft
    // resolution would refuse because of it.
    if (m_editors->inlineDraft() && m_editors->inlineDraft()->original() &&
        m_editors->inlineDraft()->original()->id == id &&
        m_calendar.startOfDay(m_editors->inlineDraft()->day()) == dayKey)
        m_editors->setInlineDraft(nullptr);
    if (m_editors->expandedBlockID() == id) {
        m_editors->setExpandedBlockID(std::nullopt);
        m_editors->setExpandedDraft(nullptr);
    }
    if (m_editors->titleFocusRequestID() == id)
        m_editors->setTitleFocusRequestID(std::nullopt);

    finishAction();
    schedulePersistence();
    flushPersistence();
    showActionFeedback(WorklogActionFeedback::Kind::deleted);
}

void WorklogStorePrivate::acceptCalendarBlock(const QUuid& id, bool asPause)
{
    const Date dayKey = m_calendar.startOfDay(m_selection->selectedDate());
    std::vector<TimeBlock> day = blocks(dayKey);
    const std::optional<TimeBlock> accepted = findBlock(day, id);
    if (!accepted || accepted->kind == BlockKind::logged || accepted->kind == BlockKind::pause)
        return;

    const Date now = completionNow();
    const bool hadOpenItems = !openSlots(m_selection->selectedDate(), now).empty();
    registerUndo();
    for (TimeBlock& block : day) {
        if (block.id != id)
            continue;
        block.kind = asPause ? BlockKind::pause : BlockKind::logged;
        // Later imports leave an accepted copy alone.
        block.detachCalendarCopy();
    }
    storeDayBlocks(dayKey, std::move(day));
    finishAction();
    schedulePersistence();
    flushPersistence();
    acknowledgeEntry(hadOpenItems, now);
    showActionFeedback(WorklogActionFeedback::Kind::accepted);
}

void WorklogStorePrivate::prepareDuplicate(const TimeBlock& block)
{
    // Picking up a duplicate clears the editing state: nothing typed may go without the question.
    if (!mayReplaceEditingState())
        return;
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    clearTransientState();

    // A copy is the user's own work: a calendar copy or a plan becomes logged, a pause stays one.
    TimeBlock copy;
    copy.id = QUuid::createUuid();
    copy.title = block.title;
    copy.note = block.note;
    copy.startMinute = block.startMinute;
    copy.endMinute = block.endMinute;
    copy.kind = block.kind == BlockKind::pause ? BlockKind::pause : BlockKind::logged;
    setDuplicatePlacement(copy);
}

void WorklogStorePrivate::placeDuplicate(std::int64_t minute)
{
    // A change opened while placing is replaced, but never unasked.
    if (!m_duplicatePlacement || !mayReplaceEditingState())
        return;
    TimeBlock placed = *m_duplicatePlacement;
    const std::int64_t length = placed.lengthMinutes();
    placed.startMinute =
        std::min(std::max<std::int64_t>(0, saturating::snappedToFive(minute)), saturating::subtract(1440, length));
    placed.endMinute = saturating::add(placed.startMinute, length);
    setDuplicatePlacement(std::nullopt);
    m_pendingChanges->setPendingChange(
        PendingChange{m_selection->selectedDate(), std::nullopt, placed, std::nullopt, std::nullopt});
}

// --- The facet

const std::optional<TimeBlock>& WorklogStoreBlockEdits::duplicatePlacement() const
{
    return d.duplicatePlacement();
}

void WorklogStoreBlockEdits::setDuplicatePlacement(std::optional<TimeBlock> block)
{
    d.setDuplicatePlacement(std::move(block));
}

void WorklogStoreBlockEdits::moveBlock(const QUuid& id, std::int64_t requestedStart, MinuteRange visibleRange)
{
    d.moveBlock(id, requestedStart, visibleRange);
}

std::optional<TimeBlock> WorklogStoreBlockEdits::resizePreview(const QUuid& id, std::optional<std::int64_t> newStart,
                                                               std::optional<std::int64_t> newEnd,
                                                               MinuteRange visibleRange) const
{
    return d.resizePreview(id, newStart, newEnd, visibleRange);
}

void WorklogStoreBlockEdits::resizeBlock(const QUuid& id, std::optional<std::int64_t> newStart,
                                         std::optional<std::int64_t> newEnd, MinuteRange visibleRange)
{
    d.resizeBlock(id, newStart, newEnd, visibleRange);
}

void WorklogStoreBlockEdits::removeBlock(const QUuid& id)
{
    d.removeBlock(id);
}

void WorklogStoreBlockEdits::acceptCalendarBlock(const QUuid& id, bool asPause)
{
    d.acceptCalendarBlock(id, asPause);
}

void WorklogStoreBlockEdits::prepareDuplicate(const TimeBlock& block)
{
    d.prepareDuplicate(block);
}

void WorklogStoreBlockEdits::placeDuplicate(std::int64_t minute)
{
    d.placeDuplicate(minute);
}

std::vector<TimeBlock> WorklogStoreBlockEdits::blocks() const
{
    return d.blocks();
}

void WorklogStoreBlockEdits::setBlocks(std::vector<TimeBlock> blocks)
{
    d.setBlocks(std::move(blocks));
}

void WorklogStoreBlockEdits::resetSelectedDay()
{
    d.resetSelectedDay();
}

WorklogStoreBlockEdits storeBlockEdits(WorklogStore& store)
{
    return WorklogStoreBlockEdits(storeData(store));
}

const WorklogStoreBlockEdits storeBlockEdits(const WorklogStore& store)
{
    return WorklogStoreBlockEdits(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
