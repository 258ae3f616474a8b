// The inline and expanded editors: each edits a draft copy of a block and writes it only
// through a pending change, so that validation, overlaps, undo and saving are shared.
#include "store/WorklogStoreEditors.h"

#include "store/WorklogStore.h"

#include <algorithm>

namespace kavel {

void WorklogStore::openTextMode(const QUuid& id)
{
    if (!resolveWeekDraft())
        return;
    // Looked up after the resolution: saving a draft there may have changed this very block.
    const std::optional<TimeBlock> found = findBlock(blocks(m_selectedDate), id);
    if (!found)
        return;
    setSelectedBlockID(id);
    setEditingBlockID(id);
    setInlineDraft(std::make_shared<WeekEntryDraft>(m_calendar.startOfDay(m_selectedDate), *found, *found));
}

void WorklogStore::openExpandedBlock(const QUuid& id)
{
    if (!resolveWeekDraft())
        return;
    const std::optional<TimeBlock> found = findBlock(blocks(m_selectedDate), id);
    if (!found)
        return;
    setSelectedBlockID(id);
    setEditingBlockID(std::nullopt);
    setTitleFocusRequestID(std::nullopt);
    setExpandedBlockID(id);
    setExpandedDraft(std::make_shared<WeekEntryDraft>(m_calendar.startOfDay(m_selectedDate), *found, *found));
}

void WorklogStore::cancelTextMode()
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    setEditingBlockID(std::nullopt);
    setInlineDraft(nullptr);
}

bool WorklogStore::closeTextMode()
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

void WorklogStore::closeExpandedBlock()
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    setExpandedBlockID(std::nullopt);
    setExpandedDraft(nullptr);
    flushPersistence();
}

bool WorklogStore::saveExpandedDraft(std::optional<BlockKind> kind)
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
    return m_store.editingBlockID();
}

const std::shared_ptr<WeekEntryDraft>& WorklogStoreEditors::inlineDraft() const
{
    return m_store.inlineDraft();
}

const std::optional<QUuid>& WorklogStoreEditors::expandedBlockID() const
{
    return m_store.expandedBlockID();
}

const std::shared_ptr<WeekEntryDraft>& WorklogStoreEditors::expandedDraft() const
{
    return m_store.expandedDraft();
}

const std::optional<QUuid>& WorklogStoreEditors::titleFocusRequestID() const
{
    return m_store.titleFocusRequestID();
}

const std::optional<std::vector<QUuid>>& WorklogStoreEditors::reviewIDs() const
{
    return m_store.reviewIDs();
}

const std::function<void()>& WorklogStoreEditors::commitActiveEditor() const
{
    return m_store.commitActiveEditor();
}

void WorklogStoreEditors::setEditingBlockID(std::optional<QUuid> id)
{
    m_store.setEditingBlockID(std::move(id));
}

void WorklogStoreEditors::setInlineDraft(std::shared_ptr<WeekEntryDraft> draft)
{
    m_store.setInlineDraft(std::move(draft));
}

void WorklogStoreEditors::setExpandedBlockID(std::optional<QUuid> id)
{
    m_store.setExpandedBlockID(std::move(id));
}

void WorklogStoreEditors::setExpandedDraft(std::shared_ptr<WeekEntryDraft> draft)
{
    m_store.setExpandedDraft(std::move(draft));
}

void WorklogStoreEditors::setTitleFocusRequestID(std::optional<QUuid> id)
{
    m_store.setTitleFocusRequestID(std::move(id));
}

void WorklogStoreEditors::setReviewIDs(std::optional<std::vector<QUuid>> ids)
{
    m_store.setReviewIDs(std::move(ids));
}

void WorklogStoreEditors::setCommitActiveEditor(std::function<void()> commit)
{
    m_store.setCommitActiveEditor(std::move(commit));
}

const KeepChangesPrompt& WorklogStoreEditors::askKeepChanges() const
{
    return m_store.askKeepChanges();
}

std::optional<KeepChangesAnswer> WorklogStoreEditors::askKeepEntryChanges() const
{
    return m_store.askKeepEntryChanges();
}

void WorklogStoreEditors::openTextMode(const QUuid& id)
{
    m_store.openTextMode(id);
}

void WorklogStoreEditors::openExpandedBlock(const QUuid& id)
{
    m_store.openExpandedBlock(id);
}

bool WorklogStoreEditors::closeTextMode()
{
    return m_store.closeTextMode();
}

void WorklogStoreEditors::cancelTextMode()
{
    m_store.cancelTextMode();
}

void WorklogStoreEditors::closeExpandedBlock()
{
    m_store.closeExpandedBlock();
}

bool WorklogStoreEditors::saveExpandedDraft(std::optional<BlockKind> kind)
{
    return m_store.saveExpandedDraft(std::move(kind));
}

std::optional<TimeBlock> WorklogStoreEditors::expandedBlock() const
{
    return m_store.expandedBlock();
}

WorklogStoreEditors storeEditors(WorklogStore& store)
{
    return WorklogStoreEditors(store);
}

const WorklogStoreEditors storeEditors(const WorklogStore& store)
{
    return WorklogStoreEditors(const_cast<WorklogStore&>(store));
}

} // namespace kavel
