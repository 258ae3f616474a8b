#include "persistence/DatabaseWorklogContext.h"

#include "persistence/CommittedRowsFiler.h"
#include "persistence/StoredSnapshotMetadata.h"
#include "domain/models/WorklogBounds.h"
#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"

#include <QFile>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>

namespace kavel {

using DatabaseStore::daysOf;
using DatabaseStore::placeableDay;
using DatabaseStore::reading;
using DatabaseStore::rowsById;

namespace {

std::string_view bytesOf(const SQLite::Column& c)
{
    return {static_cast<const char*>(c.getBlob()), std::size_t(c.getBytes())};
}

// The hot reads go through the C interface: the wrapper's column objects share the statement,
// and their count on it costs more than the column's own call.
std::string_view bytesOf(sqlite3_stmt* q, int column)
{
    const char* p = static_cast<const char*>(sqlite3_column_blob(q, column));
    return {p, std::size_t(sqlite3_column_bytes(q, column))};
}

bool isNull(sqlite3_stmt* q, int column)
{
    return sqlite3_column_type(q, column) == SQLITE_NULL;
}

QString text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString text(const SQLite::Column& c)
{
    return text(bytesOf(c));
}

std::optional<QString> optionalText(sqlite3_stmt* q, int column)
{
    return isNull(q, column) ? std::nullopt : std::optional(text(bytesOf(q, column)));
}

QUuid uuidColumn(std::string_view bytes)
{
    return parseUuid(QLatin1StringView(bytes.data(), qsizetype(bytes.size()))).value_or(QUuid());
}

QUuid uuidColumn(const SQLite::Column& c)
{
    return uuidColumn(bytesOf(c));
}

// The texts that recur across the rows of one read, each made once and shared: a log repeats its
// titles, kinds and calendars many times over (a five-year log has fewer than a thousand titles for
// fourteen thousand blocks), and a copy made only to be dropped would still leave its bytes behind.
// Found by open addressing in a table of a power of two slots, as every row asks several times.
class RepeatedTexts {
public:
    QString text(sqlite3_stmt* q, int column)
    {
        const std::string_view bytes = bytesOf(q, column);
        const std::size_t hash = std::hash<std::string_view>{}(bytes);
        std::size_t slot = hash & (m_slots.size() - 1);
        for (; m_slots[slot].entry != 0; slot = (slot + 1) & (m_slots.size() - 1)) {
            const Entry& found = m_entries[m_slots[slot].entry - 1];
            if (m_slots[slot].hash == hash && found.bytes == bytes)
                return found.text;
        }
        QString made = kavel::text(bytes);
        m_entries.push_back({std::string(bytes), made});
        m_slots[slot] = {hash, m_entries.size()};
        // At most half full, so that a search ends soon at a free slot.
        if (m_entries.size() * 2 > m_slots.size())
            grow();
        return made;
    }

    std::optional<QString> optionalText(sqlite3_stmt* q, int column)
    {
        return isNull(q, column) ? std::nullopt : std::optional(text(q, column));
    }

private:
    struct Entry {
        std::string bytes;
        QString text;
    };
    struct Slot {
        std::size_t hash = 0;
        std::size_t entry = 0; // 1 + the index in m_entries; 0 for a free slot
    };

    void grow()
    {
        std::vector<Slot> slots(m_slots.size() * 2);
        for (const Slot& s : m_slots) {
            if (s.entry == 0)
                continue;
            std::size_t slot = s.hash & (slots.size() - 1);
            while (slots[slot].entry != 0)
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = s;
        }
        m_slots = std::move(slots);
    }

    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots = std::vector<Slot>(64);
};

// The texts of a column that holds only a handful (a kind, a state): found by comparing with each,
// which costs less than hashing; past the handful, by hash as the others.
class FewTexts {
public:
    explicit FewTexts(RepeatedTexts& others) : m_others(others) {}

    QString text(sqlite3_stmt* q, int column)
    {
        const std::string_view bytes = bytesOf(q, column);
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_texts[i].size == bytes.size() &&
                (bytes.empty() || std::memcmp(m_texts[i].bytes.data(), bytes.data(), bytes.size()) == 0))
                return m_texts[i].text;
        }
        QString made = m_others.text(q, column);
        if (m_count < m_texts.size() && bytes.size() <= m_texts[m_count].bytes.size()) {
            Entry& kept = m_texts[m_count++];
            if (!bytes.empty())
                std::memcpy(kept.bytes.data(), bytes.data(), bytes.size());
            kept.size = bytes.size();
            kept.text = made;
        }
        return made;
    }

    std::optional<QString> optionalText(sqlite3_stmt* q, int column)
    {
        return isNull(q, column) ? std::nullopt : std::optional(text(q, column));
    }

private:
    struct Entry {
        std::array<char, 16> bytes{};
        std::size_t size = 0;
        QString text;
    };

    RepeatedTexts& m_others;
    std::array<Entry, 8> m_texts;
    std::size_t m_count = 0;
};

// What one read of block rows keeps between its rows.
struct BlockRowTexts {
    RepeatedTexts repeated;
    FewTexts kinds{repeated};
    FewTexts states{repeated};
};

StoredTimeBlock blockRow(sqlite3_stmt* q, BlockRowTexts& texts)
{
    RepeatedTexts& repeated = texts.repeated;
    StoredTimeBlock r;
    r.rowID = sqlite3_column_int64(q, 0);
    r.id = uuidColumn(bytesOf(q, 1));
    r.day = Date{sqlite3_column_double(q, 2)};
    r.title = repeated.text(q, 3);
    r.note = text(bytesOf(q, 4));
    r.startMinute = sqlite3_column_int64(q, 5);
    r.endMinute = sqlite3_column_int64(q, 6);
    r.kindRawValue = texts.kinds.text(q, 7);
    r.sourceCalendarIdentifier = repeated.optionalText(q, 8);
    r.sourceEventIdentifier = optionalText(q, 9);
    r.calendarLinkStateRawValue = texts.states.optionalText(q, 10);
    return r;
}

// A statement through the C interface, and its steps: true while there is a row.
using RawStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

RawStatement prepare(SQLite::Database& db, const std::string& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(db.getHandle(), sql.c_str(), -1, &raw, nullptr); rc != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), rc);
    return RawStatement(raw, sqlite3_finalize);
}

bool step(SQLite::Database& db, sqlite3_stmt* q)
{
    const int rc = sqlite3_step(q);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw SQLite::Exception(db.getHandle(), rc);
    return rc == SQLITE_ROW;
}

const std::string blockColumns = "SELECT rowid, id, day, title, note, startMinute, endMinute, kindRawValue, "
                                 "sourceCalendarIdentifier, sourceEventIdentifier, calendarLinkStateRawValue "
                                 "FROM StoredTimeBlock";

// Every placeable block row in rowid order but those of `skipped` (ascending rowids); `expected`
// rows, about. The rows set aside are counted into `setAside` when given.
std::vector<StoredTimeBlock> fetchBlockRowsExcept(SQLite::Database& db, const std::vector<std::int64_t>& skipped,
                                                  std::size_t expected, std::int64_t* setAside = nullptr)
{
    const RawStatement statement = prepare(db, blockColumns + " ORDER BY rowid");
    sqlite3_stmt* q = statement.get();
    std::vector<StoredTimeBlock> rows;
    rows.reserve(expected);
    BlockRowTexts repeated;
    std::int64_t aside = 0;
    while (step(db, q)) {
        if (!placeableDay(q, 2))
            ++aside;
        else if (!std::binary_search(skipped.begin(), skipped.end(), sqlite3_column_int64(q, 0)))
            rows.push_back(blockRow(q, repeated));
    }
    if (setAside)
        *setAside = aside;
    return rows;
}

// A day's blocks as a read finds them, gathered while the rows of one day follow each other and then
// moved into the day's list at its size: the days of a long log are kept for as long as it is open.
class DayLists {
public:
    void add(Date day, TimeBlock&& block)
    {
        if (!m_run.empty() && day != m_day)
            flush();
        m_day = day;
        m_run.push_back(std::move(block));
    }

    // The days, each day's blocks by start and end, in read order within.
    WorklogDays take()
    {
        flush();
        DatabaseStore::sortDays(m_days);
        return std::move(m_days);
    }

private:
    void flush()
    {
        if (m_run.empty())
            return;
        // Saved in order, a day's rows come in one run, and the days ascend.
        std::vector<TimeBlock>& list = m_days.emplace_hint(m_days.end(), m_day, std::vector<TimeBlock>())->second;
        list.reserve(list.size() + m_run.size());
        std::move(m_run.begin(), m_run.end(), std::back_inserter(list));
        m_run.clear();
    }

    WorklogDays m_days;
    Date m_day;
    std::vector<TimeBlock> m_run;
};

// Every placeable block row in rowid order but those of `skipped` (ascending rowids), in one pass:
// the days (when `withDays`) and what a save needs of each row. `expected` rows, about.
DatabaseStore::BlockRead readBlockRowsExcept(SQLite::Database& db, const std::vector<std::int64_t>& skipped,
                                             std::size_t expected, bool withDays)
{
    const RawStatement statement = prepare(db, blockColumns + " ORDER BY rowid");
    sqlite3_stmt* q = statement.get();
    DatabaseStore::BlockRead read;
    CommittedRowsFiler committed(expected);
    BlockRowTexts repeated;
    DayLists days;
    while (step(db, q)) {
        if (!placeableDay(q, 2)) {
            ++read.setAside;
            continue;
        }
        if (std::binary_search(skipped.begin(), skipped.end(), sqlite3_column_int64(q, 0)))
            continue;
        StoredTimeBlock row = blockRow(q, repeated);
        committed.add(row.id, CommittedBlock(row));
        if (withDays)
            days.add(row.day, std::move(row).block());
    }
    read.days = days.take();
    read.rows = committed.take();
    return read;
}

// About how many block rows there are, without reading them: the highest rowid. A rowid written by
// hand may lie far above the count, so the guess stays within what a long log holds.
std::size_t blockRowsAbout(SQLite::Database& db)
{
    constexpr std::int64_t most = std::int64_t(1) << 21;
    const RawStatement statement = prepare(db, "SELECT max(rowid) FROM StoredTimeBlock");
    if (!step(db, statement.get()))
        return 0;
    return std::size_t(std::clamp<std::int64_t>(sqlite3_column_int64(statement.get(), 0), 0, most));
}

// The block rows of the given rowids (ascending), in rowid order; in parts, so that no statement
// binds more values than SQLite takes.
std::vector<StoredTimeBlock> fetchBlockRows(SQLite::Database& db, const std::vector<std::int64_t>& rowIDs)
{
    constexpr std::size_t perStatement = 500;
    std::vector<StoredTimeBlock> rows;
    rows.reserve(rowIDs.size());
    BlockRowTexts repeated;
    for (std::size_t from = 0; from < rowIDs.size(); from += perStatement) {
        const std::size_t count = std::min(perStatement, rowIDs.size() - from);
        std::string sql = blockColumns + " WHERE rowid IN (";
        for (std::size_t i = 0; i < count; ++i)
            sql += i ? ",?" : "?";
        sql += ") ORDER BY rowid";
        const RawStatement statement = prepare(db, sql);
        sqlite3_stmt* q = statement.get();
        for (std::size_t i = 0; i < count; ++i) {
            if (const int rc = sqlite3_bind_int64(q, int(i) + 1, rowIDs[from + i]); rc != SQLITE_OK)
                throw SQLite::Exception(db.getHandle(), rc);
        }
        while (step(db, q))
            rows.push_back(blockRow(q, repeated));
    }
    return rows;
}

struct DayRow {
    Date day;
    std::int64_t rowID = 0;
};

// The day of every placeable block row with its rowid, and how many rows are set aside.
std::vector<DayRow> fetchDayRows(SQLite::Database& db, std::int64_t& setAside)
{
    const RawStatement statement = prepare(db, "SELECT day, rowid FROM StoredTimeBlock ORDER BY rowid");
    sqlite3_stmt* q = statement.get();
    std::vector<DayRow> rows;
    setAside = 0;
    while (step(db, q)) {
        if (placeableDay(q, 0))
            rows.push_back({Date{sqlite3_column_double(q, 0)}, sqlite3_column_int64(q, 1)});
        else
            ++setAside;
    }
    return rows;
}

bool hasDayIndex(SQLite::Database& db)
{
    const RawStatement statement =
        prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'StoredTimeBlockDay'");
    return step(db, statement.get());
}

std::int64_t countRows(SQLite::Database& db, const char* sql, double low = 0, double high = 0)
{
    const RawStatement statement = prepare(db, sql);
    sqlite3_stmt* q = statement.get();
    sqlite3_bind_double(q, 1, low);
    sqlite3_bind_double(q, 2, high);
    return step(db, q) ? sqlite3_column_int64(q, 0) : 0;
}

// The placeable rows whose day lies in [from, to), by the day index.
std::vector<DayRow> fetchDayRowsBetween(SQLite::Database& db, double from, double to)
{
    const RawStatement statement =
        prepare(db, "SELECT day, rowid FROM StoredTimeBlock WHERE day >= ?1 AND day < ?2 ORDER BY rowid");
    sqlite3_stmt* q = statement.get();
    sqlite3_bind_double(q, 1, std::max(from, WorklogBounds::earliestDaySeconds));
    sqlite3_bind_double(q, 2, std::min(to, std::nextafter(WorklogBounds::latestDaySeconds, HUGE_VAL)));
    std::vector<DayRow> rows;
    while (step(db, q))
        rows.push_back({Date{sqlite3_column_double(q, 0)}, sqlite3_column_int64(q, 1)});
    return rows;
}

// Whether a placeable row lies outside [from, to), by the day index: a search of the index, not a
// count of every row. A day that is no number sorts above every number and so stays out.
bool anyDayRowOutside(SQLite::Database& db, double from, double to)
{
    const RawStatement statement =
        prepare(db, "SELECT EXISTS (SELECT 1 FROM StoredTimeBlock WHERE day >= ?1 AND day < ?2) "
                    "OR EXISTS (SELECT 1 FROM StoredTimeBlock WHERE day >= ?3 AND day <= ?4)");
    sqlite3_stmt* q = statement.get();
    sqlite3_bind_double(q, 1, WorklogBounds::earliestDaySeconds);
    sqlite3_bind_double(q, 2, std::max(from, WorklogBounds::earliestDaySeconds));
    sqlite3_bind_double(q, 3, std::min(to, std::nextafter(WorklogBounds::latestDaySeconds, HUGE_VAL)));
    sqlite3_bind_double(q, 4, WorklogBounds::latestDaySeconds);
    return step(db, q) && sqlite3_column_int64(q, 0) != 0;
}

// A stored day lies within this of the local day it moves to, whatever the two zones.
constexpr double zonePadding = 3 * 86400.0;

} // namespace

bool DatabaseStore::placeableDay(int storageClass, double seconds)
{
    // A block or suppression of such a day stays in the file as it is, outside the log, so that one
    // such row neither hides the others nor is lost by the next save.
    return (storageClass == SQLITE_INTEGER || storageClass == SQLITE_FLOAT) && WorklogBounds::holdsDay(Date{seconds});
}

std::optional<StoredTimeBlock> DatabaseStore::setAsideBlockRow(SQLite::Database& db, const QUuid& id)
{
    const RawStatement statement = prepare(db, blockColumns + " WHERE id = ?1");
    sqlite3_stmt* q = statement.get();
    const std::string idText = DatabaseStore::utf8(uuidText(id));
    if (const int rc = sqlite3_bind_text(q, 1, idText.data(), int(idText.size()), SQLITE_TRANSIENT); rc != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), rc);
    if (!step(db, q) || placeableDay(q, 2))
        return std::nullopt;
    BlockRowTexts repeated;
    return blockRow(q, repeated);
}

WorklogDays DatabaseStore::daysOf(const std::vector<StoredTimeBlock>& rows)
{
    WorklogDays days;
    // Each day's list is made to its size: the days of a long log are kept for as long as it is open.
    // A day's rows mostly follow each other, so the day of the row before is tried first.
    std::map<Date, std::size_t> counts;
    auto counted = counts.end();
    for (const StoredTimeBlock& row : rows) {
        if (counted == counts.end() || counted->first != row.day)
            counted = counts.try_emplace(row.day, 0).first;
        ++counted->second;
    }
    for (const auto& [day, count] : counts)
        days.emplace_hint(days.end(), day, std::vector<TimeBlock>())->second.reserve(count);
    auto filled = days.end();
    for (const StoredTimeBlock& row : rows) {
        if (filled == days.end() || filled->first != row.day)
            filled = days.find(row.day);
        filled->second.push_back(row.block());
    }
    sortDays(days);
    return days;
}

void DatabaseStore::sortDays(WorklogDays& days)
{
    const auto inOrder = [](const TimeBlock& a, const TimeBlock& b) {
        return a.startMinute != b.startMinute ? a.startMinute < b.startMinute : a.endMinute < b.endMinute;
    };
    // Saved in order, a day's rows are mostly read in order.
    for (auto& [day, list] : days) {
        if (!std::is_sorted(list.begin(), list.end(), inOrder))
            std::stable_sort(list.begin(), list.end(), inOrder);
    }
}

QHash<QUuid, CommittedBlock> DatabaseStore::rowsById(std::vector<StoredTimeBlock>&& rows)
{
    QHash<QUuid, CommittedBlock> byId;
    byId.reserve(qsizetype(rows.size()));
    for (const StoredTimeBlock& r : rows)
        byId.emplace(r.id, r);
    rows.clear();
    rows.shrink_to_fit();
    return byId;
}

std::vector<StoredTimeBlock> DatabaseWorklogPersistence::Context::fetchBlocks()
{
    return fetchBlockRowsExcept(db, {}, 0, &setAsideRows);
}

DatabaseStore::BlockRead DatabaseWorklogPersistence::Context::readBlocks(bool withDays)
{
    DatabaseStore::BlockRead read = readBlockRowsExcept(db, {}, blockRowsAbout(db), withDays);
    setAsideRows = read.setAside;
    return read;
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

std::vector<StoredCalendarSuppression> DatabaseWorklogPersistence::Context::fetchSuppressions(std::int64_t& setAside)
{
    std::vector<StoredCalendarSuppression> rows;
    SQLite::Statement q(db, "SELECT rowid, id, day, calendarIdentifier, eventIdentifier FROM "
                            "StoredCalendarSuppression ORDER BY rowid");
    setAside = 0;
    while (q.executeStep()) {
        if (!placeableDay(q.getColumn(2))) {
            ++setAside;
            continue;
        }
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
    blockRows = std::move(readBlocks(false).rows);
    templateRows.clear();
    for (StoredQuickTemplate& r : fetchTemplates(false))
        templateRows.insert(r.id, std::move(r));
    rowsCached = true;
}

bool DatabaseWorklogPersistence::Context::readSettings(WorklogSnapshot& s, bool anyBlocks)
{
    std::vector<StoredQuickTemplate> templates = fetchTemplates(true);
    const std::vector<StoredWorklogPreferences> preferences = fetchPreferences();
    const std::vector<StoredCalendarSuppression> suppressions = fetchSuppressions(setAsideSuppressions);
    // Rows set aside are a stored log too: a file of only those is not taken for a new one.
    if (preferences.empty() && !anyBlocks && templates.empty() && suppressions.empty() && setAsideRows == 0 &&
        setAsideSuppressions == 0)
        return false;

    for (const StoredCalendarSuppression& row : suppressions)
        s.calendarSuppressions[row.day].insert(row.reference());
    for (const StoredQuickTemplate& row : templates)
        s.quickTemplates.push_back(row.quickTemplate());
    s.coreStartMinute = preferences.empty() ? 480 : preferences.front().coreStartMinute;
    s.coreEndMinute = preferences.empty() ? 1020 : preferences.front().coreEndMinute;

    const std::vector<StoredReminderPreferences> reminderRows = fetchReminderPreferences();
    setAsideSettings.emplace();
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
            setAsideSettings = SetAsideSettings::takeFrom(*metadata);
            metadata->applyTo(s);
        }
    }

    // The fetched rows are the committed state: they become the context's cache.
    templateRows.clear();
    for (StoredQuickTemplate& r : templates)
        templateRows.insert(r.id, std::move(r));
    return true;
}

std::optional<StagedSnapshot> DatabaseWorklogPersistence::readStaged(Context& c, const LaterDays& later,
                                                                    std::optional<FirstDays> first)
{
    // Given the first days and the day index, only the rows about them are read now: the others'
    // days, keys and rows come with the rest, off the window's thread. Without either, the day
    // column of every row gives the keys.
    const bool indexed = first && hasDayIndex(c.db);
    const double from = indexed ? first->from.seconds - zonePadding : 0;
    const double to = indexed ? first->to.seconds + zonePadding : 0;
    if (indexed) {
        // As placeable() counts them: a day out of the bounds, or no number (which sorts above them).
        c.setAsideRows = countRows(c.db, "SELECT count(*) FROM StoredTimeBlock WHERE day < ?1 OR day > ?2",
                                   WorklogBounds::earliestDaySeconds, WorklogBounds::latestDaySeconds);
    }
    std::vector<DayRow> dayRows = indexed ? fetchDayRowsBetween(c.db, from, to) : fetchDayRows(c.db, c.setAsideRows);
    // Whether placeable rows exist about which `later` is not asked.
    bool unasked = indexed && anyDayRowOutside(c.db, from, to);
    StagedSnapshot staged;
    if (!c.readSettings(staged.snapshot, !dayRows.empty() || unasked))
        return std::nullopt;
    // Keys written without their zone are taken only when every one of them is a midnight here,
    // which only all of them can tell: `later` is asked about all of them now, as a whole load
    // would ask, so that such a log loads whole or not at all.
    if (unasked && !staged.snapshot.dayTimeZoneIdentifier) {
        dayRows = fetchDayRows(c.db, c.setAsideRows);
        unasked = false;
    }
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
    if (!dayKeys.empty())
        staged.laterDayKeys = later(staged.snapshot, dayKeys);
    staged.laterKeysUnknown = unasked;

    std::set<Date> firstKeys;
    std::set_difference(dayKeys.begin(), dayKeys.end(), staged.laterDayKeys.begin(), staged.laterDayKeys.end(),
                        std::inserter(firstKeys, firstKeys.end()));
    std::vector<std::int64_t> firstRowIDs;
    if (staged.laterDayKeys.empty() && !staged.laterKeysUnknown) {
        DatabaseStore::BlockRead read = c.readBlocks(true);
        staged.snapshot.days = std::move(read.days);
        c.blockRows = std::move(read.rows);
    } else {
        std::vector<StoredTimeBlock> rows;
        if (!firstKeys.empty()) {
            // By rowid the first days' rows are found without reading the others again.
            for (const DayRow& row : dayRows) {
                if (firstKeys.contains(row.day))
                    firstRowIDs.push_back(row.rowID);
            }
            rows = fetchBlockRows(c.db, firstRowIDs);
        }
        staged.snapshot.days = daysOf(rows);
        c.blockRows = rowsById(std::move(rows));
    }
    c.rowsCached = true;
    c.laterRows.reset();
    // The pages read to find the days are not needed again before a save, which reads the few it
    // changes from the file.
    sqlite3_db_release_memory(c.db.getHandle());
    if (staged.laterDayKeys.empty() && !staged.laterKeysUnknown)
        return staged;

    // The rest, every row not read above, comes through a connection of its own, so that it can
    // be read on another thread; until a save, nothing writes to the file that it could miss.
    auto laterRows = std::make_shared<LaterRows>();
    c.laterRows = laterRows;
    staged.readLater = [path = c.path, firstRowIDs = std::move(firstRowIDs), laterRows] {
        WorklogDays days;
        reading(path, [&] {
            SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
            db.exec("PRAGMA busy_timeout = 2000");
            // Counted here, off the window's thread, so that the rows are read into a list of their size.
            const std::int64_t stored = countRows(db, "SELECT count(*) FROM StoredTimeBlock");
            const std::size_t expected = std::size_t(std::max<std::int64_t>(stored - std::int64_t(firstRowIDs.size()), 0));
            DatabaseStore::BlockRead read = readBlockRowsExcept(db, firstRowIDs, expected, true);
            days = std::move(read.days);
            laterRows->rows = std::move(read.rows);
        });
        laterRows->complete.store(true, std::memory_order_release);
        return days;
    };
    return staged;
}

} // namespace kavel
