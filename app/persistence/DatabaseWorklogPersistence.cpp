#include "persistence/DatabaseWorklogPersistence.h"

#include "persistence/ApplicationPaths.h"
#include "persistence/BackupError.h"
#include "persistence/DatabaseMigration.h"
#include "persistence/PrivateFiles.h"
#include "persistence/StoredModels.h"
#include "persistence/StoredSnapshotMetadata.h"
#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavel {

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

std::string utf8(const QString& s)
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

// A file that already holds data is first read through a connection that writes nothing, not a
// lock, not the shared index of a write-ahead log, and folds no such log into the file on
// closing: another program's database is refused exactly as it was found, side files included.
// What the file holds only in a write-ahead log is not seen here; the opening connection checks
// again.
void checkExistingFile(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return;
    if (!S_ISREG(info.st_mode))
        throw StoreFileError(StoreFileError::Case::notRegularFile, path);
    if (info.st_size == 0)
        return;
    const std::string uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/").toStdString() +
                            "?mode=ro&immutable=1";
    int version = 0;
    int tables = 0;
    bool ownTables = false;
    reading(path, [&] {
        SQLite::Database db(uri, SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        version = db.execAndGet("PRAGMA user_version").getInt();
        tables = db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table'").getInt();
        ownTables = db.tableExists("StoredTimeBlock");
    });
    if (!ownSchema(version) && (version != 0 || tables != 0))
        refuseForeign(path, version, ownTables);
}

QString text(const SQLite::Column& c)
{
    const char* p = static_cast<const char*>(c.getBlob());
    return QString::fromUtf8(p, c.getBytes());
}

std::optional<QString> optionalText(const SQLite::Column& c)
{
    return c.isNull() ? std::nullopt : std::optional(text(c));
}

void bindOptional(SQLite::Statement& st, int index, const std::optional<QString>& v)
{
    if (v)
        st.bind(index, utf8(*v));
    else
        st.bind(index);
}

QUuid uuidColumn(const SQLite::Column& c)
{
    return parseUuid(text(c)).value_or(QUuid());
}

// The texts that recur across the rows of one read, each made once and shared: a log repeats its
// titles and calendars many times over (a five-year log has fewer than a thousand titles for
// fourteen thousand blocks), and a copy made only to be dropped would still leave its bytes behind.
class RepeatedTexts {
public:
    QString text(const SQLite::Column& c)
    {
        const std::string_view bytes(static_cast<const char*>(c.getBlob()), std::size_t(c.getBytes()));
        if (const auto found = m_texts.find(bytes); found != m_texts.end())
            return found->second;
        QString made = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        m_texts.emplace(std::string(bytes), made);
        return made;
    }

    std::optional<QString> optionalText(const SQLite::Column& c)
    {
        return c.isNull() ? std::nullopt : std::optional(text(c));
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

StoredTimeBlock blockRow(SQLite::Statement& q, RepeatedTexts& repeated)
{
    StoredTimeBlock r;
    r.rowID = q.getColumn(0).getInt64();
    r.id = uuidColumn(q.getColumn(1));
    r.day = Date{q.getColumn(2).getDouble()};
    r.title = repeated.text(q.getColumn(3));
    r.note = text(q.getColumn(4));
    r.startMinute = q.getColumn(5).getInt64();
    r.endMinute = q.getColumn(6).getInt64();
    r.kindRawValue = text(q.getColumn(7));
    r.sourceCalendarIdentifier = repeated.optionalText(q.getColumn(8));
    r.sourceEventIdentifier = optionalText(q.getColumn(9));
    r.calendarLinkStateRawValue = optionalText(q.getColumn(10));
    return r;
}

const std::string blockColumns = "SELECT rowid, id, day, title, note, startMinute, endMinute, kindRawValue, "
                                 "sourceCalendarIdentifier, sourceEventIdentifier, calendarLinkStateRawValue "
                                 "FROM StoredTimeBlock";

// Every block row in rowid order but those of `skipped` (ascending rowids); `expected` rows, about.
std::vector<StoredTimeBlock> fetchBlockRowsExcept(SQLite::Database& db, const std::vector<std::int64_t>& skipped,
                                                  std::size_t expected)
{
    SQLite::Statement q(db, blockColumns + " ORDER BY rowid");
    std::vector<StoredTimeBlock> rows;
    rows.reserve(expected);
    RepeatedTexts repeated;
    while (q.executeStep()) {
        if (!std::binary_search(skipped.begin(), skipped.end(), q.getColumn(0).getInt64()))
            rows.push_back(blockRow(q, repeated));
    }
    return rows;
}

// The block rows of the given rowids (ascending), in rowid order; in parts, so that no statement
// binds more values than SQLite takes.
std::vector<StoredTimeBlock> fetchBlockRows(SQLite::Database& db, const std::vector<std::int64_t>& rowIDs)
{
    constexpr std::size_t perStatement = 500;
    std::vector<StoredTimeBlock> rows;
    rows.reserve(rowIDs.size());
    RepeatedTexts repeated;
    for (std::size_t from = 0; from < rowIDs.size(); from += perStatement) {
        const std::size_t count = std::min(perStatement, rowIDs.size() - from);
        std::string sql = blockColumns + " WHERE rowid IN (";
        for (std::size_t i = 0; i < count; ++i)
            sql += i ? ",?" : "?";
        sql += ") ORDER BY rowid";
        SQLite::Statement q(db, sql);
        for (std::size_t i = 0; i < count; ++i)
            q.bind(int(i) + 1, int64_t(rowIDs[from + i]));
        while (q.executeStep())
            rows.push_back(blockRow(q, repeated));
    }
    return rows;
}

struct DayRow {
    Date day;
    std::int64_t rowID = 0;
};

// The day of every block row with its rowid; through the C interface, which reads these two
// columns for a fraction of what the wrapper's columns cost.
std::vector<DayRow> fetchDayRows(SQLite::Database& db)
{
    sqlite3* handle = db.getHandle();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(handle, "SELECT day, rowid FROM StoredTimeBlock ORDER BY rowid", -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(handle, rc);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    std::vector<DayRow> rows;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        rows.push_back({Date{sqlite3_column_double(raw, 0)}, sqlite3_column_int64(raw, 1)});
    if (rc != SQLITE_DONE)
        throw SQLite::Exception(handle, rc);
    return rows;
}

// The rows' days as load() gives them: each day's blocks by start and end, rowid order within.
WorklogDays daysOf(const std::vector<StoredTimeBlock>& rows)
{
    WorklogDays days;
    // Each day's list is made to its size: the days of a long log are kept for as long as it is open.
    std::map<Date, std::size_t> counts;
    for (const StoredTimeBlock& row : rows)
        ++counts[row.day];
    for (const auto& [day, count] : counts)
        days[day].reserve(count);
    for (const StoredTimeBlock& row : rows)
        days[row.day].push_back(row.block());
    for (auto& [day, list] : days)
        std::stable_sort(list.begin(), list.end(), [](const TimeBlock& a, const TimeBlock& b) {
            return a.startMinute != b.startMinute ? a.startMinute < b.startMinute : a.endMinute < b.endMinute;
        });
    return days;
}

// Takes the rows: their texts live on in the blocks read from them, not here.
QHash<QUuid, CommittedBlock> rowsById(std::vector<StoredTimeBlock>&& rows)
{
    QHash<QUuid, CommittedBlock> byId;
    byId.reserve(qsizetype(rows.size()));
    for (const StoredTimeBlock& r : rows)
        byId.emplace(r.id, r);
    rows.clear();
    rows.shrink_to_fit();
    return byId;
}

} // namespace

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
    // The file opened, by device and inode, to tell whether the path still names it.
    dev_t device = 0;
    ino_t inode = 0;

    explicit Context(const QString& p)
        : path(p), db(p.isEmpty() ? std::string(":memory:") : QFile::encodeName(p).toStdString(),
                      SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
    {
    }

    void open();
    // The path no longer names the open file: it was removed, renamed or its folder moved.
    bool movedAway() const;
    std::vector<StoredTimeBlock> fetchBlocks();
    std::vector<StoredQuickTemplate> fetchTemplates(bool ordered);
    std::vector<StoredWorklogPreferences> fetchPreferences();
    std::vector<StoredCalendarSuppression> fetchSuppressions();
    std::vector<StoredReminderPreferences> fetchReminderPreferences();
    // Everything load() reads but the blocks, into `s`; false when nothing at all is stored.
    bool readSettings(WorklogSnapshot& s, bool anyBlocks);
    void cacheRows();

    void synchronizeBlocks(const WorklogDays& days);
    bool synchronizeChangedBlocks(const WorklogDays& days, const std::set<Date>& changed);
    void synchronizeTemplates(const std::vector<QuickTemplate>& templates, QHash<QUuid, StoredQuickTemplate>& committed);
    void synchronizePreferences(const WorklogSnapshot& snapshot);
    void synchronizeSuppressions(const CalendarSuppressions& suppressions);
    void writeMetadata(const WorklogSnapshot& snapshot);
};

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
        }
    }
    if (own)
        return;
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

std::vector<StoredTimeBlock> DatabaseWorklogPersistence::Context::fetchBlocks()
{
    return fetchBlockRowsExcept(db, {}, 0);
}

std::vector<StoredQuickTemplate> DatabaseWorklogPersistence::Context::fetchTemplates(bool ordered)
{
    std::vector<StoredQuickTemplate> rows;
    SQLite::Statement q(db, ordered ? "SELECT rowid, id, title, duration, sortIndex FROM StoredQuickTemplate "
                                      "ORDER BY sortIndex, rowid"
                                    : "SELECT rowid, id, title, duration, sortIndex FROM StoredQuickTemplate "
                                      "ORDER BY rowid");
    while (q.executeStep()) {
        StoredQuickTemplate r;
        r.rowID = q.getColumn(0).getInt64();
        r.id = uuidColumn(q.getColumn(1));
        r.title = text(q.getColumn(2));
        r.duration = q.getColumn(3).getInt64();
        r.sortIndex = q.getColumn(4).getInt64();
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<StoredWorklogPreferences> DatabaseWorklogPersistence::Context::fetchPreferences()
{
    std::vector<StoredWorklogPreferences> rows;
    SQLite::Statement q(db, "SELECT rowid, key, coreStartMinute, coreEndMinute FROM StoredWorklogPreferences "
                            "ORDER BY rowid");
    while (q.executeStep())
        rows.push_back({q.getColumn(0).getInt64(), text(q.getColumn(1)), q.getColumn(2).getInt64(),
                        q.getColumn(3).getInt64()});
    return rows;
}

std::vector<StoredCalendarSuppression> DatabaseWorklogPersistence::Context::fetchSuppressions()
{
    std::vector<StoredCalendarSuppression> rows;
    SQLite::Statement q(db, "SELECT rowid, id, day, calendarIdentifier, eventIdentifier FROM "
                            "StoredCalendarSuppression ORDER BY rowid");
    while (q.executeStep()) {
        StoredCalendarSuppression r;
        r.rowID = q.getColumn(0).getInt64();
        r.id = uuidColumn(q.getColumn(1));
        r.day = Date{q.getColumn(2).getDouble()};
        r.calendarIdentifier = text(q.getColumn(3));
        r.eventIdentifier = text(q.getColumn(4));
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<StoredReminderPreferences> DatabaseWorklogPersistence::Context::fetchReminderPreferences()
{
    std::vector<StoredReminderPreferences> rows;
    SQLite::Statement q(db, "SELECT rowid, settings FROM StoredReminderPreferences ORDER BY rowid");
    while (q.executeStep()) {
        const SQLite::Column c = q.getColumn(1);
        rows.push_back({q.getColumn(0).getInt64(),
                        QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes())});
    }
    return rows;
}

void DatabaseWorklogPersistence::Context::cacheRows()
{
    if (const std::shared_ptr<LaterRows> later = std::exchange(laterRows, nullptr)) {
        if (rowsCached && later->complete.load(std::memory_order_acquire)) {
            // The rows read first are the fewer: they move over.
            QHash<QUuid, CommittedBlock> all = std::move(later->rows);
            for (auto it = blockRows.cbegin(); it != blockRows.cend(); ++it)
                all.insert(it.key(), it.value());
            blockRows = std::move(all);
        } else {
            rowsCached = false;
        }
    }
    if (rowsCached)
        return;
    blockRows = rowsById(fetchBlocks());
    templateRows.clear();
    for (StoredQuickTemplate& r : fetchTemplates(false))
        templateRows.insert(r.id, std::move(r));
    rowsCached = true;
}

bool DatabaseWorklogPersistence::Context::readSettings(WorklogSnapshot& s, bool anyBlocks)
{
    std::vector<StoredQuickTemplate> templates = fetchTemplates(true);
    const std::vector<StoredWorklogPreferences> preferences = fetchPreferences();
    const std::vector<StoredCalendarSuppression> suppressions = fetchSuppressions();
    if (preferences.empty() && !anyBlocks && templates.empty() && suppressions.empty())
        return false;

    for (const StoredCalendarSuppression& row : suppressions)
        s.calendarSuppressions[row.day].insert(row.reference());
    for (const StoredQuickTemplate& row : templates)
        s.quickTemplates.push_back(row.quickTemplate());
    s.coreStartMinute = preferences.empty() ? 480 : preferences.front().coreStartMinute;
    s.coreEndMinute = preferences.empty() ? 1020 : preferences.front().coreEndMinute;

    const std::vector<StoredReminderPreferences> reminderRows = fetchReminderPreferences();
    if (!reminderRows.empty() && !reminderRows.front().settings.isEmpty()) {
        const QByteArray& bytes = reminderRows.front().settings;
        std::optional<StoredSnapshotMetadata> metadata;
        try {
            metadata = StoredSnapshotMetadata::fromJson(json::parse(bytes));
        } catch (const json::JsonFormatError&) {
            // Older stores kept only the reminder settings here; that decoding's error is the one reported.
            s.reminders = ReminderSettings::fromJson(json::parse(bytes));
        }
        if (metadata) {
            if (metadata->companionJournal && !metadata->companionJournal->isValid())
                throw BackupError::invalid();
            metadata->applyTo(s);
        }
    }

    // The fetched rows are the committed state: they become the context's cache.
    templateRows.clear();
    for (StoredQuickTemplate& r : templates)
        templateRows.insert(r.id, std::move(r));
    return true;
}

namespace {

// The statements a save writes block rows with, prepared once per save.
struct BlockWrites {
    BlockWrites(SQLite::Database& database, QHash<QUuid, CommittedBlock>& cachedRows)
        : db(database), rows(cachedRows)
    {
    }

    SQLite::Database& db;
    QHash<QUuid, CommittedBlock>& rows;
    SQLite::Statement insertStatement{db, "INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, "
                                          "kindRawValue, sourceCalendarIdentifier, sourceEventIdentifier, "
                                          "calendarLinkStateRawValue) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"};
    SQLite::Statement updateStatement{db, "UPDATE StoredTimeBlock SET day = ?2, title = ?3, note = ?4, startMinute = ?5, "
                                          "endMinute = ?6, kindRawValue = ?7, sourceCalendarIdentifier = ?8, "
                                          "sourceEventIdentifier = ?9, calendarLinkStateRawValue = ?10 WHERE rowid = ?1"};
    std::optional<SQLite::Statement> removeStatement;

    static void bindAttributes(SQLite::Statement& st, const StoredTimeBlock& r)
    {
        st.bind(2, r.day.seconds);
        st.bind(3, utf8(r.title));
        st.bind(4, utf8(r.note));
        st.bind(5, int64_t(r.startMinute));
        st.bind(6, int64_t(r.endMinute));
        st.bind(7, utf8(r.kindRawValue));
        bindOptional(st, 8, r.sourceCalendarIdentifier);
        bindOptional(st, 9, r.sourceEventIdentifier);
        bindOptional(st, 10, r.calendarLinkStateRawValue);
    }

    // Only a changed row is written.
    void update(QHash<QUuid, CommittedBlock>::iterator it, Date day, const TimeBlock& b)
    {
        if (it->holds(day, b))
            return;
        StoredTimeBlock row(day, b);
        row.rowID = it->rowID;
        updateStatement.reset();
        updateStatement.bind(1, int64_t(row.rowID));
        bindAttributes(updateStatement, row);
        updateStatement.exec();
        *it = CommittedBlock(row);
    }

    // A block whose id is already stored makes the insert fail, and with it the whole save.
    void insert(Date day, const TimeBlock& b)
    {
        StoredTimeBlock row(day, b);
        insertStatement.reset();
        insertStatement.bind(1, utf8(uuidText(b.id)));
        bindAttributes(insertStatement, row);
        insertStatement.exec();
        row.rowID = db.getLastInsertRowid();
        rows.insert(b.id, CommittedBlock(row));
    }

    QHash<QUuid, CommittedBlock>::iterator remove(QHash<QUuid, CommittedBlock>::iterator it)
    {
        if (!removeStatement)
            removeStatement.emplace(db, "DELETE FROM StoredTimeBlock WHERE rowid = ?1");
        removeStatement->reset();
        removeStatement->bind(1, int64_t(it->rowID));
        removeStatement->exec();
        return rows.erase(it);
    }
};

} // namespace

void DatabaseWorklogPersistence::Context::synchronizeBlocks(const WorklogDays& days)
{
    // The cached rows are brought up to date in place, so that a save of a large log copies none
    // of them. A failed save drops the whole cache and the next one fetches the stored rows again.
    QSet<QUuid> kept;
    kept.reserve(blockRows.size());
    BlockWrites writes(db, blockRows);
    for (const auto& [day, blocks] : days) {
        for (const TimeBlock& b : blocks) {
            const qsizetype keptBefore = kept.size();
            kept.insert(b.id);
            const bool firstOfItsId = kept.size() != keptBefore;
            // A second block with an id already used in this snapshot is inserted, and fails.
            const auto it = firstOfItsId ? blockRows.find(b.id) : blockRows.end();
            if (it != blockRows.end())
                writes.update(it, day, b);
            else
                writes.insert(day, b);
        }
    }
    if (kept.size() == blockRows.size())
        return;
    for (auto it = blockRows.begin(); it != blockRows.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = writes.remove(it);
    }
}

bool DatabaseWorklogPersistence::Context::synchronizeChangedBlocks(const WorklogDays& days, const std::set<Date>& changed)
{
    // Trusted for the other days only as far as the rows agree: a repeated id, or a count of
    // rows that the changed days do not explain, hands over to the comparison of every row, in
    // the same transaction. A block that came from another day takes its row along.
    QSet<QUuid> kept;
    BlockWrites writes(db, blockRows);
    for (const Date day : changed) {
        const auto found = days.find(day);
        if (found == days.end())
            continue;
        for (const TimeBlock& b : found->second) {
            const qsizetype keptBefore = kept.size();
            kept.insert(b.id);
            if (kept.size() == keptBefore)
                return false;
            const auto it = blockRows.find(b.id);
            if (it == blockRows.end()) {
                writes.insert(day, b);
                continue;
            }
            writes.update(it, day, b);
        }
    }
    std::size_t blocks = 0;
    for (const auto& [day, list] : days)
        blocks += list.size();
    if (std::size_t(blockRows.size()) < blocks)
        return false;
    // What the changed days no longer hold.
    std::size_t leftOver = std::size_t(blockRows.size()) - blocks;
    if (leftOver == 0)
        return true;
    std::vector<QUuid> removed;
    for (auto it = blockRows.cbegin(); it != blockRows.cend(); ++it) {
        if (changed.contains(it->day) && !kept.contains(it.key()))
            removed.push_back(it.key());
    }
    if (removed.size() != leftOver)
        return false;
    for (const QUuid& id : removed)
        writes.remove(blockRows.find(id));
    return true;
}

void DatabaseWorklogPersistence::Context::synchronizeTemplates(const std::vector<QuickTemplate>& templates,
                                                               QHash<QUuid, StoredQuickTemplate>& committed)
{
    QHash<QUuid, StoredQuickTemplate> remaining = templateRows;
    SQLite::Statement insert(db, "INSERT INTO StoredQuickTemplate (id, title, duration, sortIndex) "
                                 "VALUES (?1, ?2, ?3, ?4)");
    SQLite::Statement update(db, "UPDATE StoredQuickTemplate SET title = ?2, duration = ?3, sortIndex = ?4 "
                                 "WHERE rowid = ?1");
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const QuickTemplate& t = templates[i];
        const auto it = remaining.find(t.id);
        if (it != remaining.end()) {
            StoredQuickTemplate row = *it;
            remaining.erase(it);
            if (row.title != t.title || row.duration != t.duration || row.sortIndex != std::int64_t(i)) {
                row.title = t.title;
                row.duration = t.duration;
                row.sortIndex = std::int64_t(i);
                update.reset();
                update.bind(1, int64_t(row.rowID));
                update.bind(2, utf8(row.title));
                update.bind(3, int64_t(row.duration));
                update.bind(4, int64_t(row.sortIndex));
                update.exec();
            }
            committed.insert(t.id, std::move(row));
        } else {
            StoredQuickTemplate row(t, std::int64_t(i));
            insert.reset();
            insert.bind(1, utf8(uuidText(t.id)));
            insert.bind(2, utf8(row.title));
            insert.bind(3, int64_t(row.duration));
            insert.bind(4, int64_t(row.sortIndex));
            insert.exec();
            row.rowID = db.getLastInsertRowid();
            committed.insert(t.id, std::move(row));
        }
    }
    SQLite::Statement remove(db, "DELETE FROM StoredQuickTemplate WHERE rowid = ?1");
    for (const StoredQuickTemplate& row : std::as_const(remaining)) {
        remove.reset();
        remove.bind(1, int64_t(row.rowID));
        remove.exec();
    }
}

void DatabaseWorklogPersistence::Context::synchronizePreferences(const WorklogSnapshot& s)
{
    const std::vector<StoredWorklogPreferences> rows = fetchPreferences();
    if (rows.empty()) {
        SQLite::Statement insert(db, "INSERT INTO StoredWorklogPreferences (key, coreStartMinute, coreEndMinute) "
                                     "VALUES ('main', ?1, ?2)");
        insert.bind(1, int64_t(s.coreStartMinute));
        insert.bind(2, int64_t(s.coreEndMinute));
        insert.exec();
        return;
    }
    SQLite::Statement update(db, "UPDATE StoredWorklogPreferences SET coreStartMinute = ?2, coreEndMinute = ?3 "
                                 "WHERE rowid = ?1");
    update.bind(1, int64_t(rows.front().rowID));
    update.bind(2, int64_t(s.coreStartMinute));
    update.bind(3, int64_t(s.coreEndMinute));
    update.exec();
    SQLite::Statement remove(db, "DELETE FROM StoredWorklogPreferences WHERE rowid = ?1");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        remove.reset();
        remove.bind(1, int64_t(rows[i].rowID));
        remove.exec();
    }
}

void DatabaseWorklogPersistence::Context::synchronizeSuppressions(const CalendarSuppressions& suppressions)
{
    db.exec("DELETE FROM StoredCalendarSuppression");
    SQLite::Statement insert(db, "INSERT INTO StoredCalendarSuppression (id, day, calendarIdentifier, "
                                 "eventIdentifier) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& [day, refs] : suppressions) {
        for (const CalendarEventReference& ref : refs) {
            const StoredCalendarSuppression row(day, ref);
            insert.reset();
            insert.bind(1, utf8(uuidText(row.id)));
            insert.bind(2, row.day.seconds);
            insert.bind(3, utf8(row.calendarIdentifier));
            insert.bind(4, utf8(row.eventIdentifier));
            insert.exec();
        }
    }
}

void DatabaseWorklogPersistence::Context::writeMetadata(const WorklogSnapshot& s)
{
    const std::vector<StoredReminderPreferences> rows = fetchReminderPreferences();
    std::int64_t rowID = 0;
    if (rows.empty()) {
        db.exec("INSERT INTO StoredReminderPreferences DEFAULT VALUES");
        rowID = db.getLastInsertRowid();
    } else {
        rowID = rows.front().rowID;
    }
    const QByteArray bytes = json::compact(StoredSnapshotMetadata::from(s).toJson());
    SQLite::Statement update(db, "UPDATE StoredReminderPreferences SET settings = ?2 WHERE rowid = ?1");
    update.bind(1, int64_t(rowID));
    update.bind(2, bytes.constData(), int(bytes.size()));
    update.exec();
}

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
        // Its write-ahead log and index take the store file's rights.
        PrivateFiles::createFile(path);
    }
    m_path = path;
    reading(path, [&] {
        if (!path.isEmpty())
            checkExistingFile(path);
        d = std::make_unique<Context>(path);
        d->open();
    });
}

DatabaseWorklogPersistence::~DatabaseWorklogPersistence() = default;

DatabaseWorklogPersistence::Context& DatabaseWorklogPersistence::context()
{
    if (!d)
        throw StoreFileError(StoreFileError::Case::movedAway, m_path);
    return *d;
}

const QString& DatabaseWorklogPersistence::databasePath() const
{
    return m_path;
}

std::optional<QString> DatabaseWorklogPersistence::takeReplacedStoreFile()
{
    if (!std::exchange(m_replaced, false))
        return std::nullopt;
    return m_path;
}

std::optional<qint64> DatabaseWorklogPersistence::sizeOnDisk() const
{
    if (d->path.isEmpty())
        return std::nullopt;
    return QFileInfo(d->path).size();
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
        std::vector<StoredTimeBlock> blocks = c.fetchBlocks();
        WorklogSnapshot s;
        if (!c.readSettings(s, !blocks.empty()))
            return std::nullopt;
        s.days = daysOf(blocks);
        c.blockRows = rowsById(std::move(blocks));
        c.laterRows.reset();
        c.rowsCached = true;
        return s;
    });
}

std::optional<StagedSnapshot> DatabaseWorklogPersistence::loadStaged(const LaterDays& later)
{
    // An in-memory database has no second connection to read the rest on.
    if (m_path.isEmpty())
        return WorklogPersistence::loadStaged(later);
    context();
    return reading(m_path, [&] { return readStaged(later); });
}

std::optional<StagedSnapshot> DatabaseWorklogPersistence::readStaged(const LaterDays& later)
{

    // The day column of every row gives the keys.
    const std::vector<DayRow> dayRows = fetchDayRows(d->db);
    std::vector<Date> dayKeys;
    {
        std::set<Date> keys;
        std::optional<Date> previous;
        for (const DayRow& row : dayRows) {
            // A day's rows mostly follow each other.
            if (row.day != previous)
                keys.insert(row.day);
            previous = row.day;
        }
        dayKeys.assign(keys.begin(), keys.end());
    }
    StagedSnapshot staged;
    if (!d->readSettings(staged.snapshot, !dayKeys.empty()))
        return std::nullopt;
    if (!dayKeys.empty())
        staged.laterDayKeys = later(staged.snapshot, dayKeys);

    std::set<Date> firstKeys;
    std::set_difference(dayKeys.begin(), dayKeys.end(), staged.laterDayKeys.begin(), staged.laterDayKeys.end(),
                        std::inserter(firstKeys, firstKeys.end()));
    std::vector<StoredTimeBlock> rows;
    std::vector<std::int64_t> firstRowIDs;
    if (staged.laterDayKeys.empty()) {
        rows = d->fetchBlocks();
    } else if (!firstKeys.empty()) {
        // By rowid the first days' rows are found without reading the others again.
        for (const DayRow& row : dayRows) {
            if (firstKeys.contains(row.day))
                firstRowIDs.push_back(row.rowID);
        }
        rows = fetchBlockRows(d->db, firstRowIDs);
    }
    staged.snapshot.days = daysOf(rows);
    d->blockRows = rowsById(std::move(rows));
    d->rowsCached = true;
    d->laterRows.reset();
    // The pages read to find the days are not needed again before a save, which reads the few it
    // changes from the file.
    sqlite3_db_release_memory(d->db.getHandle());
    if (staged.laterDayKeys.empty())
        return staged;

    // The rest, every row not read above, comes through a connection of its own, so that it can
    // be read on another thread; until a save, nothing writes to the file that it could miss.
    auto laterRows = std::make_shared<LaterRows>();
    d->laterRows = laterRows;
    const std::size_t laterCount = dayRows.size() - firstRowIDs.size();
    staged.readLater = [path = d->path, firstRowIDs = std::move(firstRowIDs), laterCount, laterRows] {
        WorklogDays days;
        reading(path, [&] {
            SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
            db.exec("PRAGMA busy_timeout = 2000");
            std::vector<StoredTimeBlock> read = fetchBlockRowsExcept(db, firstRowIDs, laterCount);
            days = daysOf(read);
            laterRows->rows = rowsById(std::move(read));
        });
        laterRows->complete.store(true, std::memory_order_release);
        return days;
    };
    return staged;
}

void DatabaseWorklogPersistence::save(const WorklogSnapshot& snapshot)
{
    write(snapshot, nullptr);
}

void DatabaseWorklogPersistence::saveChanges(const WorklogSnapshot& snapshot, const std::set<Date>& changedDays)
{
    write(snapshot, &changedDays);
}

void DatabaseWorklogPersistence::replaceStoreFile(const WorklogSnapshot& snapshot)
{
    // The old connection's log goes into the file it belongs to, wherever that lies now, and is
    // emptied: SQLite folds nothing in when it closes a moved file, and a log left at the path
    // would be read as the new store's own.
    if (d) {
        try {
            SQLite::Statement q(d->db, "PRAGMA wal_checkpoint(TRUNCATE)");
            q.executeStep();
        } catch (const SQLite::Exception&) {
            // The log then stays as it is, and the path is refused below.
        }
        d.reset();
    }
    try {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder))
            throw FileSystemError(QStringLiteral("The folder ") + folder + QStringLiteral(" could not be created."));
        // Only a free path takes the new file: one put there meanwhile is not this store's to
        // overwrite, nor is a log with content that would be read into it.
        const QFileInfo log(m_path + QStringLiteral("-wal"));
        if (log.exists() && (log.size() > 0 || !log.isFile()))
            throw FileSystemError(log.filePath() + QStringLiteral(": ") + systemErrorText(EEXIST));
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw FileSystemError(m_path + QStringLiteral(": ") + systemErrorText(errno));
        ::close(fd);
        auto fresh = std::make_unique<Context>(m_path);
        fresh->open();
        d = std::move(fresh);
    } catch (const std::exception& error) {
        // The failure's own words: the refusal marks them as its details.
        throw StoreFileError(StoreFileError::Case::movedAway, m_path, QString::fromUtf8(error.what()));
    }
    // Said after the next save that succeeds, should this one fail.
    m_replaced = true;
    synchronize(snapshot, nullptr);
}

void DatabaseWorklogPersistence::write(const WorklogSnapshot& snapshot, const std::set<Date>* changedDays)
{
    // A save into a file that no path names any more would be lost to every later start.
    if (!d || d->movedAway()) {
        replaceStoreFile(snapshot);
        return;
    }
    synchronize(snapshot, changedDays);
}

void DatabaseWorklogPersistence::synchronize(const WorklogSnapshot& snapshot, const std::set<Date>* changedDays)
{
    try {
        d->cacheRows();
        QHash<QUuid, StoredQuickTemplate> templates;
        SQLite::Transaction tx(d->db);
        if (!changedDays || !d->synchronizeChangedBlocks(snapshot.days, *changedDays))
            d->synchronizeBlocks(snapshot.days);
        d->synchronizeTemplates(snapshot.quickTemplates, templates);
        d->synchronizePreferences(snapshot);
        d->synchronizeSuppressions(snapshot.calendarSuppressions);
        d->writeMetadata(snapshot);
        tx.commit();
        d->templateRows = std::move(templates);
    } catch (...) {
        // The transaction has rolled back; the next save starts again from the stored rows.
        d->rowsCached = false;
        throw;
    }
}

} // namespace kavel
