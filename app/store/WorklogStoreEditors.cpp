// The inline and expanded editors: each edits a draft copy of a block and writes it only
// through a pending change, so that validation, overlaps, undo and saving are shared.
#include "store/WorklogStoreEditors.h"

#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

#include <algorithm>

namespace kavel {

void WorklogStorePrivate::openTextMode(const QUuid& id)
{
    if (!resolveWeekDraft())
        return;
    // Looked up after the resolution: saving a draft there may have changed this very block.
    const std::optional<TimeBlock> found = findBlock(blocks(m_selection->selectedDate()), id);
    if (!found)
        return;
    m_selection->setSelectedBlockID(id);
    setEditingBlockID(id);
    setInlineDraft(
        std::make_shared<WeekEntryDraft>(m_calendar.startOfDay(m_selection->selectedDate()), *found, *found));
}

void WorklogStorePrivate::openExpandedBlock(const QUuid& id)
{
    if (!resolveWeekDraft())
        return;
    const std::optional<TimeBlock> found = findBlock(blocks(m_selection->selectedDate()), id);
    if (!found)
        return;
    m_selection->setSelectedBlockID(id);
    setEditingBlockID(std::nullopt);
    setTitleFocusRequestID(std::nullopt);
    setExpandedBlockID(id);
    setExpandedDraft(
        std::make_shared<WeekEntryDraft>(m_calendar.startOfDay(m_selection->selectedDate()), *found, *found));
}

void WorklogStorePrivate::cancelTextMode()
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    setEditingBlockID(std::nullopt);
    setInlineDraft(nullptr);
}

bool WorklogStorePrivate::closeTextMode()
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    if (!m_inlineDraft)
        return false;
    const std::shared_ptr<WeekEntryDraft> draft = m_inlineDraft;
    if (!draft->valid() || !draft->original())
        return false;
    // A block changed or removed since the draft was opened is not overwritten.
    const std::vector<TimeBlock> day = blocks(draft->day());
    if (std::find(day.begin(), day.end(), *draft->original()) == day.end())
        return false;

    const TimeBlock candidate = draft->candidate();
    if (!(candidate == draft->initial())) {
        setPendingChange(PendingChange{draft->day(), draft->original(), candidate, std::nullopt, std::nullopt});
        confirmPendingChange(false, false);
        if (m_pendingChange)
            return false;
    }
    setEditingBlockID(std::nullopt);
    setInlineDraft(nullptr);
    return true;
}

void WorklogStorePrivate::closeExpandedBlock()
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    setExpandedBlockID(std::nullopt);
    setExpandedDraft(nullptr);
    flushPersistence();
}

bool WorklogStorePrivate::saveExpandedDraft(std::optional<BlockKind> kind)
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    if (!m_expandedDraft || !m_expandedDraft->valid() || !m_expandedDraft->original())
        return false;
    const std::shared_ptr<WeekEntryDraft> draft = m_expandedDraft;
    const TimeBlock& original = *draft->original();
    const std::vector<TimeBlock> day = blocks(draft->day());
    const auto stored = std::find_if(day.begin(), day.end(), [&](const TimeBlock& b) { return b.id == original.id; });
    if (stored == day.end() || !(*stored == original))
        return false;

    TimeBlock candidate = draft->candidate();
    // Only a calendar copy or a planned block is taken into the log under another kind.
    if (kind && (original.kind == BlockKind::calendar || original.kind == BlockKind::planned))
        candidate.kind = *kind;
    if (candidate == original) {
        closeExpandedBlock();
        return true;
    }

    setPendingChange(PendingChange{draft->day(), original, candidate, std::nullopt, std::nullopt});
    const bool timesChanged =
        candidate.startMinute != original.startMinute || candidate.endMinute != original.endMinute;
    setExpandedBlockID(std::nullopt);
    setExpandedDraft(nullptr);
    if (!timesChanged || conflicts(candidate).empty()) {
        confirmPendingChange(false, false);
        return !m_pendingChange;
    }
    // The entry editor takes over with the overlaps.
    return false;
}

// --- The facet

const std::optional<QUuid>& WorklogStoreEditors::editingBlockID() const
{
    return d.editingBlockID();
}

const std::shared_ptr<WeekEntryDraft>& WorklogStoreEditors::inlineDraft() const
{
    return d.inlineDraft();
}

const std::optional<QUuid>& WorklogStoreEditors::expandedBlockID() const
{
    return d.expandedBlockID();
}

const std::shared_ptr<WeekEntryDraft>& WorklogStoreEditors::expandedDraft() const
{
    return d.expandedDraft();
}

const std::optional<QUuid>& WorklogStoreEditors::titleFocusRequestID() const
{
    return d.titleFocusRequestID();
}

const std::optional<std::vector<QUuid>>& WorklogStoreEditors::reviewIDs() const
{
    return d.reviewIDs();
}

const std::function<void()>& WorklogStoreEditors::commitActiveEditor() const
{
    return d.commitActiveEditor();
}

void WorklogStoreEditors::setEditingBlockID(std::optional<QUuid> id)
{
    d.setEditingBlockID(id);
}

void WorklogStoreEditors::setInlineDraft(std::shared_ptr<WeekEntryDraft> draft)
{
    d.setInlineDraft(std::move(draft));
}

void WorklogStoreEditors::setExpandedBlockID(std::optional<QUuid> id)
{
    d.setExpandedBlockID(id);
}

void WorklogStoreEditors::setExpandedDraft(std::shared_ptr<WeekEntryDraft> draft)
{
    d.setExpandedDraft(std::move(draft));
}

void WorklogStoreEditors::setTitleFocusRequestID(std::optional<QUuid> id)
{
    d.setTitleFocusRequestID(id);
}

void WorklogStoreEditors::setReviewIDs(std::optional<std::vector<QUuid>> ids)
{
    d.setReviewIDs(std::move(ids));
}

void WorklogStoreEditors::setCommitActiveEditor(std::function<void()> commit)
{
    d.setCommitActiveEditor(std::move(commit));
}

const KeepChangesPrompt& WorklogStoreEditors::askKeepChanges() const
{
    return d.askKeepChanges();
}

std::optional<KeepChangesAnswer> WorklogStoreEditors::askKeepEntryChanges() const
{
    return d.askKeepEntryChanges();
}

void WorklogStoreEditors::openTextMode(const QUuid& id)
{
    d.openTextMode(id);
}

void WorklogStoreEditors::openExpandedBlock(const QUuid& id)
{
    d.openExpandedBlock(id);
}

bool WorklogStoreEditors::closeTextMode()
{
    return d.closeTextMode();
}

void WorklogStoreEditors::cancelTextMode()
{
    d.cancelTextMode();
}

void WorklogStoreEditors::closeExpandedBlock()
{
    d.closeExpandedBlock();
}

bool WorklogStoreEditors::saveExpandedDraft(std::optional<BlockKind> kind)
{
    return d.saveExpandedDraft(kind);
}

std::optional<TimeBlock> WorklogStoreEditors::expandedBlock() const
{
    return d.expandedBlock();
}

WorklogStoreEditors storeEditors(WorklogStore& store)
{
    return WorklogStoreEditors(storeData(store));
}

const WorklogStoreEditors storeEditors(const WorklogStore& store)
{
    return WorklogStoreEditors(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
