#pragma once

// What the SQLite store's sources share: the open database with its cached rows, and the helpers
// that more than one of them needs. Only the persistence's own sources include it.

#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/BackupError.h"
#include "persistence/SetAsideSettings.h"
#include "persistence/StoredModels.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QUuid>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kavel {

namespace DatabaseStore {

inline std::string utf8(const QString& s)
{
    return s.toStdString();
}

// What SQLite says of a file it cannot read as a database, as the refusal the user is shown.
template <typename Read>
auto reading(const QString& path, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const SQLite::Exception& e) {
        const QString detail = QString::fromUtf8(e.what());
        switch (e.getErrorCode() & 0xff) {
        case SQLITE_NOTADB:
            throw StoreFileError(StoreFileError::Case::notADatabase, path, detail);
        case SQLITE_CORRUPT:
            throw StoreFileError(StoreFileError::Case::damaged, path, detail);
        default:
            throw;
        }
    }
}

// Whether a stored day column places its row on the calendar: a number (not a text or a blob a
// hand edit put there) within the days the calendars place. A row of any other day is set aside:
// left out of the log and kept in the file as it is. The one rule of every read and write by day.
bool placeableDay(int storageClass, double seconds);
inline bool placeableDay(sqlite3_stmt* q, int column)
{
    return placeableDay(sqlite3_column_type(q, column), sqlite3_column_double(q, column));
}
inline bool placeableDay(const SQLite::Column& column)
{
    return placeableDay(column.getType(), column.getDouble());
}

// The block row that holds `id` on a day no calendar places, read as every read of block rows reads
// one; none when no row holds the id or its day places it.
std::optional<StoredTimeBlock> setAsideBlockRow(SQLite::Database& db, const QUuid& id);

// Refuses a file that holds data and is neither this program's store nor an empty database,
// without writing to it or to its side files.
void checkExistingFile(const QString& path);
// The URI that opens the file at `path` read only and as unchanging: no lock is taken, and no
// journal or write-ahead index is read or made.
std::string immutableUri(const QString& path);
// Whether the database records this program's schema version.
bool holdsOwnSchema(SQLite::Database& db);

// The rows' days as load() gives them: each day's blocks by start and end, rowid order within.
WorklogDays daysOf(const std::vector<StoredTimeBlock>& rows);
// Each day's blocks put in that order, stable: by start, then end.
void sortDays(WorklogDays& days);

// The block rows read in one pass: the days they make (as daysOf() makes them) and what a save
// needs to know of each row, with the count of the rows set aside.
struct BlockRead {
    WorklogDays days;
    QHash<QUuid, CommittedBlock> rows;
    std::int64_t setAside = 0;
};
// Takes the rows: their texts live on in the blocks read from them, not here.
QHash<QUuid, CommittedBlock> rowsById(std::vector<StoredTimeBlock>&& rows);

} // namespace DatabaseStore

// The rows a staged load left for later, handed over by the thread that read them.
struct LaterRows {
    std::atomic<bool> complete = false;
    QHash<QUuid, CommittedBlock> rows;
};

// The model context: the open database and what it knows of the rows it has fetched, keyed by id.
// The cached rows always mirror the last committed state, so that a save writes only rows that
// changed.
struct DatabaseWorklogPersistence::Context {
    QString path;
    SQLite::Database db;
    bool rowsCached = false;
    QHash<QUuid, CommittedBlock> blockRows;
    // After a staged load: the rows of the days left for later, which join blockRows once read.
    std::shared_ptr<LaterRows> laterRows;
    QHash<QUuid, StoredQuickTemplate> templateRows;
    // Block rows of days that cannot be placed, as the last read found them: never read, and written
    // only by a save that places the same entry again.
    std::int64_t setAsideRows = 0;
    // Of those, the rows the save in progress placed again; they count as placed once it commits.
    std::int64_t setAsideTaken = 0;
    // Calendar suppression rows of such days, as the last load or save found them: left out of the
    // log, and kept as they are where a save rewrites their table.
    std::int64_t setAsideSuppressions = 0;
    // The settings that name such a day (the day overrides among them) as the stored settings
    // hold them; unknown until the settings are read (a save by a persistence that never loaded
    // reads them then).
    std::optional<SetAsideSettings> setAsideSettings;
    // The file opened, by device and inode, to tell whether the path still names it; and when it
    // came to be (nanoseconds since the epoch), where the file system keeps that.
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<std::int64_t> born;

    // Without SQLite's lock on every call: only the thread that owns the persistence uses this
    // connection, and a staged load's later rows come through a connection of their own.
    // `create` false: only a file that exists at the path is opened. Opening reads and writes
    // nothing; open() does.
    explicit Context(const QString& p, bool create = true)
        : path(p), db(p.isEmpty() ? std::string(":memory:") : QFile::encodeName(p).toStdString(),
                      SQLite::OPEN_READWRITE | (create ? SQLite::OPEN_CREATE : 0) | SQLite::OPEN_NOMUTEX)
    {
    }
    // A store file read through `uri` (such as immutableUri's) and never written.
    Context(const QString& p, const std::string& uri)
        : path(p), db(uri, SQLite::OPEN_READONLY | SQLite::OPEN_URI | SQLite::OPEN_NOMUTEX)
    {
    }

    void open();
    // What the last load or save left out, as kept in `file`; none when nothing is.
    std::optional<SetAsideEntries> setAsideEntries(const QString& file, bool previousFile) const;
    // The path no longer names the open file: it was removed, renamed or its folder moved.
    bool movedAway() const;
    // The file at the path is the one this context opened: the same device and inode, or, on a
    // disk that went and came back under another device number, the same inode born at the same
    // moment.
    bool isFileAt(const QString& path) const;
    // The file this connection opened is the one `other` has open: the path names both.
    bool opened(const Context& other) const;
    std::vector<StoredTimeBlock> fetchBlocks();
    // Every placeable block row, straight into the days (when `withDays`) and the committed rows;
    // counts the rows set aside.
    DatabaseStore::BlockRead readBlocks(bool withDays);
    std::vector<StoredQuickTemplate> fetchTemplates(bool ordered);
    std::vector<StoredWorklogPreferences> fetchPreferences();
    // The placeable ones; `setAside` counts the others.
    std::vector<StoredCalendarSuppression> fetchSuppressions(std::int64_t& setAside);
    std::vector<StoredReminderPreferences> fetchReminderPreferences();
    // Everything load() reads but the blocks, into `s`; false when nothing at all is stored.
    bool readSettings(WorklogSnapshot& s, bool anyBlocks);
    void cacheRows();

    void synchronizeBlocks(const WorklogDays& days);
    bool synchronizeChangedBlocks(const WorklogDays& days, const std::set<Date>& changed);
    void synchronizeTemplates(const std::vector<QuickTemplate>& templates, QHash<QUuid, StoredQuickTemplate>& committed);
    void synchronizePreferences(const WorklogSnapshot& snapshot);
    // Answers how many set-aside rows it kept.
    std::int64_t synchronizeSuppressions(const CalendarSuppressions& suppressions);
    // Answers the settings it kept set aside: those stored, and, when `restored`, those the
    // snapshot brings in place of the stored ones they stand for.
    SetAsideSettings writeMetadata(const WorklogSnapshot& snapshot, bool restored);
};

} // namespace kavel
