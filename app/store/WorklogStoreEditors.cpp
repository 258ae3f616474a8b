// The inline and expanded editors: each edits a draft copy of a block and writes it only
// through a pending change, so that validation, overlaps, undo and saving are shared.
#include "store/WorklogStoreEditors.h"

#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreWeekDrafts.h"

#include <algorithm>

namespace kavel {

using Property = WorklogStoreProperty;

void WorklogStoreEditors::openTextMode(const QUuid& id)
{
    WorklogStorePrivate& s = m_store;
    // An unresolved week draft stops the opening before any selection or editor state has changed.
    if (!s.m_weekDrafts->resolveWeekDraft())
        return;
    // Looked up after the resolution: saving a draft there may have changed this very block.
    const std::optional<TimeBlock> found = findBlock(s.blocks(s.m_selection->selectedDate()), id);
    if (!found)
        return;
    s.m_selection->setSelectedBlockID(id);
    setEditingBlockID(id);
    // The draft starts with the stored block as both its original and its initial value.
    // closeTextMode later uses the original to see whether the day still holds that block, and the
    // initial value to see whether the user changed anything.
    setInlineDraft(
        std::make_shared<WeekEntryDraft>(s.m_calendar.startOfDay(s.m_selection->selectedDate()), *found, *found));
}

void WorklogStoreEditors::openExpandedBlock(const QUuid& id)
{
    WorklogStorePrivate& s = m_store;
    if (!s.m_weekDrafts->resolveWeekDraft())
        return;
    const std::optional<TimeBlock> found = findBlock(s.blocks(s.m_selection->selectedDate()), id);
    if (!found)
        return;
    s.m_selection->setSelectedBlockID(id);
    // Inline editing and a waiting title focus end before the expanded editor takes over the
    // block.
    setEditingBlockID(std::nullopt);
    setTitleFocusRequestID(std::nullopt);
    setExpandedBlockID(id);
    setExpandedDraft(
        std::make_shared<WeekEntryDraft>(s.m_calendar.startOfDay(s.m_selection->selectedDate()), *found, *found));
}

// Drops the draft without making a pending change. The commit callback still runs first, while the
// draft it may work on exists.
void WorklogStoreEditors::cancelTextMode()
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    setEditingBlockID(std::nullopt);
    setInlineDraft(nullptr);
}

// Returns true only when the inline editor has closed, with its change confirmed or nothing to
// change. On false the draft is left in place here, so the caller must not assume that the edit
// was written.
bool WorklogStoreEditors::closeTextMode()
{
    WorklogStorePrivate& s = m_store;
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    if (!m_inlineDraft)
        return false;
    // The commit callback above may replace or clear the draft, so it is read only now. The local
    // copy of the pointer keeps it alive through the calls below, even if the member is reset.
    const std::shared_ptr<WeekEntryDraft> draft = m_inlineDraft;
    if (!draft->valid() || !draft->original())
        return false;
    // A block changed or removed since the draft was opened is not overwritten.
    const std::vector<TimeBlock> day = s.blocks(draft->day());
    // Compares whole blocks and not just ids: a block with the same id but another title or time
    // counts as changed.
    if (std::find(day.begin(), day.end(), *draft->original()) == day.end())
        return false;

    const TimeBlock candidate = draft->candidate();
    // An untouched draft skips the pending change and simply closes.
    if (!(candidate == draft->initial())) {
        s.m_pendingChanges->setPendingChange(
            PendingChange{draft->day(), draft->original(), candidate, std::nullopt, std::nullopt});
        s.m_pendingChanges->confirmPendingChange(false, false);
        // A change that is still pending after the confirmation was not taken, so the editor stays
        // open with its draft.
        if (s.m_pendingChanges->pendingChange())
            return false;
    }
    setEditingBlockID(std::nullopt);
    setInlineDraft(nullptr);
    return true;
}

// Closes without writing the draft; saveExpandedDraft is the way to keep it. The flush saves what
// the store already holds.
void WorklogStoreEditors::closeExpandedBlock()
{
    WorklogStorePrivate& s = m_store;
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    setExpandedBlockID(std::nullopt);
    setExpandedDraft(nullptr);
    s.flushPersistence();
}

// Returns true when the draft was saved or held no change. False has two meanings: the draft was
// refused and the editor stays as it was, or the editor has closed and a pending change waits for
// the user.
bool WorklogStoreEditors::saveExpandedDraft(std::optional<BlockKind> kind)
{
    WorklogStorePrivate& s = m_store;
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    if (!m_expandedDraft || !m_expandedDraft->valid() || !m_expandedDraft->original())
        return false;
    // The reference to the original points into the draft, so this pointer must live to the end of
    // the method; the member is cleared further down, before the last use.
    const std::shared_ptr<WeekEntryDraft> draft = m_expandedDraft;
    const TimeBlock& original = *draft->original();
    const std::vector<TimeBlock> day = s.blocks(draft->day());
    // Found by id, then compared as a whole, so a block removed or altered since the draft was
    // opened is not overwritten.
    const auto stored = std::find_if(day.begin(), day.end(), [&](const TimeBlock& b) { return b.id == original.id; });
    if (stored == day.end() || !(*stored == original))
        return false;

    TimeBlock candidate = draft->candidate();
    // Only a calendar copy or a planned block is taken into the log under another kind.
    if (kind && (original.kind == BlockKind::calendar || original.kind == BlockKind::planned))
        candidate.kind = *kind;
    // Checked after the kind is set and against the original: a calendar copy taken over under
    // another kind is a change even when nothing else was edited.
    if (candidate == original) {
        closeExpandedBlock();
        return true;
    }

    s.m_pendingChanges->setPendingChange(PendingChange{draft->day(), original, candidate, std::nullopt, std::nullopt});
    const bool timesChanged =
        candidate.startMinute != original.startMinute || candidate.endMinute != original.endMinute;
    setExpandedBlockID(std::nullopt);
    setExpandedDraft(nullptr);
    // Overlaps matter only when the times moved. Retitling a block at 540 to 600 is confirmed even
    // if it already overlaps another; moving it to 570 to 630 is confirmed only if nothing
    // conflicts there.
    if (!timesChanged || s.m_pendingChanges->conflicts(candidate).empty()) {
        s.m_pendingChanges->confirmPendingChange(false, false);
        return !s.m_pendingChanges->pendingChange();
    }
    // The entry editor takes over with the overlaps.
    return false;
}

void WorklogStoreEditors::setEditingBlockID(std::optional<QUuid> id)
{
    m_store.assign(m_editingBlockID, std::move(id), Property::editingBlockID);
}

void WorklogStoreEditors::setInlineDraft(std::shared_ptr<WeekEntryDraft> draft)
{
    m_store.assign(m_inlineDraft, std::move(draft), Property::inlineDraft);
}

void WorklogStoreEditors::setExpandedBlockID(std::optional<QUuid> id)
{
    m_store.assign(m_expandedBlockID, std::move(id), Property::expandedBlockID);
}

void WorklogStoreEditors::setExpandedDraft(std::shared_ptr<WeekEntryDraft> draft)
{
    m_store.assign(m_expandedDraft, std::move(draft), Property::expandedDraft);
}

void WorklogStoreEditors::setTitleFocusRequestID(std::optional<QUuid> id)
{
    m_store.assign(m_titleFocusRequestID, std::move(id), Property::titleFocusRequestID);
}

void WorklogStoreEditors::setReviewIDs(std::optional<std::vector<QUuid>> ids)
{
    m_store.assign(m_reviewIDs, std::move(ids), Property::reviewIDs);
}

// Function objects cannot be compared with each other, so there is no check for an unchanged value
// here as an ordinary assign could make.
void WorklogStoreEditors::setCommitActiveEditor(std::function<void()> commit)
{
    m_store.assignAlways(m_commitActiveEditor, std::move(commit), Property::commitActiveEditor);
}

const KeepChangesPrompt& WorklogStoreEditors::askKeepChanges() const
{
    return m_store.m_environment.askKeepChanges;
}

std::optional<KeepChangesAnswer> WorklogStoreEditors::askKeepEntryChanges() const
{
    return m_store.askKeepEntryChanges();
}

// Looks only at the selected day and returns the stored block, not the draft's edits; there is
// none when the expanded id is not on that day.
std::optional<TimeBlock> WorklogStoreEditors::expandedBlock() const
{
    if (!m_expandedBlockID)
        return std::nullopt;
    return findBlock(m_store.blocks(m_store.m_selection->selectedDate()), *m_expandedBlockID);
}

WorklogStoreEditors& storeEditors(WorklogStore& store)
{
    return *storeData(store).m_editors;
}

const WorklogStoreEditors& storeEditors(const WorklogStore& store)
{
    return *storeData(store).m_editors;
}

} // namespace kavel
