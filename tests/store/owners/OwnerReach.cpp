// Built by the tests beside it, once as it is and once per probe: the store's parts ask each
// other's owners through their interfaces, and reaching into an owner's members does not compile.
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

namespace kavel {

// The #if chain compiles a single branch: the first probe macro defined, or the last branch when
// none is. That last branch reads the same state through the owners' accessors, so it shows that
// the headers and the owner pointers suffice, and that a failing probe is not owed to them. When
// an owner's member is renamed, rename it in its probe too, since a name that does not exist also
// fails to compile, but for another reason.
int reachOwners(WorklogStorePrivate& s)
{
    // Adding every read to a returned sum keeps each expression in use; a has_value() or a
    // comparison with nullptr adds 0 or 1.
    int reached = 0;
#if defined(KAVEL_REACH_SHEETS)
    reached += s.m_sheets->m_searchPresented;
#elif defined(KAVEL_REACH_SETTINGS_REQUESTS)
    reached += s.m_settingsRequests->m_requestDataSettings;
#elif defined(KAVEL_REACH_SELECTION)
    reached += s.m_selection->m_selectedBlockID.has_value();
#elif defined(KAVEL_REACH_NAVIGATION)
    reached += s.m_navigation->m_weekReturnDate.has_value();
#elif defined(KAVEL_REACH_BANNERS)
    reached += s.m_banners->m_persistenceRetryOffered;
#elif defined(KAVEL_REACH_REMINDERS)
    reached += s.m_reminders->m_reminderNotice.has_value();
#elif defined(KAVEL_REACH_EDITORS)
    reached += s.m_editors->m_expandedBlockID.has_value();
#elif defined(KAVEL_REACH_PENDING_CHANGES)
    reached += s.m_pendingChanges->m_pendingChange.has_value();
#elif defined(KAVEL_REACH_BULK_ENTRY)
    reached += s.m_bulkEntry->m_bulkEntryError.has_value();
#elif defined(KAVEL_REACH_WEEK_DRAFTS)
    reached += s.m_weekDrafts->m_weekConfirmationDraft != nullptr;
#elif defined(KAVEL_REACH_BLOCK_EDITS)
    reached += s.m_blockEdits->m_duplicatePlacement.has_value();
#elif defined(KAVEL_REACH_ACTIVITY)
    reached += s.m_activity->m_isInteracting;
#elif defined(KAVEL_REACH_PRACTICE)
    reached += s.m_practice->m_isPracticeMode;
#elif defined(KAVEL_REACH_INTRODUCTION)
    // Two members share this name: the first is the store's pointer to the owner, which the last
    // branch uses as well, and the second is the owner's own, the one being probed.
    reached += s.m_introduction->m_introduction != nullptr;
#elif defined(KAVEL_REACH_DEMO)
    reached += s.m_demo->m_isDemoMode;
#else
    // A new owner needs a line here as well as a probe above, or its probe has no counterpart that
    // compiles.
    reached += s.m_sheets->searchPresented();
    reached += s.m_settingsRequests->requestDataSettings();
    reached += s.m_selection->selectedBlockID().has_value();
    reached += s.m_navigation->weekReturnDate().has_value();
    reached += s.m_banners->persistenceRetryOffered();
    reached += s.m_reminders->reminderNotice().has_value();
    reached += s.m_editors->expandedBlockID().has_value();
    reached += s.m_pendingChanges->pendingChange().has_value();
    reached += s.m_bulkEntry->bulkEntryError().has_value();
    reached += s.m_weekDrafts->weekConfirmationDraft() != nullptr;
    reached += s.m_blockEdits->duplicatePlacement().has_value();
    reached += s.m_activity->isInteracting();
    reached += s.m_practice->isPracticeMode();
    reached += s.m_introduction->introduction() != nullptr;
    reached += s.m_demo->isDemoMode();
#endif
    return reached;
}

} // namespace kavel
