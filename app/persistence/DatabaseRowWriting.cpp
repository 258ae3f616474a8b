#include "persistence/DatabaseWorklogContext.h"

#include "persistence/StoredSnapshotMetadata.h"
#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"

#include <QSet>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>

namespace kavel {

using DatabaseStore::utf8;

namespace {

void bindOptional(SQLite::Statement& st, int index, const std::optional<QString>& v)
{
    if (v)
        st.bind(index, utf8(*v));
    else
        st.bind(index);
}

// The statements a save writes block rows with, prepared once per save.
struct BlockWrites {
    BlockWrites(SQLite::Database& database, QHash<QUuid, CommittedBlock>& cachedRows, std::int64_t& setAsideTaken)
        : db(database), rows(cachedRows), takenAside(setAsideTaken)
    {
    }

    SQLite::Database& db;
    QHash<QUuid, CommittedBlock>& rows;
    std::int64_t& takenAside;
    SQLite::Statement insertStatement{db, "INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, "
                                          "kindRawValue, sourceCalendarIdentifier, sourceEventIdentifier, "
                                          "calendarLinkStateRawValue) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"};
    SQLite::Statement updateStatement{db, "UPDATE StoredTimeBlock SET day = ?2, title = ?3, note = ?4, startMinute = ?5, "
                                          "endMinute = ?6, kindRawValue = ?7, sourceCalendarIdentifier = ?8, "
                                          "sourceEventIdentifier = ?9, calendarLinkStateRawValue = ?10 WHERE rowid = ?1"};
    // A row that keeps its day leaves the day index as it is: SQLite rewrites an index entry for
    // every column set, changed or not, so the day is set only where it changes.
    SQLite::Statement updateSameDayStatement{db, "UPDATE StoredTimeBlock SET title = ?3, note = ?4, startMinute = ?5, "
                                                 "endMinute = ?6, kindRawValue = ?7, sourceCalendarIdentifier = ?8, "
                                                 "sourceEventIdentifier = ?9, calendarLinkStateRawValue = ?10 "
                                                 "WHERE rowid = ?1"};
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
        SQLite::Statement& statement = it->day == day ? updateSameDayStatement : updateStatement;
        statement.reset();
        statement.bind(1, int64_t(row.rowID));
        bindAttributes(statement, row);
        statement.exec();
        *it = CommittedBlock(row);
    }

    // A block whose id is already stored makes the insert fail, and with it the whole save; but a
    // row set aside for its day may hold the id: a restored backup brings the entry back on its
    // real day. Where that row holds the same entry, the block takes it; else the row keeps all it
    // holds, under a new id of its own, and the block gets a row of its own: what the file kept is
    // never lost.
    void insert(Date day, const TimeBlock& b)
    {
        StoredTimeBlock row(day, b);
        const auto write = [&] {
            // Not reset(), which throws a failed step's error once more.
            insertStatement.tryReset();
            insertStatement.bind(1, utf8(uuidText(b.id)));
            bindAttributes(insertStatement, row);
            insertStatement.exec();
            row.rowID = db.getLastInsertRowid();
        };
        try {
            write();
        } catch (const SQLite::Exception& e) {
            const std::optional<StoredTimeBlock> aside = e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE &&
                                                                 !rows.contains(b.id)
                                                             ? DatabaseStore::setAsideBlockRow(db, b.id)
                                                             : std::nullopt;
            if (!aside)
                throw;
            if (sameEntry(*aside, row)) {
                row.rowID = aside->rowID;
                updateStatement.reset();
                updateStatement.bind(1, int64_t(row.rowID));
                bindAttributes(updateStatement, row);
                updateStatement.exec();
                ++takenAside;
            } else {
                SQLite::Statement renew(db, "UPDATE StoredTimeBlock SET id = ?2 WHERE rowid = ?1");
                renew.bind(1, int64_t(aside->rowID));
                renew.bind(2, utf8(uuidText(QUuid::createUuid())));
                renew.exec();
                write();
            }
        }
        rows.insert(b.id, CommittedBlock(row));
    }

    // The same entry: the whole stored block as `placed` writes it, but for its row and its day.
    static bool sameEntry(StoredTimeBlock aside, const StoredTimeBlock& placed)
    {
        aside.rowID = placed.rowID;
        aside.day = placed.day;
        return aside == placed;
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

// The settings that name a day no calendar places in the stored settings; none from the older
// form that held only the reminder settings. Each member is read alone, as a load reads it.
SetAsideSettings storedSetAsideSettings(const QByteArray& settings)
{
    if (settings.isEmpty())
        return {};
    QJsonObject stored;
    try {
        stored = json::parse(settings).toObject();
    } catch (const json::JsonFormatError&) {
        return {};
    }
    StoredSnapshotMetadata read;
    const auto member = [&](QLatin1StringView key, auto readInto) {
        try {
            if (stored.contains(key))
                readInto(stored.value(key));
        } catch (const json::JsonFormatError&) {
        }
    };
    member(QLatin1StringView("dayWorkOverrides"),
           [&](const QJsonValue& v) { read.dayWorkOverrides = SnapshotJson::readOverrides(v); });
    member(QLatin1StringView("workSchedules"),
           [&](const QJsonValue& v) { read.workSchedules = SnapshotJson::readSchedules(v); });
    member(QLatin1StringView("statisticsConfiguration"),
           [&](const QJsonValue& v) { read.statisticsConfiguration = StatisticsConfiguration::fromJson(v); });
    return SetAsideSettings::takeFrom(read);
}

} // namespace

void DatabaseWorklogPersistence::Context::synchronizeBlocks(const WorklogDays& days)
{
    // The cached rows are brought up to date in place, so that a save of a large log copies none
    // of them. A failed save drops the whole cache and the next one fetches the stored rows again.
    QSet<QUuid> kept;
    kept.reserve(blockRows.size());
    BlockWrites writes(db, blockRows, setAsideTaken);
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

bool DatabaseWorklogPersistence::Context::synchronizeChangedBlocks(const WorklogDays& days, const std::set<Date>& changed,
                                                                   std::size_t blocks)
{
    // Trusted for the other days only as far as the rows agree: a repeated id, or a count of
    // rows that the changed days do not explain, hands over to the comparison of every row, in
    // the same transaction. A block that came from another day takes its row along.
    QSet<QUuid> kept;
    BlockWrites writes(db, blockRows, setAsideTaken);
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

std::int64_t DatabaseWorklogPersistence::Context::synchronizeSuppressions(const CalendarSuppressions& suppressions)
{
    // The rows of days no calendar places were never read into the log: they stay as they are.
    std::int64_t aside = 0;
    {
        SQLite::Statement rows(db, "SELECT rowid, day FROM StoredCalendarSuppression");
        SQLite::Statement remove(db, "DELETE FROM StoredCalendarSuppression WHERE rowid = ?1");
        std::vector<std::int64_t> placed;
        while (rows.executeStep()) {
            if (DatabaseStore::placeableDay(rows.getColumn(1)))
                placed.push_back(rows.getColumn(0).getInt64());
            else
                ++aside;
        }
        for (const std::int64_t rowID : placed) {
            remove.reset();
            remove.bind(1, int64_t(rowID));
            remove.exec();
        }
    }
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
    return aside;
}

SetAsideSettings DatabaseWorklogPersistence::Context::writeMetadata(const WorklogSnapshot& s, bool restored)
{
    const std::vector<StoredReminderPreferences> rows = fetchReminderPreferences();
    std::int64_t rowID = 0;
    StoredSnapshotMetadata metadata = StoredSnapshotMetadata::from(s);
    if (rows.empty()) {
        db.exec("INSERT INTO StoredReminderPreferences DEFAULT VALUES");
        rowID = db.getLastInsertRowid();
    } else {
        rowID = rows.front().rowID;
    }
    if (!setAsideSettings)
        setAsideSettings = rows.empty() ? SetAsideSettings() : storedSetAsideSettings(rows.front().settings);
    // The settings that name a day no calendar places were left out of the log: the settings
    // written anew keep them as stored. A restored backup brings its own; any other snapshot's
    // settings are the log's, written as it holds them, so that a later edit or removal of them
    // reaches the file.
    SetAsideSettings kept = *setAsideSettings;
    if (restored) {
        kept.add(SetAsideSettings::takeFrom(metadata));
        // One id names one view: a stored one whose id the backup uses goes.
        if (metadata.statisticsConfiguration)
            std::erase_if(kept.savedViews, [&](const auto& held) {
                return std::ranges::any_of(metadata.statisticsConfiguration->savedViews,
                                           [&](const SavedStatisticsView& v) { return v.id == held.second.id; });
            });
    }
    kept.putInto(metadata);
    const QByteArray bytes = json::compact(metadata.toJson());
    SQLite::Statement update(db, "UPDATE StoredReminderPreferences SET settings = ?2 WHERE rowid = ?1");
    update.bind(1, int64_t(rowID));
    update.bind(2, bytes.constData(), int(bytes.size()));
    update.exec();
    return kept;
}

void DatabaseWorklogPersistence::synchronize(const WorklogSnapshot& snapshot, const WorklogChanges* changes)
{
    const WorklogDays& days = changes ? changes->days : snapshot.days;
    try {
        d->cacheRows();
        d->setAsideTaken = 0;
        SQLite::Transaction tx(d->db);
        if (!changes || !d->synchronizeChangedBlocks(days, changes->changedDays, changes->blockCount))
            d->synchronizeBlocks(days);
        // Settings as they were stored need no write: the suppressions alone are every row again.
        const bool settingsChanged = !changes || changes->settingsChanged;
        QHash<QUuid, StoredQuickTemplate> templates;
        std::int64_t suppressionsAside = d->setAsideSuppressions;
        std::optional<SetAsideSettings> settingsAside;
        if (settingsChanged) {
            d->synchronizeTemplates(snapshot.quickTemplates, templates);
            d->synchronizePreferences(snapshot);
            suppressionsAside = d->synchronizeSuppressions(snapshot.calendarSuppressions);
            settingsAside = d->writeMetadata(snapshot, m_restoring);
        }
        tx.commit();
        if (settingsChanged) {
            d->templateRows = std::move(templates);
            d->setAsideSettings = std::move(settingsAside);
        }
        d->setAsideRows -= d->setAsideTaken;
        d->setAsideSuppressions = suppressionsAside;
    } catch (...) {
        // The transaction has rolled back; the next save starts again from the stored rows.
        d->rowsCached = false;
        throw;
    }
}

} // namespace kavel
