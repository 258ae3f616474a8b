#include "persistence/DatabaseWorklogContext.h"

#include "persistence/PrivateFiles.h"
#include "persistence/WriteAheadLogFirstPage.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <SQLiteCpp/Transaction.h>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace kavel {

using DatabaseStore::reading;

namespace {

// Schema 1.0.0, recorded as PRAGMA user_version 10000 (major x 10000 + minor x 100 + patch).
constexpr int storedSchemaVersion = 10000;

const char* const schemaSql = R"sql(
CREATE TABLE StoredTimeBlock (
    id TEXT NOT NULL UNIQUE,
    day REAL NOT NULL,
    title TEXT NOT NULL,
    note TEXT NOT NULL,
    startMinute INTEGER NOT NULL,
    endMinute INTEGER NOT NULL,
    kindRawValue TEXT NOT NULL,
    sourceCalendarIdentifier TEXT,
    sourceEventIdentifier TEXT,
    calendarLinkStateRawValue TEXT);
CREATE INDEX StoredTimeBlockDay ON StoredTimeBlock (day);
CREATE TABLE StoredQuickTemplate (
    id TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL,
    duration INTEGER NOT NULL,
    sortIndex INTEGER NOT NULL);
CREATE TABLE StoredWorklogPreferences (
    key TEXT NOT NULL UNIQUE,
    coreStartMinute INTEGER NOT NULL,
    coreEndMinute INTEGER NOT NULL);
CREATE TABLE StoredCalendarSuppression (
    id TEXT NOT NULL,
    day REAL NOT NULL,
    calendarIdentifier TEXT NOT NULL,
    eventIdentifier TEXT NOT NULL);
CREATE TABLE StoredReminderPreferences (
    settings BLOB NOT NULL DEFAULT x'');
)sql";

// When the file at `path` came to be, in nanoseconds since the epoch; none where the file system
// does not keep it.
std::optional<std::int64_t> birthOf(const QString& path)
{
    struct statx info {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME, &info) != 0 ||
        !(info.stx_mask & STATX_BTIME))
        return std::nullopt;
    return std::int64_t(info.stx_btime.tv_sec) * 1'000'000'000 + info.stx_btime.tv_nsec;
}

// The index by which a start finds the first days' rows without reading every row. A store made
// before it came gets it on its first open here; every version of the program reads and writes a
// store with it alike. It only speeds the start, so a file that cannot take it now (read-only,
// busy) is used without it.
void addDayIndex(SQLite::Database& db)
{
    try {
        db.exec("CREATE INDEX IF NOT EXISTS StoredTimeBlockDay ON StoredTimeBlock (day)");
    } catch (const SQLite::Exception&) {
    }
}

bool ownSchema(int version)
{
    return version == storedSchemaVersion;
}

// Neither this program's store nor an empty database: refused, and told apart from a store of a
// later version, which has this program's tables under a higher version number.
[[noreturn]] void refuseForeign(const QString& path, int version, bool ownTables)
{
    throw StoreFileError(version > storedSchemaVersion && ownTables ? StoreFileError::Case::newerSchema
                                                                    : StoreFileError::Case::foreignDatabase,
                         path);
}

struct SchemaLook {
    int version = 0;
    int tables = 0;
    bool ownTables = false;

    bool empty() const { return version == 0 && tables == 0; }
};

SchemaLook lookAt(SQLite::Database& db)
{
    return {db.execAndGet("PRAGMA user_version").getInt(),
            db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table'").getInt(),
            db.tableExists("StoredTimeBlock")};
}

// The schema the file shows with its write-ahead log, read from copies of the two in a private
// folder of its own: no connection can read a log in place without writing its index. None when
// the copies could not be made.
std::optional<SchemaLook> lookWithLog(const QString& path)
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    const QString copy = folder.filePath(QStringLiteral("look.store"));
    if (!QFile::copy(path, copy) || !QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
        return std::nullopt;
    return reading(path, [&] {
        SQLite::Database db(QFile::encodeName(copy).toStdString(), SQLite::OPEN_READWRITE);
        // The copies are thrown away: closing need not fold the log into the file and sync it.
        sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return lookAt(db);
    });
}

} // namespace

std::string DatabaseStore::immutableUri(const QString& path)
{
    return "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/").toStdString() +
           "?mode=ro&immutable=1";
}

bool DatabaseStore::holdsOwnSchema(SQLite::Database& db)
{
    return ownSchema(db.execAndGet("PRAGMA user_version").getInt());
}

// A file that already holds data is first read through a connection that writes nothing, not a
// lock, not the shared index of a write-ahead log, and folds no such log into the file on
// closing: another program's database is refused exactly as it was found, side files included.
// Where that shows an empty database and a write-ahead log holds more, the log is read from a
// copy, unless the log itself shows this program's schema; what a log adds to a file with this
// program's tables, the opening connection checks.
void DatabaseStore::checkExistingFile(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return;
    if (!S_ISREG(info.st_mode))
        throw StoreFileError(StoreFileError::Case::notRegularFile, path);
    const QFileInfo log(path + QStringLiteral("-wal"));
    const bool logged = log.isFile() && log.size() > 0;
    if (info.st_size == 0 && !logged)
        return;
    SchemaLook look;
    if (info.st_size > 0) {
        look = reading(path, [&] {
            SQLite::Database db(DatabaseStore::immutableUri(path), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
            return lookAt(db);
        });
    }
    // A log whose last first page is this program's schema is the opening connection's to check;
    // only another one is worth the copies.
    if (look.empty() && logged) {
        const std::optional<QByteArray> first = WriteAheadLogFirstPage::read(log.filePath());
        if (first && ownSchema(WriteAheadLogFirstPage::userVersion(*first)))
            return;
        look = lookWithLog(path).value_or(look);
    }
    if (!ownSchema(look.version) && !look.empty())
        refuseForeign(path, look.version, look.ownTables);
}

void DatabaseWorklogPersistence::Context::open()
{
    db.exec("PRAGMA busy_timeout = 2000");
    // Only reads until the file is known to be this program's store or a new one, and closing
    // meanwhile folds no write-ahead log into it: another program's database is refused as it was.
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const int version = db.execAndGet("PRAGMA user_version").getInt();
    const bool own = ownSchema(version);
    if (!own) {
        const int tables = db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table'").getInt();
        if (version != 0 || tables != 0)
            refuseForeign(path, version, db.tableExists("StoredTimeBlock"));
    }
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!path.isEmpty()) {
        // A store from before the data folder was private is made so, with the journal files
        // that take its rights.
        for (const char* suffix : {"", "-wal", "-shm"})
            PrivateFiles::restrict(path + QLatin1StringView(suffix));
        // A write-ahead log keeps every committed save when the process is killed mid-write.
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("PRAGMA synchronous = NORMAL");
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            device = info.st_dev;
            inode = info.st_ino;
            born = birthOf(path);
        }
    }
    if (own) {
        addDayIndex(db);
        return;
    }
    SQLite::Transaction tx(db);
    db.exec(schemaSql);
    std::string setVersion = "PRAGMA user_version = ";
    setVersion += std::to_string(storedSchemaVersion);
    db.exec(setVersion);
    tx.commit();
}

bool DatabaseWorklogPersistence::Context::movedAway() const
{
    if (path.isEmpty())
        return false;
    // While the file is open its inode cannot be given to another file on that device, so the
    // same device and inode under the path mean the path names it, with a link count above zero.
    // A path that cannot be looked up for another reason is left to the write to report.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return info.st_dev != device || info.st_ino != inode;
}

bool DatabaseWorklogPersistence::Context::isFileAt(const QString& at) const
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(at).constData(), &info) != 0 || info.st_ino != inode)
        return false;
    if (info.st_dev == device)
        return true;
    const std::optional<std::int64_t> atBirth = birthOf(at);
    return born && atBirth == born;
}

bool DatabaseWorklogPersistence::Context::opened(const Context& other) const
{
    // SQLite tells whether the path still names the file it opened; that the path names the other
    // connection's file too makes them one, as the other keeps its inode from going to another file.
    int moved = 1;
    if (sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved)
        return false;
    return other.isFileAt(path);
}

} // namespace kavel
