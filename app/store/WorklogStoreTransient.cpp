// What the user is doing right now: the busy rule, the reset of the editing state, and the
// open-slots panel.
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"

#include "onboarding/model/OnboardingState.h"

namespace kavel {

bool WorklogStorePrivate::busy() const
{
    return computeBusy();
}

bool WorklogStorePrivate::computeBusy() const
{
    // Read on every heartbeat and by views: only stored values, nothing computed.
    return m_sheets->aiEntriesPresented() || m_sheets->quickCapturePresented() || m_sheets->templateFormOpen() ||
           m_introduction->isPresented() || m_dataOperationActive || m_isRestoring || m_isInteracting ||
           m_editingBlockID || m_expandedBlockID || m_duplicatePlacement || m_pendingChange || m_weekDraft ||
           m_bulkEntryDraft || m_reviewIDs || m_sheets->searchPresented() || m_sheets->reportPresented() ||
           m_weekReviewSession;
}

void WorklogStorePrivate::clearTransientState()
{
    setDuplicatePlacement(std::nullopt);
    setWeekDraft(nullptr);
    assign(m_weekConfirmationDraft, nullptr, Property::weekConfirmationDraft);
    assign(m_entryCompletion, std::nullopt, Property::entryCompletion);
    m_selection->setSelectedBlockID(std::nullopt);
    setEditingBlockID(std::nullopt);
    setInlineDraft(nullptr);
    setExpandedBlockID(std::nullopt);
    setExpandedDraft(nullptr);
    setTitleFocusRequestID(std::nullopt);
    setPendingChange(std::nullopt);
    setReviewIDs(std::nullopt);
    setBulkEntryDraft(std::nullopt);
    setBulkEntryError(std::nullopt);
    // Closing the search also ends a reference filter.
    m_sheets->setSearchPresented(false);
    m_sheets->setReportPresented(false);
    setIsInteracting(false);
}

std::optional<TimeBlock> WorklogStorePrivate::expandedBlock() const
{
    if (!m_expandedBlockID)
        return std::nullopt;
    const Date key = m_calendar.startOfDay(m_selection->selectedDate());
    awaitDeferredDay(key);
    const auto day = m_days.find(key);
    if (day == m_days.end())
        return std::nullopt;
    for (const TimeBlock& block : day->second) {
        if (block.id == *m_expandedBlockID)
            return block;
    }
    return std::nullopt;
}

} // namespace kavel
