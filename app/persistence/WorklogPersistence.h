#pragma once

#include "persistence/StoreCopy.h"
#include "persistence/WorklogSnapshot.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

// A stored log read in two steps, so that the days a window shows first need not wait for years
// of others (see WorklogPersistence::loadStaged).
struct StagedSnapshot {
    // What load() returns, without the blocks of the days in `laterDayKeys` (and of the days the
    // load was not asked about, where `laterKeysUnknown`).
    WorklogSnapshot snapshot;
    std::set<Date> laterDayKeys;
    // Where the load was given the first days: readLater also brings days that `later` was not
    // asked about, every stored day well outside the first ones.
    bool laterKeysUnknown = false;
    // Reads the blocks of the later days, keyed as stored: at most once, on any thread, before
    // the next save or load. Empty when no day was left for later.
    std::function<WorklogDays()> readLater;
};

// Entries a store file holds that its last load left out, because their days cannot be placed on
// the calendar; they stay in the file as they are.
struct SetAsideEntries {
    std::int64_t count = 0;
    // Calendar suppressions and day overrides of such days, kept alike.
    std::int64_t dayRecords = 0;
    QString file;
    // `file` is the previous store file, where it lies since a new one took its path.
    bool previousFile = false;
    // Work schedules and saved statistics views that name such a day, kept alike.
    std::int64_t settings = 0;

    friend bool operator==(const SetAsideEntries&, const SetAsideEntries&) = default;
};

// A store file written anew in full because the one open had gone from its path.
struct ReplacedStoreFile {
    QString path;
    // Where the file that went lies now; empty when it has no name left.
    QString previousAt;

    friend bool operator==(const ReplacedStoreFile&, const ReplacedStoreFile&) = default;
};

// What changed since the last save or load, for WorklogPersistence::saveChanges: known when the
// changes were made, so that neither side compares or copies the whole log to find them.
struct WorklogChanges {
    // The snapshot without its days.
    const WorklogSnapshot& settings;
    // Whether `settings` differ from what was last stored or loaded.
    bool settingsChanged = true;
    // Every day of the log: a day's blocks in any order, a day without blocks allowed.
    const WorklogDays& days;
    // The days whose blocks may differ from what was last stored or loaded, the days a block
    // left included; every other day's blocks are as they were.
    const std::set<Date>& changedDays;
    // How many blocks `days` holds.
    std::size_t blockCount = 0;

    // The whole snapshot, normalised, as save() takes it.
    WorklogSnapshot whole() const;
};

// The one seam between a work-log store and the place its work log lives. Both calls throw.
class WorklogPersistence {
public:
    virtual ~WorklogPersistence() = default;
    // The stored snapshot, or none when nothing has been stored yet. Day keys come back as saved.
    virtual std::optional<WorklogSnapshot> load() = 0;
    // Stores the whole snapshot; afterwards load() returns it.
    virtual void save(const WorklogSnapshot& snapshot) = 0;
    // As save() of changes.whole(), told what differs from what this persistence last stored or
    // loaded. This one stores the whole snapshot.
    virtual void saveChanges(const WorklogChanges& changes);
    // As save(), for a restored backup's snapshot: settings in it that name a day no calendar
    // places are kept as it holds them, in place of those the store kept for the same day or view.
    // A save writes such settings as the log holds them.
    virtual void restore(const WorklogSnapshot& snapshot) { save(snapshot); }

    // Gets the stored snapshot without its days and the keys of every stored day that holds
    // blocks (ascending); answers the keys whose blocks may come later. It may throw, and so
    // fail the load.
    using LaterDays = std::function<std::set<Date>(const WorklogSnapshot& settings, const std::vector<Date>& dayKeys)>;
    // The instants, [from, to), of the days a window shows first. A store that can find the
    // days about them without reading the others asks `later` about those alone and leaves every
    // other day for readLater (StagedSnapshot::laterKeysUnknown).
    struct FirstDays {
        Date from;
        Date to;
    };
    // The stored snapshot as load() gives it, but with the days that `later` picks left for
    // the snapshot's readLater. This one reads everything at once and leaves nothing for later.
    virtual std::optional<StagedSnapshot> loadStaged(const LaterDays& later,
                                                     std::optional<FirstDays> first = std::nullopt);

    // The bytes the stored log takes on a disk: about what a save of the whole log may write
    // again. None where nothing is kept on a disk.
    virtual std::optional<qint64> sizeOnDisk() const { return std::nullopt; }
    // The store file that the last successful save found removed or moved away and therefore
    // wrote anew in full; answered once. None from a persistence without a file.
    virtual std::optional<ReplacedStoreFile> takeReplacedStoreFile() { return std::nullopt; }
    // What the last load set aside; none when it left nothing out.
    virtual std::optional<SetAsideEntries> setAsideEntries() const { return std::nullopt; }
    // A copy of the stored log as the last save or load left it, for a backup of a log too large
    // for a backup file; it is made when its writer runs. None where the log lives in no file.
    virtual std::optional<StoreCopy> storeCopy() { return std::nullopt; }
};

// Keeps the snapshot in memory: demo and practice stores.
class MemoryWorklogPersistence final : public WorklogPersistence {
public:
    explicit MemoryWorklogPersistence(std::optional<WorklogSnapshot> snapshot = std::nullopt)
        : m_snapshot(std::move(snapshot))
    {
    }
    std::optional<WorklogSnapshot> load() override { return m_snapshot; }
    void save(const WorklogSnapshot& snapshot) override { m_snapshot = snapshot; }
    const std::optional<WorklogSnapshot>& snapshot() const { return m_snapshot; }

private:
    std::optional<WorklogSnapshot> m_snapshot;
};

// Stands in for a database that could not be opened: every call fails with that error's text.
class UnavailableWorklogPersistence final : public WorklogPersistence {
public:
    // `retryCanHelp` false: the file it stands in for is one that trying again will not open.
    explicit UnavailableWorklogPersistence(QString reason, bool retryCanHelp = true)
        : m_reason(std::move(reason)), m_retryCanHelp(retryCanHelp)
    {
    }
    std::optional<WorklogSnapshot> load() override;
    void save(const WorklogSnapshot& snapshot) override;
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
    bool m_retryCanHelp = true;
};

} // namespace kavel
