#pragma once

#include "calendar/model/DelayedCall.h"
#include "foundation/core/Date.h"
#include "persistence/WorklogPersistence.h"
#include "persistence/WorklogSnapshot.h"
#include "store/WorklogStorePrivate.h"

#include <QString>

#include <memory>
#include <optional>
#include <set>

namespace kavel {

// The store's persistence state: only the store's own saving, loading, backups and restore read
// it, so a change here rebuilds them rather than everything that includes the store.
struct WorklogStorePrivate::SavingState {
    std::shared_ptr<WorklogPersistence> persistence;
    bool persistenceEnabled = false;
    bool persistenceWritable = true;
    bool initialLoadFailed = false;
    std::optional<WorklogSnapshot> failedLoadBaseline;
    // The last saved snapshot without its days, which the store's days hold as far as they differ
    // from its own.
    std::optional<WorklogSnapshot> lastSavedSnapshot;
    // Whether a part of the log besides its days was announced since a save last found the parts
    // equal to the saved ones or wrote them; every change of one is announced.
    bool settingsUnsaved = true;
    static bool partOfSettings(WorklogStoreProperty property)
    {
        using P = WorklogStoreProperty;
        switch (property) {
        case P::quickTemplates: case P::coreStartMinute: case P::coreEndMinute: case P::workingWeekdays:
        case P::workSchedules: case P::dayWorkOverrides: case P::calendarSuppressions: case P::reminderSettings:
        case P::referenceStyles: case P::aiPromptTemplates: case P::statisticsConfiguration:
        case P::companionJournal: case P::calendar:
            return true;
        default:
            return false;
        }
    }
    bool loadedExistingData = false;
    std::unique_ptr<DelayedCall> saveTask;
    Recovery recovery;
    std::shared_ptr<WorklogBackup> backup;
    std::optional<QString> lastScheduledBackupKey;
    // The banner saying that the backups have become copies of the store.
    std::optional<QString> storeCopyNotice;
    Date scheduledBackupRetryAfter = Date::distantPast();
    // The set-aside banner, and what it says; what the user dismissed stays dismissed while it
    // is what the store file keeps set aside.
    std::optional<QString> setAsideNotice;
    std::optional<SetAsideEntries> setAsideShown;
    std::optional<SetAsideEntries> setAsideDismissed;
};

} // namespace kavel
