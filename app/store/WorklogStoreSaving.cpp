// Saving: the snapshot, the debounced and the immediate save with the day's backup, session-only
// mode and the retry that leaves it.
#include "store/WorklogStoreSaving.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReminders.h"

#include "calendar/model/CalendarService.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/StoreCopy.h"
#include "persistence/WorklogPersistence.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogSearchIndex.h"
#include "store/WorklogStoreSavingState.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace kavel {

WorklogSnapshot WorklogStorePrivate::snapshot() const
{
    awaitDeferredDays();
    WorklogSnapshot s = settingsSnapshot();
    s.days = m_days.held();
    return std::move(s).normalized();
}

WorklogSnapshot WorklogStorePrivate::settingsSnapshot() const
{
    WorklogSnapshot s;
    // Empty optional parts are left out, so that a log without them equals its stored form.
    if (!m_companionJournal.sessions.empty())
        s.companionJournal = m_companionJournal;
    s.quickTemplates = m_quickTemplates;
    s.coreStartMinute = m_coreStartMinute;
    s.coreEndMinute = m_coreEndMinute;
    s.calendarSuppressions = m_calendarSuppressions;
    s.reminders = m_reminders->reminderSettings();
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

void WorklogStorePrivate::schedulePersistence()
{
    if (!m_saving->persistenceEnabled || !m_saving->persistenceWritable || m_demo->isDemoMode())
        return;
    cancelSaveTask();
    // The handle cancels the call when it is replaced or the store goes; the guard covers a call
    // already under way while the store is destroyed.
    QPointer<QObject> self(object());
    auto task = m_environment.scheduleDelayedCall(WorklogStoreSaving::saveDebounce, [self, this] {
        if (self)
            persistNow();
    });
    assignAlways(m_saving->saveTask, std::move(task), Property::saveTask);
}

void WorklogStorePrivate::flushPersistence()
{
    if (!m_saving->persistenceEnabled || !m_saving->persistenceWritable || m_demo->isDemoMode())
        return;
    cancelSaveTask();
    persistNow();
}

void WorklogStorePrivate::cancelSaveTask()
{
    if (!m_saving->saveTask)
        return;
    m_saving->saveTask.reset();
    notify(Property::saveTask);
}

void WorklogStorePrivate::rememberSaved(WorklogSnapshot saved)
{
    m_days.rememberSaved(std::exchange(saved.days, {}));
    m_saving->lastSavedSnapshot = std::move(saved);
    m_saving->settingsUnsaved = true;
    notify(Property::lastSavedSnapshot);
}

std::optional<WorklogSnapshot> WorklogStorePrivate::savedSnapshot() const
{
    if (!m_saving->lastSavedSnapshot)
        return std::nullopt;
    WorklogSnapshot saved = *m_saving->lastSavedSnapshot;
    saved.days = m_days.savedDays();
    return saved;
}

void WorklogStorePrivate::dayChanging(Date dayKey)
{
    m_cachedSearch.reset();
    if (m_searchIndex)
        m_searchIndex->dayChanged(dayKey);
}

bool WorklogStorePrivate::matchesLastSaved()
{
    awaitDeferredDays();
    return m_saving->lastSavedSnapshot && settingsSnapshot() == *m_saving->lastSavedSnapshot && m_days.matchSaved();
}

void WorklogStorePrivate::persistNow(bool storeFirst)
{
    // Nothing outside the first weeks is written before the rest of a long log is in.
    awaitDeferredDays();
    // Taking in the rest of a long log may just have found it unreadable.
    if (!m_saving->persistenceWritable)
        return;
    // Only what an edit changed is compared and written: the days it recorded, and the rest of
    // the log only after a change of it was announced.
    std::optional<WorklogSnapshot> settings;
    if (!m_saving->lastSavedSnapshot || m_saving->settingsUnsaved)
        settings = settingsSnapshot();
    const bool settingsChanged =
        settings && (!m_saving->lastSavedSnapshot || *settings != *m_saving->lastSavedSnapshot);
    if (!settingsChanged)
        m_saving->settingsUnsaved = false;
    if (!settingsChanged && m_days.matchSaved()) {
        m_banners->setPersistenceErrorMessage(std::nullopt);
        return;
    }
    if (!storeFirst)
        saveDailyBackup();
    // The state before this save, for the day's backup after it, while it can still be made up.
    const bool savedBefore = m_saving->lastSavedSnapshot.has_value();
    std::optional<WorklogSnapshot> before;
    if (storeFirst && dailyBackupDue())
        before = savedSnapshot();
    try {
        if (m_saving->lastSavedSnapshot)
            m_saving->persistence->saveChanges({settingsChanged ? *settings : *m_saving->lastSavedSnapshot,
                                                settingsChanged, m_days.held(), m_days.changedDays(),
                                                m_days.blockCount()});
        else
            m_saving->persistence->save(snapshot());
    } catch (const std::exception& error) {
        // Session-only: the last saved snapshot stays, so the next successful save writes all since.
        assign(m_saving->persistenceWritable, false, Property::persistenceWritable);
        assign(m_actionFeedback, std::nullopt, Property::actionFeedback);
        m_banners->showPersistenceError(persistenceFailureMessage(error), true);
        return;
    }
    // The days written are the store's own.
    if (settingsChanged)
        m_saving->lastSavedSnapshot = std::move(*settings);
    m_saving->settingsUnsaved = false;
    m_days.markSaved();
    notify(Property::lastSavedSnapshot);
    m_banners->setPersistenceErrorMessage(std::nullopt);
    if (storeFirst && before)
        saveDailyBackup(*before, false);
    else if (storeFirst && savedBefore && m_saving->backup)
        m_banners->setBackupWarning(std::nullopt);
    if (const std::optional<ReplacedStoreFile> replaced = m_saving->persistence->takeReplacedStoreFile()) {
        std::vector<LocalizedMessage> message{
            l10nMessage(u"Die Datei des Arbeitsjournals wurde entfernt oder verschoben. Es steht jetzt "
                        u"vollständig in einer neuen Datei an ihrer Stelle: %@.",
                        {QDir::toNativeSeparators(replaced->path)})};
        if (!replaced->previousAt.isEmpty())
            message.push_back(l10nMessage(u"Die bisherige Datei liegt jetzt in %@.",
                                          {QDir::toNativeSeparators(replaced->previousAt)}));
        m_banners->setStatusMessage(std::move(message));
    }
    noteSetAside();
}

bool WorklogStorePrivate::dailyBackupDue() const
{
    return m_saving->lastSavedSnapshot && m_saving->backup && !m_saving->backup->hasDaily(currentDate());
}

void WorklogStorePrivate::saveDailyBackup()
{
    // Once the day's file exists, the whole log need not be made up and copied into a document again.
    if (dailyBackupDue())
        saveDailyBackup(*savedSnapshot());
    else if (m_saving->lastSavedSnapshot && m_saving->backup)
        m_banners->setBackupWarning(std::nullopt);
}

void WorklogStorePrivate::saveDailyBackup(const WorklogSnapshot& saved, bool storeHoldsSaved)
{
    // The state before this save becomes the day's backup; the service writes it only once a day.
    if (!m_saving->backup)
        return;
    const Date now = currentDate();
    try {
        if (!m_saving->backup->hasDaily(now)) {
            // Room left for the store's own save.
            const qint64 storeSize = m_saving->persistence ? m_saving->persistence->sizeOnDisk().value_or(0) : 0;
            const qint64 spaceToLeave = spaceForStoreSave(storeSize);
            // Only a store that still holds `saved` can stand in for its backup.
            const std::optional<StoreCopy> copy = storeHoldsSaved ? storeCopy() : std::nullopt;
            if (m_saving->backup->saveDaily(backupDocument(saved), now, spaceToLeave, copy ? &*copy : nullptr) ==
                WorklogBackup::Kept::storeCopy)
                noteStoreCopyKept();
        }
        m_banners->setBackupWarning(std::nullopt);
    } catch (const std::exception& error) {
        m_banners->setBackupWarning(l10n(u"Die automatische Sicherung ist nicht verfügbar: ") + describe(error));
    }
}

std::optional<StoreCopy> WorklogStorePrivate::storeCopy() const
{
    return m_saving->persistence ? m_saving->persistence->storeCopy() : std::nullopt;
}

const std::optional<QString>& WorklogStorePrivate::storeCopyNotice() const
{
    return m_saving->storeCopyNotice;
}

void WorklogStorePrivate::dismissStoreCopyNotice()
{
    assign(m_saving->storeCopyNotice, std::nullopt, Property::storeCopyNotice);
}

void WorklogStorePrivate::noteStoreCopyKept()
{
    // Said when the backups first become copies: the folder, which outlives the session, holds
    // no copy but the one just written. What quitting keeps there is no backup of this kind.
    int copies = 0;
    try {
        for (const QString& path : m_saving->backup->available()) {
            if (BackupService::isStoreCopy(path) &&
                !QFileInfo(path).fileName().startsWith(BackupService::exitBackupPrefix))
                ++copies;
        }
    } catch (const std::exception&) {
        return;
    }
    if (copies != 1)
        return;
    // A banner of its own, so that no status message said after it hides it.
    assign(m_saving->storeCopyNotice,
           l10n(u"Das Arbeitsjournal ist für eine Sicherungsdatei zu groß geworden (höchstens 32 MiB). "
                u"Sicherungen werden deshalb als Kopien der Datenbank im Sicherungsordner abgelegt; sie "
                u"lassen sich unter Daten & Sicherung wie gewohnt wiederherstellen."),
           Property::storeCopyNotice);
}

QString WorklogStorePrivate::persistenceFailureMessage(const std::exception& error) const
{
    return l10n(u"Daten können derzeit nicht gespeichert werden. Änderungen bleiben nur für diese Sitzung erhalten. %@",
                {describe(error)});
}

BackupDocument WorklogStorePrivate::backupDocument(WorklogSnapshot snapshot) const
{
    std::optional<QString> calendarIdentifier;
    if (m_calendarService)
        calendarIdentifier = m_calendarService->selectedCalendarIdentifier();
    return BackupDocument::make(std::move(snapshot), std::move(calendarIdentifier), currentDate());
}

void WorklogStorePrivate::retryPersistence()
{
    if (m_saving->initialLoadFailed) {
        // Anything entered since the failed load would be lost by reloading, and saving it would
        // overwrite the stored log that could not be read: refuse both.
        if (!m_saving->failedLoadBaseline || snapshot() != *m_saving->failedLoadBaseline) {
            m_banners->setPersistenceErrorMessage(
                l10n(u"Die ursprünglichen Daten sind noch nicht geladen. Sichere zuerst die neuen Sitzungseinträge "
                     u"über Daten & Sicherung und öffne die App danach erneut. Der Altbestand wird nicht "
                     u"überschrieben."));
            return;
        }
        std::optional<WorklogSnapshot> stored;
        try {
            stored = m_saving->persistence->load();
        } catch (const std::exception& error) {
            m_banners->showPersistenceError(persistenceFailureMessage(error), retryCanHelp(error));
            return;
        }
        if (stored) {
            WorklogSnapshot local;
            try {
                local = stored->localizedDays(m_calendar);
            } catch (const std::exception& error) {
                m_banners->setPersistenceErrorMessage(persistenceFailureMessage(error));
                return;
            }
            // Checked before anything is taken over, so that a refused reload leaves the seeded
            // content equal to the baseline and a later retry still works.
            if (local.companionJournal && !local.companionJournal->isValid()) {
                m_banners->setPersistenceErrorMessage(persistenceFailureMessage(BackupError::invalid()));
                return;
            }
            adoptWorklog(local);
            rememberSaved(std::move(*stored));
            // The save below finds nothing new to write, so the reload's rows set aside are named here.
            noteSetAside();
            assign(m_saving->loadedExistingData, true, Property::loadedExistingData);
            assign(m_liveCalendarDates, allDayKeys(), Property::liveCalendarDates);
        }
        assign(m_saving->initialLoadFailed, false, Property::initialLoadFailed);
        assign(m_saving->failedLoadBaseline, std::nullopt, Property::failedLoadBaseline);
        m_banners->setPersistenceErrorMessage(std::nullopt);
    }
    assign(m_saving->persistenceWritable, true, Property::persistenceWritable);
    // The save failed before: the store's own write goes first, so that the day's backup cannot
    // take the room it needs again.
    if (!m_saving->persistenceEnabled || m_demo->isDemoMode())
        return;
    cancelSaveTask();
    persistNow(true);
}

void WorklogStorePrivate::windowWillClose()
{
    assign(m_actionFeedback, std::nullopt, Property::actionFeedback);
    setStatisticsEntryOrigin(std::nullopt);
    assignAlways(m_statisticsEntryOffsets, std::nullopt, Property::statisticsEntryOffsets);
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    setWeekReviewSession(std::nullopt);
    clearTransientState();
    flushPersistence();
}

// --- The facet

WorklogSnapshot WorklogStoreSaving::snapshot() const
{
    return d.snapshot();
}

void WorklogStoreSaving::flushPersistence()
{
    d.flushPersistence();
}

void WorklogStoreSaving::schedulePersistence()
{
    d.schedulePersistence();
}

void WorklogStoreSaving::retryPersistence()
{
    d.retryPersistence();
}

void WorklogStoreSaving::windowWillClose()
{
    d.windowWillClose();
}

bool WorklogStoreSaving::refreshTimeZone(const Calendar& calendar)
{
    return d.refreshTimeZone(calendar);
}

WorklogStoreSaving storeSaving(WorklogStore& store)
{
    return WorklogStoreSaving(storeData(store));
}

const WorklogStoreSaving storeSaving(const WorklogStore& store)
{
    return WorklogStoreSaving(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
