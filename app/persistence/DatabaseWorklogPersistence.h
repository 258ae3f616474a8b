#pragma once

#include "persistence/WorklogPersistence.h"

#include <QString>

#include <memory>
#include <optional>

namespace kavel {

namespace ProcessFiles {
class HeldFile;
}

// The work log in an SQLite store file: blocks, templates, core hours and suppressions in tables
// of their own, every further setting as one JSON record. A save synchronises the tables with
// the snapshot in one transaction and commits, or rolls back and rethrows.
//
// After the open file went from its path and no new one could take its place, no database is
// open: load, loadStaged and checkpoint throw StoreFileError, a save tries again, and sizeOnDisk
// reads whatever the path names. The file that went stays open meanwhile, so that it is known
// when it comes back to the path (its folder put back, a disk that returns): the save then goes
// on in it.
class DatabaseWorklogPersistence final : public WorklogPersistence {
public:
    static inline const QString schemaVersion = QStringLiteral("1.0.0");

    // In memory, at `databasePath`, or for the configuration "KavelWorklog" at the file that
    // DatabaseMigration::prepare chooses in `applicationSupport`; any other name gives
    // "<name>-06.store" there. Throws what choosing or opening the file throws.
    DatabaseWorklogPersistence(const QString& configurationName, bool isStoredInMemoryOnly,
                               std::optional<QString> databasePath = std::nullopt,
                               std::optional<QString> applicationSupport = std::nullopt);
    ~DatabaseWorklogPersistence() override;

    std::optional<WorklogSnapshot> load() override;
    void save(const WorklogSnapshot& snapshot) override;
    // Compares and writes only the block rows of the changed days, and the settings only when they
    // changed; where the stored rows contradict the claim, it compares every row, as save() does.
    void saveChanges(const WorklogChanges& changes) override;
    void restore(const WorklogSnapshot& snapshot) override;
    // The later days come through a read-only connection of their own; a database in memory
    // reads everything at once. With the first days given, the rows about them are found by the
    // day index, and only those are asked about and read before the rest.
    std::optional<StagedSnapshot> loadStaged(const LaterDays& later,
                                             std::optional<FirstDays> first = std::nullopt) override;

    const QString& databasePath() const;
    // The store file's size; its pages are what a save writes into the write-ahead log.
    std::optional<qint64> sizeOnDisk() const override;
    std::optional<ReplacedStoreFile> takeReplacedStoreFile() override;
    // Block rows, calendar suppressions and day overrides whose day lies outside what the calendars
    // place are left out of every load and kept in the file untouched by every save. Once a new
    // file took the path, those the previous one holds, where it lies now.
    std::optional<SetAsideEntries> setAsideEntries() const override;

    // Every page of the store file with what its write-ahead log holds, through SQLite's online
    // backup; the copy is an ordinary database file (no write-ahead log of its own). None while no
    // database is open.
    std::optional<StoreCopy> storeCopy() override;
    // Reads a copy that storeCopy() wrote, as it lies: read only, without a lock, a journal or a
    // write, so a copy in the backup folder stays as it is. Throws StoreFileError for a file that
    // is no database and BackupError::invalid for a database of another schema.
    static WorklogSnapshot readStoreCopy(const QString& path);
    // Whether the file at `path` is a database of this program's schema, read as readStoreCopy
    // reads; only its header is looked at, none of its rows.
    static bool holdsStoreSchema(const QString& path);

    // Copies every committed save out of the write-ahead log into the store file itself and
    // flushes it, so that the file alone holds the work log. Throws BackupError::database when
    // the log could not be copied completely, and what SQLite throws.
    void checkpoint();

private:
    struct Context;
    // With `changes`, `snapshot` is their settings and its days are not read.
    void write(const WorklogSnapshot& snapshot, const WorklogChanges* changes);
    void synchronize(const WorklogSnapshot& snapshot, const WorklogChanges* changes);
    std::optional<StagedSnapshot> readStaged(Context& c, const LaterDays& later, std::optional<FirstDays> first);
    // The open file no longer lies at the path, or none is open: the file that went, back at the
    // path, or else a new store there takes the whole snapshot.
    void replaceStoreFile(const WorklogSnapshot& snapshot);
    // Opens the file at the path when it is the one that went; false when it is not.
    bool takeBackLeftFile();
    // Writes the whole snapshot into a new store file that takes the free path in one step; with
    // `holdLeft`, answers the file that went, held open once its connection closed.
    std::unique_ptr<ProcessFiles::HeldFile> writeReplacement(const WorklogSnapshot& snapshot, bool holdLeft);
    // The open database; throws StoreFileError while there is none.
    Context& context();

    QString m_path;
    // A restore's save is under way: its snapshot's set-aside settings go into the file.
    bool m_restoring = false;
    std::optional<ReplacedStoreFile> m_replaced;
    // Where the file last open lies now, once it went from the path; said while no new file is made.
    QString m_keptAt;
    // What the file that a new one replaced holds set aside, and where it lies; that file, held
    // open to tell where it lies later.
    std::optional<SetAsideEntries> m_setAsideInPrevious;
    std::unique_ptr<ProcessFiles::HeldFile> m_previousFile;
    // None while a file to replace a removed one could not be made.
    std::unique_ptr<Context> d;
    // The file that went from the path, open until it comes back or a new file takes its place.
    std::unique_ptr<Context> m_left;
};

} // namespace kavel
