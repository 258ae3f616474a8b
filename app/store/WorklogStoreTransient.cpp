// What the user is doing right now: the busy rule, the reset of the editing state, and the
// open-slots panel.
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "onboarding/model/OnboardingState.h"

namespace kavel {

using Property = WorklogStoreProperty;

bool WorklogStorePrivate::busy() const
{
    return computeBusy();
}

bool WorklogStorePrivate::computeBusy() const
{
    // Read on every heartbeat and by views: only stored values, nothing computed.
    return m_sheets->aiEntriesPresented() || m_sheets->quickCapturePresented() || m_sheets->templateFormOpen() ||
           m_introduction->isPresented() || m_dataOperationActive || m_isRestoring || m_activity->isInteracting() ||
           m_editors->editingBlockID() || m_editors->expandedBlockID() || m_blockEdits->duplicatePlacement() ||
           m_pendingChanges->pendingChange() || m_weekDrafts->weekDraft() || m_bulkEntry->bulkEntryDraft() ||
           m_editors->reviewIDs() || m_sheets->searchPresented() || m_sheets->reportPresented() || m_weekReviewSession;
}

void WorklogStorePrivate::clearTransientState()
{
    m_blockEdits->setDuplicatePlacement(std::nullopt);
    m_weekDrafts->setWeekDraft(nullptr);
    m_weekDrafts->setWeekConfirmationDraft(nullptr);
    assign(m_entryCompletion, std::nullopt, Property::entryCompletion);
    m_selection->setSelectedBlockID(std::nullopt);
    m_editors->setEditingBlockID(std::nullopt);
    m_editors->setInlineDraft(nullptr);
    m_editors->setExpandedBlockID(std::nullopt);
    m_editors->setExpandedDraft(nullptr);
    m_editors->setTitleFocusRequestID(std::nullopt);
    m_pendingChanges->setPendingChange(std::nullopt);
    m_editors->setReviewIDs(std::nullopt);
    m_bulkEntry->setBulkEntryDraft(std::nullopt);
    m_bulkEntry->setBulkEntryError(std::nullopt);
    // Closing the search also ends a reference filter.
    m_sheets->setSearchPresented(false);
    m_sheets->setReportPresented(false);
    m_activity->setIsInteracting(false);
}

} // namespace kavel
