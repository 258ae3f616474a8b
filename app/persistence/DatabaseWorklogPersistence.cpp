#include "persistence/DatabaseWorklogPersistence.h"

#include "persistence/ApplicationPaths.h"
#include "persistence/DatabaseMigration.h"
#include "persistence/DatabaseWorklogContext.h"
#include "persistence/LeftoverFiles.h"
#include "persistence/PrivateFiles.h"
#include "persistence/ProcessFiles.h"
#include "foundation/l10n/AppLocalization.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <SQLiteCpp/Statement.h>

namespace kavel {

using DatabaseStore::reading;

DatabaseWorklogPersistence::DatabaseWorklogPersistence(const QString& configurationName, bool isStoredInMemoryOnly,
                                                       std::optional<QString> databasePath,
                                                       std::optional<QString> applicationSupport)
{
    QString path;
    if (!isStoredInMemoryOnly) {
        const QString support = applicationSupport.value_or(ApplicationPaths::applicationSupportDirectory());
        if (databasePath)
            path = *databasePath;
        else if (configurationName == QStringLiteral("KavelWorklog"))
            path = DatabaseMigration::prepare(support);
        else {
            (void)PrivateFiles::makeFolder(support);
            path = QDir(support).filePath(configurationName + QStringLiteral("-06.store"));
        }
        // A replacement of the store file that a kill stopped left a partial copy of the log.
        LeftoverFiles::sweepStoreBuilds(path);
        // Its write-ahead log and index take the store file's rights.
        (void)PrivateFiles::createFile(path);
    }
    m_path = path;
    reading(path, [&] {
        if (!path.isEmpty())
            DatabaseStore::checkExistingFile(path);
        d = std::make_unique<Context>(path);
        d->open();
    });
}

DatabaseWorklogPersistence::~DatabaseWorklogPersistence() = default;

DatabaseWorklogPersistence::Context& DatabaseWorklogPersistence::context()
{
    if (!d)
        throw StoreFileError(StoreFileError::Case::movedAway, m_path, {}, m_keptAt);
    return *d;
}

const QString& DatabaseWorklogPersistence::databasePath() const
{
    return m_path;
}

std::optional<ReplacedStoreFile> DatabaseWorklogPersistence::takeReplacedStoreFile()
{
    return std::exchange(m_replaced, std::nullopt);
}

std::optional<SetAsideEntries> DatabaseWorklogPersistence::setAsideEntries() const
{
    if (std::optional<SetAsideEntries> aside = d ? d->setAsideEntries(m_path, false) : std::nullopt)
        return aside;
    std::optional<SetAsideEntries> previous = m_setAsideInPrevious;
    if (previous && m_previousFile && m_previousFile->holds()) {
        // Where it lies now: it may have moved on since it was replaced. A file with no name left
        // took its rows along.
        previous->file = m_previousFile->path();
        if (previous->file.isEmpty())
            return std::nullopt;
    }
    return previous;
}

std::optional<SetAsideEntries> DatabaseWorklogPersistence::Context::setAsideEntries(const QString& file,
                                                                                    bool previousFile) const
{
    // The day records are the suppression rows and the day overrides; the settings the rest.
    const std::int64_t overrides = setAsideSettings ? std::int64_t(setAsideSettings->dayWorkOverrides.size()) : 0;
    const std::int64_t settings = setAsideSettings ? setAsideSettings->settingsCount() : 0;
    const std::int64_t dayRecords = setAsideSuppressions + overrides;
    if (setAsideRows == 0 && dayRecords == 0 && settings == 0)
        return std::nullopt;
    return SetAsideEntries{setAsideRows, dayRecords, file, previousFile, settings};
}

std::optional<qint64> DatabaseWorklogPersistence::sizeOnDisk() const
{
    // From the path, with a database open or not: what stands there is what a save would grow.
    if (m_path.isEmpty())
        return std::nullopt;
    return QFileInfo(m_path).size();
}

void DatabaseWorklogPersistence::checkpoint()
{
    if (m_path.isEmpty())
        return;
    // TRUNCATE waits for the whole log to be copied and synced, then empties it; its first
    // column says whether it had to give up on a reader or writer.
    SQLite::Statement q(context().db, "PRAGMA wal_checkpoint(TRUNCATE)");
    if (!q.executeStep() || q.getColumn(0).getInt() != 0)
        throw BackupError::database(l10n(u"Die Datenbank wird gerade verwendet. Bitte erneut versuchen."));
}

std::optional<WorklogSnapshot> DatabaseWorklogPersistence::load()
{
    Context& c = context();
    return reading(m_path, [&]() -> std::optional<WorklogSnapshot> {
        DatabaseStore::BlockRead blocks = c.readBlocks(true);
        WorklogSnapshot s;
        if (!c.readSettings(s, !blocks.rows.isEmpty()))
            return std::nullopt;
        s.days = std::move(blocks.days);
        c.blockRows = std::move(blocks.rows);
        c.laterRows.reset();
        c.rowsCached = true;
        return s;
    });
}

std::optional<StagedSnapshot> DatabaseWorklogPersistence::loadStaged(const LaterDays& later,
                                                                    std::optional<FirstDays> first)
{
    // An in-memory database has no second connection to read the rest on.
    if (m_path.isEmpty())
        return WorklogPersistence::loadStaged(later, first);
    Context& c = context();
    return reading(m_path, [&] { return readStaged(c, later, first); });
}

void DatabaseWorklogPersistence::save(const WorklogSnapshot& snapshot)
{
    write(snapshot, nullptr);
}

void DatabaseWorklogPersistence::restore(const WorklogSnapshot& snapshot)
{
    const QScopedValueRollback restoring(m_restoring, true);
    write(snapshot, nullptr);
}

void DatabaseWorklogPersistence::saveChanges(const WorklogSnapshot& snapshot, const std::set<Date>& changedDays)
{
    write(snapshot, &changedDays);
}

} // namespace kavel
