// Saving: the snapshot, the debounced and the immediate save with the day's backup, session-only
// mode and the retry that leaves it.
#include "store/WorklogStore.h"

#include "calendar/model/CalendarService.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/WorklogPersistence.h"
#include "foundation/l10n/AppLocalization.h"

#include <QDir>
#include <QPointer>

namespace kavel {

WorklogSnapshot WorklogStore::snapshot() const
{
    awaitDeferredDays();
    WorklogSnapshot s;
    // Empty optional parts are left out, so that a log without them equals its stored form.
    if (!m_companionJournal.sessions.empty())
        s.companionJournal = m_companionJournal;
    s.days = m_days;
    s.quickTemplates = m_quickTemplates;
    s.coreStartMinute = m_coreStartMinute;
    s.coreEndMinute = m_coreEndMinute;
    s.calendarSuppressions = m_calendarSuppressions;
    s.reminders = m_reminderSettings;
    s.dayTimeZoneIdentifier = QString::fromUtf8(m_calendar.timeZone().id());
    s.workingWeekdays = m_workingWeekdays;
    if (!m_referenceStyles.empty())
        s.referenceStyles = m_referenceStyles;
    if (!m_aiPromptTemplates.empty())
        s.aiPromptTemplates = m_aiPromptTemplates;
    if (!m_statisticsConfiguration.isEmpty())
        s.statisticsConfiguration = m_statisticsConfiguration;
    if (!m_workSchedules.empty())
        s.workSchedules = m_workSchedules;
    if (!m_dayWorkOverrides.empty())
        s.dayWorkOverrides = m_dayWorkOverrides;
    return std::move(s).normalized();
}

void WorklogStore::schedulePersistence()
{
    if (!m_persistenceEnabled || !m_persistenceWritable || m_isDemoMode)
        return;
    cancelSaveTask();
    // The handle cancels the call when it is replaced or the store goes; the guard covers a call
    // already under way while the store is destroyed.
    QPointer<WorklogStore> self(this);
    auto task = m_environment.scheduleDelayedCall(saveDebounce, [self] {
        if (self)
            self->persistNow();
    });
    assignAlways(m_saveTask, std::move(task), Property::saveTask);
}

void WorklogStore::flushPersistence()
{
    if (!m_persistenceEnabled || !m_persistenceWritable || m_isDemoMode)
        return;
    cancelSaveTask();
    persistNow();
}

void WorklogStore::cancelSaveTask()
{
    if (!m_saveTask)
        return;
    m_saveTask.reset();
    notify(Property::saveTask);
}

void WorklogStore::rememberSaved(WorklogSnapshot saved)
{
    assign(m_lastSavedSnapshot, std::move(saved), Property::lastSavedSnapshot);
    m_unsavedDays.reset();
}

void WorklogStore::markUnsaved(Date dayKey)
{
    if (m_unsavedDays)
        m_unsavedDays->insert(dayKey);
}

bool WorklogStore::matchesLastSaved(WorklogSnapshot& current)
{
    WorklogSnapshot& saved = *m_lastSavedSnapshot;
    if (!m_unsavedDays)
        return current == saved;
    // Everything but the days compares as it is; the days are set aside meanwhile, without a copy.
    WorklogDays currentDays = std::exchange(current.days, {});
    WorklogDays savedDays = std::exchange(saved.days, {});
    bool same = current == saved;
    current.days = std::move(currentDays);
    saved.days = std::move(savedDays);
    for (auto day = m_unsavedDays->begin(); same && day != m_unsavedDays->end(); ++day) {
        const auto now = current.days.find(*day);
        const auto before = saved.days.find(*day);
        if (now == current.days.end() || before == saved.days.end())
            same = (now == current.days.end()) == (before == saved.days.end());
        else
            same = now->second == before->second;
    }
    return same;
}

void WorklogStore::persistNow(bool storeFirst)
{
    WorklogSnapshot current = snapshot();
    // Taking in the rest of a long log may just have found it unreadable.
    if (!m_persistenceWritable)
        return;
    if (m_lastSavedSnapshot && matchesLastSaved(current)) {
        m_unsavedDays.emplace();
        assign(m_persistenceErrorMessage, std::nullopt, Property::persistenceErrorMessage);
        return;
    }
    if (!storeFirst)
        saveDailyBackup();
    try {
        if (m_lastSavedSnapshot && m_unsavedDays)
            m_persistence->saveChanges(current, *m_unsavedDays);
        else
            m_persistence->save(current);
    } catch (const std::exception& error) {
        // Session-only: the last saved snapshot stays, so the next successful save writes all since.
        assign(m_persistenceWritable, false, Property::persistenceWritable);
        assign(m_actionFeedback, std::nullopt, Property::actionFeedback);
        m_persistenceRetryOffered = true;
        assign(m_persistenceErrorMessage, persistenceFailureMessage(error), Property::persistenceErrorMessage);
        return;
    }
    // Known to differ: a second comparison of the whole log would only repeat the first.
    std::optional<WorklogSnapshot> before = std::exchange(m_lastSavedSnapshot, std::move(current));
    m_unsavedDays.emplace();
    notify(Property::lastSavedSnapshot);
    assign(m_persistenceErrorMessage, std::nullopt, Property::persistenceErrorMessage);
    if (storeFirst && before)
        saveDailyBackup(*before);
    if (const std::optional<QString> replaced = m_persistence->takeReplacedStoreFile())
        setStatusMessage(l10n(u"Die Datei des Arbeitsjournals wurde entfernt oder verschoben. Es steht jetzt "
                              u"vollständig in einer neuen Datei an ihrer Stelle: %@",
                              {QDir::toNativeSeparators(*replaced)}));
}

void WorklogStore::saveDailyBackup()
{
    if (m_lastSavedSnapshot)
        saveDailyBackup(*m_lastSavedSnapshot);
}

void WorklogStore::saveDailyBackup(const WorklogSnapshot& saved)
{
    // The state before this save becomes the day's backup; the service writes it only once a day.
    if (!m_backup)
        return;
    const Date now = currentDate();
    try {
        // Once the day's file exists, the whole log need not be copied into a document again.
        if (!m_backup->hasDaily(now)) {
            // Room left for the store's own save: the store file written again into its journal,
            // with a quarter more and a mebibyte for growth and the file system's own blocks.
            const qint64 storeSize = m_persistence ? m_persistence->sizeOnDisk().value_or(0) : 0;
            const qint64 spaceToLeave = storeSize + storeSize / 4 + (qint64(1) << 20);
            m_backup->saveDaily(backupDocument(saved), now, spaceToLeave);
        }
        assign(m_backupWarning, std::nullopt, Property::backupWarning);
    } catch (const std::exception& error) {
        assign(m_backupWarning, l10n(u"Die automatische Sicherung ist nicht verfügbar: ") + describe(error),
               Property::backupWarning);
    }
}

QString WorklogStore::persistenceFailureMessage(const std::exception& error) const
{
    return l10n(u"Daten können derzeit nicht gespeichert werden. Änderungen bleiben nur für diese Sitzung erhalten. %@",
                {describe(error)});
}

BackupDocument WorklogStore::backupDocument(WorklogSnapshot snapshot) const
{
    std::optional<QString> calendarIdentifier;
    if (m_calendarService)
        calendarIdentifier = m_calendarService->selectedCalendarIdentifier();
    return BackupDocument::make(std::move(snapshot), std::move(calendarIdentifier), currentDate());
}

void WorklogStore::retryPersistence()
{
    if (m_initialLoadFailed) {
        // Anything entered since the failed load would be lost by reloading, and saving it would
        // overwrite the stored log that could not be read: refuse both.
        if (!m_failedLoadBaseline || snapshot() != *m_failedLoadBaseline) {
            assign(m_persistenceErrorMessage,
                   l10n(u"Die ursprünglichen Daten sind noch nicht geladen. Sichere zuerst die neuen Sitzungseinträge "
                        u"über Daten & Sicherung und öffne die App danach erneut. Der Altbestand wird nicht "
                        u"überschrieben."),
                   Property::persistenceErrorMessage);
            return;
        }
        std::optional<WorklogSnapshot> stored;
        try {
            stored = m_persistence->load();
        } catch (const std::exception& error) {
            m_persistenceRetryOffered = retryCanHelp(error);
            assign(m_persistenceErrorMessage, persistenceFailureMessage(error), Property::persistenceErrorMessage);
            return;
        }
        if (stored) {
            WorklogSnapshot local;
            try {
                local = stored->localizedDays(m_calendar);
            } catch (const std::exception& error) {
                assign(m_persistenceErrorMessage, persistenceFailureMessage(error), Property::persistenceErrorMessage);
                return;
            }
            // Checked before anything is taken over, so that a refused reload leaves the seeded
            // content equal to the baseline and a later retry still works.
            if (local.companionJournal && !local.companionJournal->isValid()) {
                assign(m_persistenceErrorMessage, persistenceFailureMessage(BackupError::invalid()),
                       Property::persistenceErrorMessage);
                return;
            }
            adoptWorklog(local);
            rememberSaved(std::move(*stored));
            assign(m_loadedExistingData, true, Property::loadedExistingData);
            assign(m_liveCalendarDates, allDayKeys(), Property::liveCalendarDates);
        }
        assign(m_initialLoadFailed, false, Property::initialLoadFailed);
        assign(m_failedLoadBaseline, std::nullopt, Property::failedLoadBaseline);
        assign(m_persistenceErrorMessage, std::nullopt, Property::persistenceErrorMessage);
    }
    assign(m_persistenceWritable, true, Property::persistenceWritable);
    // The save failed before: the store's own write goes first, so that the day's backup cannot
    // take the room it needs again.
    if (!m_persistenceEnabled || m_isDemoMode)
        return;
    cancelSaveTask();
    persistNow(true);
}

void WorklogStore::windowWillClose()
{
    assign(m_actionFeedback, std::nullopt, Property::actionFeedback);
    setStatisticsEntryOrigin(std::nullopt);
    assignAlways(m_statisticsEntryOffsets, std::nullopt, Property::statisticsEntryOffsets);
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    setWeekReviewSession(std::nullopt);
    clearTransientState();
    flushPersistence();
}

} // namespace kavel
