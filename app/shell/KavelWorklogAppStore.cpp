// The start-up's persistence and main store.
#include "shell/KavelWorklogApp.h"

#include "calendar/system/SystemCalendarStore.h"
#include "foundation/l10n/Defaults.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseMigration.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/WorklogPersistence.h"
#include "shell/KeepChangesDialog.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreStorage.h"

#include <QDir>

namespace kavel {

namespace {
std::shared_ptr<WorklogPersistence> openDatabase(const QString& directory)
{
    try {
        return std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, std::nullopt,
                                                            directory);
    } catch (const std::exception& error) {
        return std::make_shared<UnavailableWorklogPersistence>(describe(error), retryCanHelp(error));
    }
}
} // namespace

WorklogStoreEnvironment KavelWorklogApp::storeEnvironment() const
{
    WorklogStoreEnvironment environment = m_options.storeEnvironment;
    if (!environment.standardDefaults)
        environment.standardDefaults = &defaults();
    // Every store made below asks with it, the demo stores too.
    if (!environment.askKeepChanges)
        environment.askKeepChanges = widgetKeepChangesPrompt();
    // The user's calendar files and the desktop's calendar server.
    if (!environment.makeSystemEventStore)
        environment.makeSystemEventStore = [] { return std::make_shared<SystemCalendarStore>(); };
    return environment;
}

void KavelWorklogApp::startStore(const WorklogStoreEnvironment& environment)
{
    // The database and the backup folder.
    const QString directory = m_options.dataDirectory;
    std::shared_ptr<WorklogPersistence> persistence = openDatabase(directory);
    // Backups are read in full, to judge which to keep, off the window's thread.
    auto backup = std::make_shared<BackupService>(QDir(directory).filePath(QStringLiteral("KavelWorklog-Sicherungen")),
                                                  BackupService::FreeSpaceProbe{}, BackupService::checkOnThreadPool());

    // The main store; it loads during construction.
    m_store = std::make_shared<WorklogStore>(now(), Calendar(), nullptr, persistence, WorklogInitialContent::empty,
                                             false, true, backup, &defaults(), environment);
    WorklogStore& store = *m_store;

    // A restore after a failed load goes to a fresh store file.
    storeStorage(store).setRecovery(
        [directory](const WorklogSnapshot& snapshot) -> std::shared_ptr<WorklogPersistence> {
            return DatabaseMigration::recover(snapshot, directory);
        });
}

} // namespace kavel
