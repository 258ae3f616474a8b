#include "persistence/DatabaseWorklogContext.h"

#include "persistence/StoredSnapshotMetadata.h"
#include "domain/models/WorklogBounds.h"
#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"

#include <QFile>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>

namespace kavel {

using DatabaseStore::daysOf;
using DatabaseStore::reading;
using DatabaseStore::rowsById;

namespace {

QString text(const SQLite::Column& c)
{
    const char* p = static_cast<const char*>(c.getBlob());
    return QString::fromUtf8(p, c.getBytes());
}

std::optional<QString> optionalText(const SQLite::Column& c)
{
    return c.isNull() ? std::nullopt : std::optional(text(c));
}

QUuid uuidColumn(const SQLite::Column& c)
{
    return parseUuid(QLatin1StringView(static_cast<const char*>(c.getBlob()), c.getBytes())).value_or(QUuid());
}

// The texts that recur across the rows of one read, each made once and shared: a log repeats its
// titles, kinds and calendars many times over (a five-year log has fewer than a thousand titles for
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
    r.kindRawValue = repeated.text(q.getColumn(7));
    r.sourceCalendarIdentifier = repeated.optionalText(q.getColumn(8));
    r.sourceEventIdentifier = optionalText(q.getColumn(9));
    r.calendarLinkStateRawValue = repeated.optionalText(q.getColumn(10));
    return r;
}

// A block whose day the calendars cannot place is set aside: its row stays in the file as it is,
// outside the log, so that one such row neither hides the others nor is lost by the next save.
bool placeable(double day)
{
    return WorklogBounds::holdsDay(Date{day});
}

const std::string blockColumns = "SELECT rowid, id, day, title, note, startMinute, endMinute, kindRawValue, "
                                 "sourceCalendarIdentifier, sourceEventIdentifier, calendarLinkStateRawValue "
                                 "FROM StoredTimeBlock";

// Every placeable block row in rowid order but those of `skipped` (ascending rowids); `expected`
// rows, about. The rows set aside are counted into `setAside` when given.
std::vector<StoredTimeBlock> fetchBlockRowsExcept(SQLite::Database& db, const std::vector<std::int64_t>& skipped,
                                                  std::size_t expected, std::int64_t* setAside = nullptr)
{
    SQLite::Statement q(db, blockColumns + " ORDER BY rowid");
    std::vector<StoredTimeBlock> rows;
    rows.reserve(expected);
    RepeatedTexts repeated;
    std::int64_t aside = 0;
    while (q.executeStep()) {
        if (!placeable(q.getColumn(2).getDouble()))
            ++aside;
        else if (!std::binary_search(skipped.begin(), skipped.end(), q.getColumn(0).getInt64()))
            rows.push_back(blockRow(q, repeated));
    }
    if (setAside)
        *setAside = aside;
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

// The day of every placeable block row with its rowid, and how many rows are set aside; through
// the C interface, which reads these two columns for a fraction of what the wrapper's columns cost.
std::vector<DayRow> fetchDayRows(SQLite::Database& db, std::int64_t& setAside)
{
    sqlite3* handle = db.getHandle();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(handle, "SELECT day, rowid FROM StoredTimeBlock ORDER BY rowid", -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(handle, rc);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    std::vector<DayRow> rows;
    setAside = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const double day = sqlite3_column_double(raw, 0);
        if (placeable(day))
            rows.push_back({Date{day}, sqlite3_column_int64(raw, 1)});
        else
            ++setAside;
    }
    if (rc != SQLITE_DONE)
        throw SQLite::Exception(handle, rc);
    return rows;
}

} // namespace

WorklogDays DatabaseStore::daysOf(const std::vector<StoredTimeBlock>& rows)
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

std::map<Date, DayWorkOverride> DatabaseStore::takeSetAsideOverrides(std::optional<std::map<Date, DayWorkOverride>>& overrides)
{
    std::map<Date, DayWorkOverride> aside;
    if (!overrides)
        return aside;
    for (auto it = overrides->begin(); it != overrides->end();) {
        if (placeable(it->first.seconds)) {
            ++it;
        } else {
            aside.insert(*it);
            it = overrides->erase(it);
        }
    }
    return aside;
}

std::vector<StoredTimeBlock> DatabaseWorklogPersistence::Context::fetchBlocks()
{
    return fetchBlockRowsExcept(db, {}, 0, &setAsideRows);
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
        if (!placeable(q.getColumn(2).getDouble())) {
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
    std::int64_t suppressionsAside = 0;
    const std::vector<StoredCalendarSuppression> suppressions = fetchSuppressions(suppressionsAside);
    setAsideDayRecords = suppressionsAside;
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
            setAsideDayRecords += DatabaseStore::takeSetAsideOverrides(s.dayWorkOverrides).size();
        }
    }

    // The fetched rows are the committed state: they become the context's cache.
    templateRows.clear();
    for (StoredQuickTemplate& r : templates)
        templateRows.insert(r.id, std::move(r));
    return true;
}

std::optional<StagedSnapshot> DatabaseWorklogPersistence::readStaged(Context& c, const LaterDays& later)
{
    // The day column of every row gives the keys.
    const std::vector<DayRow> dayRows = fetchDayRows(c.db, c.setAsideRows);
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
    if (!c.readSettings(staged.snapshot, !dayKeys.empty()))
        return std::nullopt;
    if (!dayKeys.empty())
        staged.laterDayKeys = later(staged.snapshot, dayKeys);

    std::set<Date> firstKeys;
    std::set_difference(dayKeys.begin(), dayKeys.end(), staged.laterDayKeys.begin(), staged.laterDayKeys.end(),
                        std::inserter(firstKeys, firstKeys.end()));
    std::vector<StoredTimeBlock> rows;
    std::vector<std::int64_t> firstRowIDs;
    if (staged.laterDayKeys.empty()) {
        rows = c.fetchBlocks();
    } else if (!firstKeys.empty()) {
        // By rowid the first days' rows are found without reading the others again.
        for (const DayRow& row : dayRows) {
            if (firstKeys.contains(row.day))
                firstRowIDs.push_back(row.rowID);
        }
        rows = fetchBlockRows(c.db, firstRowIDs);
    }
    staged.snapshot.days = daysOf(rows);
    c.blockRows = rowsById(std::move(rows));
    c.rowsCached = true;
    c.laterRows.reset();
    // The pages read to find the days are not needed again before a save, which reads the few it
    // changes from the file.
    sqlite3_db_release_memory(c.db.getHandle());
    if (staged.laterDayKeys.empty())
        return staged;

    // The rest, every row not read above, comes through a connection of its own, so that it can
    // be read on another thread; until a save, nothing writes to the file that it could miss.
    auto laterRows = std::make_shared<LaterRows>();
    c.laterRows = laterRows;
    const std::size_t laterCount = dayRows.size() - firstRowIDs.size();
    staged.readLater = [path = c.path, firstRowIDs = std::move(firstRowIDs), laterCount, laterRows] {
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

} // namespace kavel
