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

using Property = WorklogStoreProperty;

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

void WorklogStoreBlockEdits::moveBlock(const QUuid& id, std::int64_t requestedStart, MinuteRange visibleRange)
{
    WorklogStorePrivate& s = m_store;
    // A drop where the block already was changes nothing and must not cut a block around it.
    std::optional<TimeBlock> moved =
        movedBlock(s.blocks(s.m_selection->selectedDate()), id, requestedStart, visibleRange);
    if (!moved || findBlock(s.blocks(s.m_selection->selectedDate()), id) == moved)
        return;
    if (!s.mayReplaceEditingState())
        return;
    // Settling a draft may have written this very block.
    const std::vector<TimeBlock> day = s.blocks(s.m_selection->selectedDate());
    moved = movedBlock(day, id, requestedStart, visibleRange);
    const std::optional<TimeBlock> stored = findBlock(day, id);
    if (!moved || !stored || *stored == *moved)
        return;

    std::vector<const TimeBlock*> hosts;
    for (const TimeBlock& block : day) {
        if (block.id != moved->id && block.startMinute < moved->startMinute && moved->endMinute < block.endMinute)
            hosts.push_back(&block);
    }
    if (hosts.size() == 1 && s.m_pendingChanges->splitIsValid(*moved, *hosts.front(), s.m_selection->selectedDate())) {
        // Landed inside one block: the entry editor proposes cutting that block in two.
        s.m_pendingChanges->setPendingChange(
            PendingChange{s.m_selection->selectedDate(), *stored, *moved, std::nullopt, *hosts.front()});
        return;
    }
    s.proposeTimeChange(*moved);
}

std::optional<TimeBlock> WorklogStoreBlockEdits::resizePreview(const QUuid& id, std::optional<std::int64_t> newStart,
                                                               std::optional<std::int64_t> newEnd,
                                                               MinuteRange visibleRange) const
{
    const WorklogStorePrivate& s = m_store;
    std::optional<TimeBlock> block = findBlock(s.blocks(s.m_selection->selectedDate()), id);
    if (!block)
        return std::nullopt;
    const std::int64_t length = block->lengthMinutes();
    // A reversed block counts as length 0 here, so that a resize never reverses a block further.
    const std::int64_t minimum = std::clamp<std::int64_t>(length, 0, 10);
    // A block under 10 minutes follows the pointer minute by minute, so that it can keep its length.
    const auto snapped = [&](std::int64_t minute) { return length >= 10 ? saturating::snappedToFive(minute) : minute; };
    if (newStart)
        block->startMinute = std::min(std::max(snapped(*newStart), visibleRange.lower),
                                      saturating::subtract(block->endMinute, minimum));
    if (newEnd)
        block->endMinute =
            std::min(std::max(snapped(*newEnd), saturating::add(block->startMinute, minimum)), visibleRange.upper);
    return block;
}

void WorklogStoreBlockEdits::resizeBlock(const QUuid& id, std::optional<std::int64_t> newStart,
                                         std::optional<std::int64_t> newEnd, MinuteRange visibleRange)
{
    WorklogStorePrivate& s = m_store;
    std::optional<TimeBlock> resized = resizePreview(id, newStart, newEnd, visibleRange);
    if (!resized || findBlock(s.blocks(s.m_selection->selectedDate()), id) == resized)
        return;
    if (!s.mayReplaceEditingState())
        return;
    resized = resizePreview(id, newStart, newEnd, visibleRange);
    if (!resized || findBlock(s.blocks(s.m_selection->selectedDate()), id) == resized)
        return;
    s.proposeTimeChange(*resized);
}

void WorklogStoreBlockEdits::removeBlock(const QUuid& id)
{
    WorklogStorePrivate& s = m_store;
    const Date dayKey = s.m_calendar.startOfDay(s.m_selection->selectedDate());
    std::vector<TimeBlock> day = s.blocks(dayKey);
    const std::optional<TimeBlock> removed = findBlock(day, id);
    if (!removed)
        return;

    s.registerUndo();
    // Whatever its kind or link state, a removed copy must not come back with the next import.
    if (removed->isCalendarCopy())
        s.suppressCalendarEvent(dayKey, *removed);
    std::erase_if(day, [&](const TimeBlock& b) { return b.id == id; });
    s.storeDayBlocks(dayKey, std::move(day));

    if (s.m_selection->selectedBlockID() == id)
        s.m_selection->setSelectedBlockID(std::nullopt);
    if (s.m_editors->editingBlockID() == id)
        s.m_editors->setEditingBlockID(std::nullopt);
    // An inline draft of a removed block could never be written, and every later draft
    // resolution would refuse because of it.
    if (s.m_editors->inlineDraft() && s.m_editors->inlineDraft()->original() &&
        s.m_editors->inlineDraft()->original()->id == id &&
        s.m_calendar.startOfDay(s.m_editors->inlineDraft()->day()) == dayKey)
        s.m_editors->setInlineDraft(nullptr);
    if (s.m_editors->expandedBlockID() == id) {
        s.m_editors->setExpandedBlockID(std::nullopt);
        s.m_editors->setExpandedDraft(nullptr);
    }
    if (s.m_editors->titleFocusRequestID() == id)
        s.m_editors->setTitleFocusRequestID(std::nullopt);

    s.finishAction();
    s.schedulePersistence();
    s.flushPersistence();
    s.showActionFeedback(WorklogActionFeedback::Kind::deleted);
}

void WorklogStoreBlockEdits::acceptCalendarBlock(const QUuid& id, bool asPause)
{
    WorklogStorePrivate& s = m_store;
    const Date dayKey = s.m_calendar.startOfDay(s.m_selection->selectedDate());
    std::vector<TimeBlock> day = s.blocks(dayKey);
    const std::optional<TimeBlock> accepted = findBlock(day, id);
    if (!accepted || accepted->kind == BlockKind::logged || accepted->kind == BlockKind::pause)
        return;

    const Date now = s.completionNow();
    const bool hadOpenItems = !s.openSlots(s.m_selection->selectedDate(), now).empty();
    s.registerUndo();
    for (TimeBlock& block : day) {
        if (block.id != id)
            continue;
        block.kind = asPause ? BlockKind::pause : BlockKind::logged;
        // Later imports leave an accepted copy alone.
        block.detachCalendarCopy();
    }
    s.storeDayBlocks(dayKey, std::move(day));
    s.finishAction();
    s.schedulePersistence();
    s.flushPersistence();
    s.acknowledgeEntry(hadOpenItems, now);
    s.showActionFeedback(WorklogActionFeedback::Kind::accepted);
}

void WorklogStoreBlockEdits::prepareDuplicate(const TimeBlock& block)
{
    WorklogStorePrivate& s = m_store;
    // Picking up a duplicate clears the editing state: nothing typed may go without the question.
    if (!s.mayReplaceEditingState())
        return;
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();
    s.clearTransientState();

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

void WorklogStoreBlockEdits::placeDuplicate(std::int64_t minute)
{
    WorklogStorePrivate& s = m_store;
    // A change opened while placing is replaced, but never unasked.
    if (!m_duplicatePlacement || !s.mayReplaceEditingState())
        return;
    TimeBlock placed = *m_duplicatePlacement;
    const std::int64_t length = placed.lengthMinutes();
    placed.startMinute =
        std::min(std::max<std::int64_t>(0, saturating::snappedToFive(minute)), saturating::subtract(1440, length));
    placed.endMinute = saturating::add(placed.startMinute, length);
    setDuplicatePlacement(std::nullopt);
    s.m_pendingChanges->setPendingChange(
        PendingChange{s.m_selection->selectedDate(), std::nullopt, placed, std::nullopt, std::nullopt});
}

// --- The facet

std::vector<TimeBlock> WorklogStoreBlockEdits::blocks() const
{
    return m_store.blocks();
}

void WorklogStoreBlockEdits::setBlocks(std::vector<TimeBlock> blocks)
{
    m_store.setBlocks(std::move(blocks));
}

void WorklogStoreBlockEdits::resetSelectedDay()
{
    m_store.resetSelectedDay();
}

void WorklogStoreBlockEdits::setDuplicatePlacement(std::optional<TimeBlock> value)
{
    m_store.assign(m_duplicatePlacement, std::move(value), Property::duplicatePlacement);
}

WorklogStoreBlockEdits& storeBlockEdits(WorklogStore& store)
{
    return *storeData(store).m_blockEdits;
}

const WorklogStoreBlockEdits& storeBlockEdits(const WorklogStore& store)
{
    return *storeData(store).m_blockEdits;
}

} // namespace kavel
