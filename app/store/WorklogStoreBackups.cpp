// Scheduled backups of the last saved state, and restoring a backup document.
#include "store/WorklogStoreBackups.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSelection.h"

#include "calendar/model/CalendarService.h"
#include "foundation/core/NumberText.h"
#include "persistence/AutomaticBackupSchedule.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/SetAsideSettings.h"
#include "persistence/WorklogPersistence.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStoreSavingState.h"

namespace kavel {

void WorklogStoreBackups::runScheduledBackup(Date now, const Defaults& defaults)
{
    WorklogStorePrivate& s = d;
    if (!defaults.boolValue(WorklogStoreBackups::automaticBackupEnabledKey).value_or(false))
        return;
    if (s.m_demo->isDemoMode() || s.busy() || s.m_dataOperationActive || s.m_isRestoring)
        return;
    // No scheduled backup while session-only: the saved state is not what the user sees.
    if (s.m_banners->persistenceErrorMessage())
        return;
    auto* service = dynamic_cast<BackupService*>(s.m_saving->backup.get());
    if (!service || !s.m_saving->lastSavedSnapshot)
        return;
    if (now < s.m_saving->scheduledBackupRetryAfter)
        return;

    const std::int64_t morning = defaults.integerValue(WorklogStoreBackups::automaticBackupMorningKey).value_or(480);
    const std::int64_t evening = defaults.integerValue(WorklogStoreBackups::automaticBackupEveningKey).value_or(1080);
    const Calendar systemCalendar = s.m_environment.currentCalendar();
    const std::optional<QString> slot = AutomaticBackupSchedule::dueSlot(now, morning, evening, systemCalendar);
    if (!slot)
        return;
    // Only stable within one run: the key is never stored.
    const QString key = shortestNumberText(systemCalendar.startOfDay(now).unixSeconds()) + u'-' + *slot;
    if (s.m_saving->lastScheduledBackupKey == key)
        return;
    // The backup holds the whole saved log; a rest that cannot be read leaves it session-only.
    s.awaitDeferredDays();
    if (s.m_banners->persistenceErrorMessage())
        return;

    try {
        // The store file holds the saved state: its copy stands in for a backup file too large.
        const std::optional<StoreCopy> copy = s.storeCopy();
        if (service->saveScheduled(s.backupDocument(*s.savedSnapshot()), now, *slot, copy ? &*copy : nullptr) ==
            WorklogBackup::Kept::storeCopy)
            s.noteStoreCopyKept();
    } catch (const std::exception& error) {
        // The same slot is tried again after a minute.
        s.m_banners->scheduledBackupFailed(describe(error));
        s.m_saving->scheduledBackupRetryAfter = now.addingSeconds(60);
        return;
    }
    s.m_saving->lastScheduledBackupKey = key;
    s.m_banners->scheduledBackupSucceeded();
}

void WorklogStoreBackups::restore(const BackupDocument& document)
{
    using Property = WorklogStoreProperty;
    WorklogStorePrivate& s = d;
    if (s.m_demo->isDemoMode() || !s.m_saving->backup)
        throw BackupError::invalid();
    // The whole log goes into the safety backup, and a rest that cannot be read counts as a failed load.
    s.awaitDeferredDays();
    // After a failed load only a fresh store file may take the backup: the store file that could
    // not be read is never overwritten.
    if (s.m_saving->initialLoadFailed && !s.m_saving->recovery)
        throw PersistenceFailure::unavailable(
            l10n(u"Die vorhandenen Daten konnten nicht geladen werden. Eine Sicherung kann erst nach einem Neustart "
                 u"der App wiederhergestellt werden; die vorhandenen Daten bleiben unverändert."));
    document.validated();
    // Settings that name a day no calendar places are set aside as a load sets them aside: the
    // log takes the others, and the store file keeps these as the backup holds them.
    WorklogSnapshot placed = document.snapshot;
    const SetAsideSettings aside = SetAsideSettings::takeFrom(placed);
    WorklogSnapshot local = placed.localizedDays(s.m_calendar);
    if (local.companionJournal)
        local.companionJournal = local.companionJournal->recovered();
    if (s.m_isRestoring)
        throw BackupError::invalid();

    s.assign(s.m_isRestoring, true, Property::isRestoring);
    // Restores clear the flag on every way out, thrown errors included.
    struct RestoringFlag {
        WorklogStorePrivate* store;
        ~RestoringFlag() { store->assign(store->m_isRestoring, false, Property::isRestoring); }
    } restoringFlag{&s};

    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();

    // Where the log is too large for a backup file, the safety backup is a copy of the store, which
    // holds what the user sees only once that is saved.
    const auto keepSafetyCopy = [&s] {
        std::optional<StoreCopy> copy;
        if (s.matchesLastSaved())
            copy = s.storeCopy();
        return s.m_saving->backup->saveBeforeRestore(s.backupDocument(s.snapshot()), copy ? &*copy : nullptr);
    };
    WorklogBackup::Kept kept = WorklogBackup::Kept::nothing;
    try {
        kept = keepSafetyCopy();
    } catch (const BackupError& error) {
        if (error.kase() != BackupError::Case::tooLarge || !s.m_saving->persistenceWritable)
            throw;
        s.flushPersistence();
        kept = keepSafetyCopy();
    }
    if (kept == WorklogBackup::Kept::storeCopy)
        s.noteStoreCopyKept();

    // The pending save would otherwise write the old state over the restored one.
    s.cancelSaveTask();
    WorklogSnapshot written = local;
    aside.putInto(written);
    try {
        if (s.m_saving->initialLoadFailed && s.m_saving->recovery) {
            std::shared_ptr<WorklogPersistence> recovered = s.m_saving->recovery(written);
            if (!recovered)
                throw BackupError::invalid();
            s.assignAlways(s.m_saving->persistence, std::move(recovered), Property::persistence);
        } else {
            s.m_saving->persistence->restore(written);
        }
    } catch (...) {
        s.schedulePersistence();
        throw;
    }

    s.adoptWorklog(local);
    s.rememberSaved(local);
    s.noteSetAside();

    s.setStatisticsEntryOrigin(std::nullopt);
    s.assignAlways(s.m_statisticsEntryOffsets, std::nullopt, Property::statisticsEntryOffsets);
    s.assign(s.m_saving->persistenceWritable, true, Property::persistenceWritable);
    s.assign(s.m_saving->initialLoadFailed, false, Property::initialLoadFailed);
    s.assign(s.m_saving->failedLoadBaseline, std::nullopt, Property::failedLoadBaseline);
    s.m_banners->setPersistenceErrorMessage(std::nullopt);
    s.assignAlways(s.m_undoStack, std::vector<WorklogUndoAction>{}, Property::undoStack);
    s.assignAlways(s.m_redoStack, std::vector<WorklogUndoAction>{}, Property::redoStack);
    s.clearTransientState();
    s.m_selection->setSelectedDate(s.m_calendar.startOfDay(s.currentDate()));
    s.assign(s.m_liveCalendarDates, s.allDayKeys(), Property::liveCalendarDates);
    s.m_reminders->setReminderNotice(std::nullopt);
    s.setCalendarRefreshRequested(false);

    if (s.m_calendarService)
        s.m_calendarService->selectCalendar(document.calendarIdentifier, true);
    s.m_banners->setStatusMessage(l10nMessage(u"Sicherung wiederhergestellt."));
}

// --- The facet

WorklogStoreBackups storeBackups(WorklogStore& store)
{
    return WorklogStoreBackups(storeData(store));
}

const WorklogStoreBackups storeBackups(const WorklogStore& store)
{
    return WorklogStoreBackups(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
