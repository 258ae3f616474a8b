// Bulk fill-in: the rows of one day's sheet are written together as one undo step.
#include "store/WorklogStoreBulkEntry.h"

#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

using Property = WorklogStoreProperty;

void WorklogStoreBulkEntry::openBulkEntry(Date now)
{
    WorklogStorePrivate& s = m_store;
    if (s.m_activity->isInteracting() || s.m_pendingChanges->pendingChange() || m_bulkEntryDraft)
        return;
    // Opening clears every editor; typed text is settled first, with the user's answer.
    if (!s.m_weekDrafts->resolveWeekDraft())
        return;
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();
    s.flushPersistence();

    const Date dayKey = s.m_calendar.startOfDay(s.m_selection->selectedDate());
    BulkEntryDraft draft = BulkEntryDraft::make(dayKey, s.openSlots(dayKey, now), s.blocks(dayKey));
    if (draft.rows.empty())
        return;
    s.clearTransientState();
    setBulkEntryDraft(std::move(draft));
}

void WorklogStoreBulkEntry::updateBulkEntryRow(const BulkEntryRow& row, const QUuid& draftID)
{
    if (!m_bulkEntryDraft || m_bulkEntryDraft->id != draftID)
        return;
    BulkEntryDraft draft = *m_bulkEntryDraft;
    const auto stored =
        std::find_if(draft.rows.begin(), draft.rows.end(), [&](const BulkEntryRow& r) { return r.id == row.id; });
    if (stored == draft.rows.end())
        return;
    // Only what the sheet edits is taken: the row keeps the block it stands for and its initial
    // minutes, so that applying can only ever write the blocks the sheet was opened on.
    stored->title = row.title;
    stored->note = row.note;
    stored->start = row.start;
    stored->end = row.end;
    stored->confirmActual = row.confirmActual;
    setBulkEntryDraft(std::move(draft));
    setBulkEntryError(std::nullopt);
}

bool WorklogStoreBulkEntry::applyBulkEntry()
{
    WorklogStorePrivate& s = m_store;
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();
    if (!m_bulkEntryDraft)
        return false;
    const BulkEntryDraft draft = *m_bulkEntryDraft;
    const Date dayKey = s.m_calendar.startOfDay(s.m_selection->selectedDate());
    if (s.m_calendar.startOfDay(draft.day) != dayKey)
        return false;
    if (!draft.canApply()) {
        setBulkEntryError(draft.modifiedCount() > 0
                              ? l10n(u"Bitte die markierten Zeiten korrigieren. Es wurde noch nichts übernommen.")
                              : l10n(u"Noch keine Zeile geändert."));
        return false;
    }
    // Rows were filled in against the day as it was; anything changed since would be overwritten.
    std::vector<TimeBlock> current = s.blocks(dayKey);
    sortInBlockOrder(current);
    if (current != draft.originalBlocks) {
        setBulkEntryError(l10n(u"Der Tagesplan wurde inzwischen geändert. Bitte die Schnelleingabe neu öffnen; es "
                               u"wurde nichts überschrieben."));
        return false;
    }

    const Date now = s.completionNow();
    const bool hadOpenItems = !s.openSlots(dayKey, now).empty();
    s.registerUndo();
    const std::vector<TimeBlock> candidates = draft.candidates();
    s.storeDayBlocks(dayKey, draft.resultingBlocks(current));
    s.m_selection->setSelectedBlockID(candidates.empty() ? std::nullopt : std::optional<QUuid>(candidates.front().id));
    setBulkEntryDraft(std::nullopt);
    setBulkEntryError(std::nullopt);
    s.finishAction();
    s.schedulePersistence();
    s.flushPersistence();
    s.acknowledgeEntry(hadOpenItems, now);
    s.showActionFeedback(WorklogActionFeedback::Kind::bulk);
    return true;
}

// --- The facet

void WorklogStoreBulkEntry::setBulkEntryDraft(std::optional<BulkEntryDraft> value)
{
    m_store.assign(m_bulkEntryDraft, std::move(value), Property::bulkEntryDraft);
}

void WorklogStoreBulkEntry::setBulkEntryError(std::optional<QString> value)
{
    m_store.assign(m_bulkEntryError, std::move(value), Property::bulkEntryError);
}

WorklogStoreBulkEntry& storeBulkEntry(WorklogStore& store)
{
    return *storeData(store).m_bulkEntry;
}

const WorklogStoreBulkEntry& storeBulkEntry(const WorklogStore& store)
{
    return *storeData(store).m_bulkEntry;
}

} // namespace kavel
