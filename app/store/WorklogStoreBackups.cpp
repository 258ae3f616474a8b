// Scheduled backups of the last saved state, and restoring a backup document.
#include "store/WorklogStore.h"

#include "calendar/model/CalendarService.h"
#include "foundation/core/NumberText.h"
#include "persistence/AutomaticBackupSchedule.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/WorklogPersistence.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStoreSavingState.h"

namespace kavel {

void WorklogStore::runScheduledBackup(Date now, const Defaults& defaults)
{
    if (!defaults.boolValue(automaticBackupEnabledKey).value_or(false))
        return;
    if (m_isDemoMode || busy() || m_dataOperationActive || m_isRestoring)
        return;
    // No scheduled backup while session-only: the saved state is not what the user sees.
    if (m_persistenceErrorMessage)
        return;
    auto* service = dynamic_cast<BackupService*>(m_saving->backup.get());
    if (!service || !m_saving->lastSavedSnapshot)
        return;
    if (now < m_saving->scheduledBackupRetryAfter)
        return;

    const std::int64_t morning = defaults.integerValue(automaticBackupMorningKey).value_or(480);
    const std::int64_t evening = defaults.integerValue(automaticBackupEveningKey).value_or(1080);
    const Calendar systemCalendar = m_environment.currentCalendar();
    const std::optional<QString> slot = AutomaticBackupSchedule::dueSlot(now, morning, evening, systemCalendar);
    if (!slot)
        return;
    // Only stable within one run: the key is never stored.
    const QString key = shortestNumberText(systemCalendar.startOfDay(now).unixSeconds()) + u'-' + *slot;
    if (m_saving->lastScheduledBackupKey == key)
        return;
    // The backup holds the whole saved log; a rest that cannot be read leaves it session-only.
    awaitDeferredDays();
    if (m_persistenceErrorMessage)
        return;

    try {
        service->saveScheduled(backupDocument(*savedSnapshot()), now, *slot);
    } catch (const std::exception& error) {
        // The same slot is tried again after a minute.
        assign(m_scheduledBackupWarning, describe(error), Property::scheduledBackupWarning);
        m_saving->scheduledBackupRetryAfter = now.addingSeconds(60);
        return;
    }
    m_saving->lastScheduledBackupKey = key;
    assign(m_scheduledBackupWarning, std::nullopt, Property::scheduledBackupWarning);
    ++m_scheduledBackupRevision;
    notify(Property::scheduledBackupRevision);
}

void WorklogStore::restore(const BackupDocument& document)
{
    if (m_isDemoMode || !m_saving->backup)
        throw BackupError::invalid();
    // The whole log goes into the safety backup, and a rest that cannot be read counts as a failed load.
    awaitDeferredDays();
    // After a failed load only a fresh store file may take the backup: the store file that could
    // not be read is never overwritten.
    if (m_saving->initialLoadFailed && !m_saving->recovery)
        throw PersistenceFailure::unavailable(
            l10n(u"Die vorhandenen Daten konnten nicht geladen werden. Eine Sicherung kann erst nach einem Neustart "
                 u"der App wiederhergestellt werden; die vorhandenen Daten bleiben unverändert."));
    document.validated();
    WorklogSnapshot local = document.snapshot.localizedDays(m_calendar);
    if (local.companionJournal)
        local.companionJournal = local.companionJournal->recovered();
    if (m_isRestoring)
        throw BackupError::invalid();

    assign(m_isRestoring, true, Property::isRestoring);
    // Restores clear the flag on every way out, thrown errors included.
    struct RestoringFlag {
        WorklogStore* store;
        ~RestoringFlag() { store->assign(store->m_isRestoring, false, Property::isRestoring); }
    } restoringFlag{this};

    if (m_commitActiveEditor)
        m_commitActiveEditor();

    m_saving->backup->saveBeforeRestore(backupDocument(snapshot()));

    // The pending save would otherwise write the old state over the restored one.
    cancelSaveTask();
    try {
        if (m_saving->initialLoadFailed && m_saving->recovery) {
            std::shared_ptr<WorklogPersistence> recovered = m_saving->recovery(local);
            if (!recovered)
                throw BackupError::invalid();
            assignAlways(m_saving->persistence, std::move(recovered), Property::persistence);
        } else {
            m_saving->persistence->save(local);
        }
    } catch (...) {
        schedulePersistence();
        throw;
    }

    adoptWorklog(local);
    rememberSaved(local);
    noteSetAside();

    setStatisticsEntryOrigin(std::nullopt);
    assignAlways(m_statisticsEntryOffsets, std::nullopt, Property::statisticsEntryOffsets);
    assign(m_saving->persistenceWritable, true, Property::persistenceWritable);
    assign(m_saving->initialLoadFailed, false, Property::initialLoadFailed);
    assign(m_saving->failedLoadBaseline, std::nullopt, Property::failedLoadBaseline);
    assign(m_persistenceErrorMessage, std::nullopt, Property::persistenceErrorMessage);
    assignAlways(m_undoStack, std::vector<WorklogUndoAction>{}, Property::undoStack);
    assignAlways(m_redoStack, std::vector<WorklogUndoAction>{}, Property::redoStack);
    clearTransientState();
    setSelectedDate(m_calendar.startOfDay(currentDate()));
    assign(m_liveCalendarDates, allDayKeys(), Property::liveCalendarDates);
    setReminderNotice(std::nullopt);
    setCalendarRefreshRequested(false);

    if (m_calendarService)
        m_calendarService->selectCalendar(document.calendarIdentifier, true);
    setStatusMessage(l10n(u"Sicherung wiederhergestellt."));
}

} // namespace kavel
