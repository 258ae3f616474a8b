/*
 * Decides whether the application may quit and sees that no store loses changes on the way. An
 * ordinary quit settles drafts, saves, asks about whatever could not be saved and then waits for
 * inference to let go, polling on a timer if it must. Any refusal before the shutdown of inference
 * cancels the quit and leaves the application running. For an exit without questions there are
 * keepUnsavedForExit, which writes backups, and flushForExit, which saves without waiting.
 */
#include "shell/WorklogAppDelegate.h"

#include "calendar/model/CalendarService.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/FileSync.h"
#include "shell/WindowRegistry.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreStorage.h"
#include "ui/appearance/TimerScheduler.h"
#include "foundation/core/OwnFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kavel {

// An empty scheduler or clock falls back to the Qt timer and the system time. The registry is held
// by reference and must outlive this object.
WorklogAppDelegate::WorklogAppDelegate(WindowRegistry& registry, QuitGuardPresenter presenter, QuitInferenceGate gate,
                                       DelayedCallScheduler schedule, std::function<Date()> now, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_presenter(std::move(presenter))
    , m_gate(std::move(gate))
    , m_schedule(schedule ? std::move(schedule) : DelayedCallScheduler(scheduleOnQtTimer))
    , m_now(now ? std::move(now) : std::function<Date()>(systemNow))
{
}

WorklogAppDelegate::~WorklogAppDelegate() = default;

void WorklogAppDelegate::applicationShouldHandleReopen()
{
    m_registry.openMain();
}

bool WorklogAppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    // With no tray callback set, closing the last window ends the application.
    return !(trayIconVisible && trayIconVisible());
}

TerminateReply WorklogAppDelegate::applicationShouldTerminate()
{
    // A further quit request during the wait gets the same answer, without new questions or a
    // second poll.
    if (m_waitingForInference)
        return TerminateReply::later;
    const std::shared_ptr<WorklogStore> background = m_registry.backgroundStore().lock();
    // During the practice a quit only asks the introduction to leave, and the main window comes
    // forward to show it.
    if (background && storeIntroduction(*background).introduction() &&
        storeIntroduction(*background).introduction()->isPresented() &&
        storeIntroduction(*background).introduction()->practice()) {
        storeIntroduction(*background).introduction()->setExitRequested(true);
        m_registry.openMain();
        return TerminateReply::cancel;
    }
    // Drafts are settled before anything is flushed, since the user may still cancel here.
    if (!m_registry.resolveWeekEditors())
        return TerminateReply::cancel;
    m_registry.flushAll();

    const std::vector<std::shared_ptr<WorklogStore>> stores = m_registry.persistentStores();
    // While this is set, WindowSession and WindowRegistry::undo hold back their keys and undo, so
    // the log does not change that way beneath the questions.
    for (const auto& store : stores)
        storeDataOperations(*store).setDataOperationActive(true);
    // Each return below this point has to call it, or the stores would stay blocked in a running
    // application.
    const auto release = [&stores] {
        for (const auto& store : stores)
            storeDataOperations(*store).setDataOperationActive(false);
    };
    for (const auto& store : stores) {
        if (!settleUnsaved(*store)) {
            release();
            return TerminateReply::cancel;
        }
    }
    // Only once every store is settled: a cancelled quit must leave inference working.
    if (m_gate.shutDown)
        m_gate.shutDown();
    if (!m_gate.held || !m_gate.held()) {
        finishAndFlush();
        release();
        return TerminateReply::now;
    }
    m_waitingForInference = true;
    m_poll = m_schedule(inferencePoll, [this] { pollInference(); });
    // The stores are usable again during the wait. Edits made in that time are saved by
    // finishAndFlush before the reply.
    release();
    return TerminateReply::later;
}

bool WorklogAppDelegate::hasUnsavedSessionChanges(const WorklogStore& store)
{
    // After a failed load nothing was ever saved: the seeded log is what nothing entered looks like.
    if (!storeStorage(store).persistenceEnabled() || !storeBanners(store).persistenceErrorMessage())
        return false;
    // The last saved state is compared first, then the state after a failed load. If neither
    // exists the changes count as unsaved, so the user is asked once too often rather than too
    // rarely.
    std::optional<WorklogSnapshot> baseline = storeStorage(store).lastSavedSnapshot();
    if (!baseline)
        baseline = storeStorage(store).failedLoadBaseline();
    return !(baseline && *baseline == storeSaving(store).snapshot());
}

bool WorklogAppDelegate::settleUnsaved(WorklogStore& store)
{
    // Goes round only after a retry. If the retry saved everything, the check at the top ends the
    // loop; if not, the user is asked again.
    for (;;) {
        if (!hasUnsavedSessionChanges(store))
            return true;
        // Without a presenter the quit is cancelled, so nothing is dropped unasked.
        const UnsavedExitChoice choice =
            m_presenter.askUnsavedChanges ? m_presenter.askUnsavedChanges() : UnsavedExitChoice::returnToApp;
        switch (choice) {
        case UnsavedExitChoice::returnToApp:
            return false;
        case UnsavedExitChoice::retrySave:
            storeSaving(store).retryPersistence();
            continue;
        case UnsavedExitChoice::exportBackup:
            try {
                // False when no file was chosen, which cancels the quit just as a failed export
                // does.
                return exportSessionBackup(store);
            } catch (const BackupError& error) {
                if (m_presenter.showError)
                    m_presenter.showError(error.description());
                return false;
            } catch (const std::exception& error) {
                if (m_presenter.showError)
                    m_presenter.showError(QString::fromUtf8(error.what()));
                return false;
            }
        case UnsavedExitChoice::discard:
            return true;
        }
    }
}

namespace {
// Throws FileSystemError; a write that stops short is an error, not a shorter file. A backup the
// user saves has the ordinary rights; one the program keeps by itself (FileSync::writeNewFile) is
// its user's alone.
void writeBackupFile(const QString& path, const QByteArray& data)
{
    // Writes beside the target and replaces it on commit, so a failure before that leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileSystemError(file.errorString());
    FileSync::writeAll(file, data);
    if (!file.commit())
        throw FileSystemError(file.errorString());
}

} // namespace

QByteArray WorklogAppDelegate::sessionBackup(const WorklogStore& store) const
{
    const std::optional<QString> calendar =
        storeCalendarIntegration(store).calendarService()
            ? storeCalendarIntegration(store).calendarService()->selectedCalendarIdentifier()
            : std::nullopt;
    return BackupService::encode(BackupDocument::make(storeSaving(store).snapshot(), calendar, m_now()));
}

bool WorklogAppDelegate::exportSessionBackup(WorklogStore& store)
{
    // Encoded before the file is chosen, so a log that cannot be encoded fails before the user
    // picks a place.
    const QByteArray data = sessionBackup(store);
    const std::optional<QString> path =
        m_presenter.chooseBackupFile ? m_presenter.chooseBackupFile(sessionBackupName) : std::nullopt;
    if (!path)
        return false;
    writeBackupFile(*path, data);
    return true;
}

// Asks nothing: each store that still cannot save is written to the first folder that accepts it.
// A store that fails everywhere is skipped, so the returned paths may be fewer than the unsaved
// stores.
QStringList WorklogAppDelegate::keepUnsavedForExit(const QStringList& folders)
{
    QStringList written;
    for (const auto& store : m_registry.persistentStores()) {
        if (!hasUnsavedSessionChanges(*store))
            continue;
        // The storage may be back (space freed, the drive mounted again).
        storeSaving(*store).retryPersistence();
        if (!hasUnsavedSessionChanges(*store))
            continue;
        QByteArray data;
        // A log too large for a backup file is kept as a store file of its own, made in memory
        // and copied whole into the file.
        std::unique_ptr<DatabaseWorklogPersistence> tooLarge;
        try {
            data = sessionBackup(*store);
        } catch (const BackupError& error) {
            // Only a log that is too large gets the second way; after another encoding error the
            // store is passed over and the next one tried.
            if (error.kase() != BackupError::Case::tooLarge)
                continue;
            try {
                tooLarge = std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), true);
                tooLarge->save(storeSaving(*store).snapshot());
            } catch (const std::exception&) {
                continue;
            }
        } catch (const std::exception&) {
            continue;
        }
        // Named for the moment, so that a later one never replaces it.
        const QString stem = BackupService::exitBackupPrefix +
                             m_now().toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        for (const QString& folder : folders) {
            try {
                // A true result rules this folder out and the next one is tried, as after an
                // exception below.
                if (makeOwnFolders(folder))
                    continue;
                // Another backup of the same second (a second store, a second process quitting)
                // keeps its own file: the name takes a number after the moment.
                written.append(
                    tooLarge ? FileSync::makeNewFile(folder, stem, u'.' + BackupService::storeCopyExtension,
                                                     [&](QFileDevice& part) { tooLarge->storeCopy()->write(part.fileName()); })
                             : FileSync::writeNewFile(folder, stem, QStringLiteral(".kavelworklog"), data));
                // One copy per store is enough; the remaining folders are only fallbacks.
                break;
            } catch (const std::exception&) {
            }
        }
    }
    return written;
}

void WorklogAppDelegate::pollInference()
{
    if (m_gate.held && m_gate.held()) {
        // Each call plans just one more, so the polling ends by itself as soon as the gate is no
        // longer held.
        m_poll = m_schedule(inferencePoll, [this] { pollInference(); });
        return;
    }
    // Saved before the reply, because the process may end with it.
    finishAndFlush();
    if (replyTerminate)
        replyTerminate();
}

void WorklogAppDelegate::finishAndFlush()
{
    // Runs before the saves, so that anything it changes in a store is still written.
    if (finish)
        finish();
    // An edit made while the guard waited plans a debounced save that would die with the process.
    for (const auto& store : m_registry.persistentStores())
        storeSaving(*store).flushPersistence();
}

// Unlike applicationShouldTerminate it neither asks nor waits: inference is told to shut down, and
// the stores are saved even if the gate is still held.
void WorklogAppDelegate::flushForExit()
{
    m_registry.flushAll();
    if (m_gate.shutDown)
        m_gate.shutDown();
    finishAndFlush();
}

} // namespace kavel
