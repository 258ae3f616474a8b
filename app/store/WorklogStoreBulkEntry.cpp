// Bulk fill-in: the rows of one day's sheet are written together as one undo step.
#include "store/WorklogStoreBulkEntry.h"

#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

void WorklogStorePrivate::openBulkEntry(Date now)
{
    if (m_isInteracting || m_pendingChanges->pendingChange() || m_bulkEntryDraft)
        return;
    // Opening clears every editor; typed text is settled first, with the user's answer.
    if (!resolveWeekDraft())
        return;
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    flushPersistence();

    const Date dayKey = m_calendar.startOfDay(m_selection->selectedDate());
    BulkEntryDraft draft = BulkEntryDraft::make(dayKey, openSlots(dayKey, now), blocks(dayKey));
    if (draft.rows.empty())
        return;
    clearTransientState();
    setBulkEntryDraft(std::move(draft));
}

void WorklogStorePrivate::updateBulkEntryRow(const BulkEntryRow& row, const QUuid& draftID)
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

bool WorklogStorePrivate::applyBulkEntry()
{
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    if (!m_bulkEntryDraft)
        return false;
    const BulkEntryDraft draft = *m_bulkEntryDraft;
    const Date dayKey = m_calendar.startOfDay(m_selection->selectedDate());
    if (m_calendar.startOfDay(draft.day) != dayKey)
        return false;
    if (!draft.canApply()) {
        setBulkEntryError(draft.modifiedCount() > 0
                              ? l10n(u"Bitte die markierten Zeiten korrigieren. Es wurde noch nichts übernommen.")
                              : l10n(u"Noch keine Zeile geändert."));
        return false;
    }
    // Rows were filled in against the day as it was; anything changed since would be overwritten.
    std::vector<TimeBlock> current = blocks(dayKey);
    sortInBlockOrder(current);
    if (current != draft.originalBlocks) {
        setBulkEntryError(l10n(u"Der Tagesplan wurde inzwischen geändert. Bitte die Schnelleingabe neu öffnen; es "
                               u"wurde nichts überschrieben."));
        return false;
    }

    const Date now = completionNow();
    const bool hadOpenItems = !openSlots(dayKey, now).empty();
    registerUndo();
    const std::vector<TimeBlock> candidates = draft.candidates();
    storeDayBlocks(dayKey, draft.resultingBlocks(current));
    m_selection->setSelectedBlockID(candidates.empty() ? std::nullopt : std::optional<QUuid>(candidates.front().id));
    setBulkEntryDraft(std::nullopt);
    setBulkEntryError(std::nullopt);
    finishAction();
    schedulePersistence();
    flushPersistence();
    acknowledgeEntry(hadOpenItems, now);
    showActionFeedback(WorklogActionFeedback::Kind::bulk);
    return true;
}

// --- The facet

const std::optional<BulkEntryDraft>& WorklogStoreBulkEntry::bulkEntryDraft() const
{
    return d.bulkEntryDraft();
}

const std::optional<QString>& WorklogStoreBulkEntry::bulkEntryError() const
{
    return d.bulkEntryError();
}

void WorklogStoreBulkEntry::setBulkEntryDraft(std::optional<BulkEntryDraft> draft)
{
    d.setBulkEntryDraft(std::move(draft));
}

void WorklogStoreBulkEntry::setBulkEntryError(std::optional<QString> error)
{
    d.setBulkEntryError(std::move(error));
}

void WorklogStoreBulkEntry::openBulkEntry(Date now)
{
    d.openBulkEntry(now);
}

void WorklogStoreBulkEntry::updateBulkEntryRow(const BulkEntryRow& row, const QUuid& draftID)
{
    d.updateBulkEntryRow(row, draftID);
}

bool WorklogStoreBulkEntry::applyBulkEntry()
{
    return d.applyBulkEntry();
}

WorklogStoreBulkEntry storeBulkEntry(WorklogStore& store)
{
    return WorklogStoreBulkEntry(storeData(store));
}

const WorklogStoreBulkEntry storeBulkEntry(const WorklogStore& store)
{
    return WorklogStoreBulkEntry(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
