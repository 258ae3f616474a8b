#pragma once

#include <QString>

#include <memory>

struct sqlite3;

namespace kavel {

class WorklogPersistence;
struct WorklogSnapshot;

// Which database file holds the work log, the carrying-over of the legacy store, and the
// restore into a new store file.
namespace DatabaseMigration {

inline const QString pointerFileName = QStringLiteral("KavelWorklog-Datenpfad.txt");
inline const QString restoredPrefix = QStringLiteral("Wiederhergestellt-");
inline const QString currentStoreName = QStringLiteral("KavelWorklog-06.store");
inline const QString legacyStoreName = QStringLiteral("KavelWorklog.store");
inline const QString migrationFolderName = QStringLiteral("KavelWorklog-Migration");

// The store file to open: the restored store the pointer file names, else the current store,
// else the legacy store migrated on the spot, else a current store yet to be created.
// Throws BackupError::invalid for an unacceptable pointer, BackupError::database for a failed
// legacy copy and FileSystemError for the folder or file operations.
QString prepare(const QString& directory);

// Copies a database with SQLite's online backup: one step over all pages.
void copyDatabase(const QString& from, const QString& to);
// The same from a connection already open, into a new file at `to` (made its owner's alone).
void copyDatabase(sqlite3* source, const QString& to);

// Writes the snapshot into a new restored store, reads it back and compares; only then points
// the pointer file at it. Returns the persistence of the new store.
std::unique_ptr<WorklogPersistence> recover(const WorklogSnapshot& snapshot, const QString& directory);

} // namespace DatabaseMigration
} // namespace kavel
