#pragma once

// Fakes and builders shared by the store tests: a persistence and a backup that record what the
// store asks of them, a scheduler whose time the test advances by hand, a fixed clock, and a
// probe into the store's private operations (the editing operations that drive them are not
// part of these tests).
#include "store/WorklogStore.h"

#include "calendar/model/CalendarService.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/Defaults.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSavingState.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "support/ManualScheduler.h"
#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
// The store's private operations, as the editing operations of the store use them.
struct WorklogStoreProbe {
    static void registerUndo(WorklogStore& s, std::optional<Date> day = std::nullopt)
    {
        storeData(s).registerUndo(day);
    }
    static void finishAction(WorklogStore& s) { storeData(s).finishAction(); }
    static WorklogUndoSnapshot undoSnapshot(const WorklogStore& s, Date day) { return storeData(s).undoSnapshot(day); }
    static void recordUndo(WorklogStore& s, std::vector<WorklogUndoSnapshot> before,
                           std::vector<WorklogUndoSnapshot> after, std::set<QString> added = {})
    {
        storeData(s).recordUndo(std::move(before), std::move(after), std::move(added));
    }
    static const std::vector<WorklogUndoAction>& undoStack(const WorklogStore& s) { return storeData(s).m_undoStack; }
    static const std::vector<WorklogUndoAction>& redoStack(const WorklogStore& s) { return storeData(s).m_redoStack; }
    static void schedulePersistence(WorklogStore& s) { storeData(s).schedulePersistence(); }
    static void clearTransientState(WorklogStore& s) { storeData(s).clearTransientState(); }
    static void showActionFeedback(WorklogStore& s, WorklogActionFeedback::Kind kind)
    {
        storeData(s).showActionFeedback(kind);
    }
    static void acknowledgeEntry(WorklogStore& s, bool hadOpenItems, Date now)
    {
        storeData(s).acknowledgeEntry(hadOpenItems, now);
    }
    static bool persistenceWritable(const WorklogStore& s) { return storeData(s).m_saving->persistenceWritable; }
    static bool initialLoadFailed(const WorklogStore& s) { return storeData(s).m_saving->initialLoadFailed; }
    static std::optional<WorklogSnapshot> lastSavedSnapshot(const WorklogStore& s)
    {
        return storeData(s).lastSavedSnapshot();
    }
    // How many saved days the store holds apart from its own.
    static std::size_t savedDaysApart(const WorklogStore& s)
    {
        storeData(s).awaitDeferredDays();
        return storeData(s).m_days.differingDays();
    }
    static const std::optional<WorklogSnapshot>& failedLoadBaseline(const WorklogStore& s)
    {
        return storeData(s).m_saving->failedLoadBaseline;
    }
    static const std::set<Date>& liveCalendarDates(const WorklogStore& s)
    {
        storeData(s).awaitDeferredDays();
        return storeData(s).m_liveCalendarDates;
    }
    static void removeLinkedCalendarBlocks(WorklogStore& s, const QString& calendarIdentifier)
    {
        storeData(s).removeLinkedCalendarBlocks(calendarIdentifier);
    }
    // Days of a long stored log are still being read.
    static bool deferredDaysPending(const WorklogStore& s) { return storeData(s).m_deferredDays != nullptr; }
    static const std::shared_ptr<WorklogPersistence>& persistence(const WorklogStore& s)
    {
        return storeData(s).m_saving->persistence;
    }
    static const std::shared_ptr<WeekEntryDraft>& weekConfirmationDraft(const WorklogStore& s)
    {
        return storeData(s).m_weekDrafts->weekConfirmationDraft();
    }
    static void setWeekConfirmationDraft(WorklogStore& s, std::shared_ptr<WeekEntryDraft> draft)
    {
        storeData(s).m_weekDrafts->setWeekConfirmationDraft(std::move(draft));
    }
    static void setActionFeedback(WorklogStore& s, WorklogActionFeedback feedback)
    {
        storeData(s).m_actionFeedback = feedback;
    }
};

namespace test {

inline const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
inline const QTimeZone newYork(QByteArrayLiteral("America/New_York"));
inline const QTimeZone utc(QByteArrayLiteral("UTC"));

inline Date at(QDate day, int hour, int minute = 0, int second = 0, const QTimeZone& zone = berlin)
{
    return Date::fromDateTime(QDateTime(day, QTime(hour, minute, second), zone));
}

inline Date dayKey(QDate day, const QTimeZone& zone = berlin)
{
    return Calendar(zone).startOfDay(day);
}

// A Wednesday.
inline const QDate today(2026, 3, 4);

inline TimeBlock calendarCopy(int n, std::int64_t start, std::int64_t end)
{
    return asCalendarCopy(block(n, start, end, BlockKind::calendar), n);
}

// Records loads and saves; each can be made to fail.
class FakePersistence final : public WorklogPersistence {
public:
    explicit FakePersistence(std::optional<WorklogSnapshot> snapshot = std::nullopt) : stored(std::move(snapshot)) {}

    std::optional<WorklogSnapshot> load() override
    {
        ++loads;
        if (loadFailure)
            throw PersistenceFailure::unavailable(*loadFailure, !loadFailureLasting);
        return stored;
    }
    void save(const WorklogSnapshot& snapshot) override
    {
        if (saveFailure)
            throw PersistenceFailure::unavailable(*saveFailure);
        stored = snapshot;
        saved.push_back(snapshot);
    }
    // Writes only what it is told changed, as a store file does: every other day, and the settings
    // unless they changed, stay as stored.
    void saveChanges(const WorklogChanges& changes) override
    {
        if (saveFailure)
            throw PersistenceFailure::unavailable(*saveFailure);
        WorklogSnapshot next = changes.settingsChanged || !stored ? changes.settings : *stored;
        next.days = stored ? stored->days : WorklogDays{};
        for (const Date day : changes.changedDays) {
            const auto now = changes.days.find(day);
            if (now == changes.days.end())
                next.days.erase(day);
            else
                next.days[day] = now->second;
        }
        stored = std::move(next).normalized();
        saved.push_back(*stored);
        told.push_back({changes.changedDays, changes.settingsChanged});
    }
    std::optional<qint64> sizeOnDisk() const override { return storedSize; }
    std::optional<SetAsideEntries> setAsideEntries() const override { return setAside; }

    // What each saveChanges was told.
    struct Told {
        std::set<Date> days;
        bool settings = false;
    };
    std::vector<Told> told;
    std::optional<WorklogSnapshot> stored;
    std::optional<qint64> storedSize;
    std::optional<SetAsideEntries> setAside;
    std::vector<WorklogSnapshot> saved;
    int loads = 0;
    std::optional<QString> loadFailure;
    // The load fails in a way that trying again cannot mend.
    bool loadFailureLasting = false;
    std::optional<QString> saveFailure;
};

// Records the daily and safety backups; each can be made to fail.
class FakeBackup final : public WorklogBackup {
public:
    QString directory() const override { return QStringLiteral("/nowhere"); }
    Kept saveDaily(const BackupDocument& document, Date now, qint64 spaceToLeave = 0,
                   const StoreCopy* copy = nullptr) override
    {
        if (whenDaily)
            whenDaily();
        if (dailyFailure)
            throw PersistenceFailure::unavailable(*dailyFailure);
        daily.push_back({document, now, spaceToLeave, copy != nullptr});
        return Kept::file;
    }
    Kept saveBeforeRestore(const BackupDocument& document, const StoreCopy* = nullptr) override
    {
        if (restoreFailure)
            throw PersistenceFailure::unavailable(*restoreFailure);
        beforeRestore.push_back(document);
        return Kept::file;
    }
    Kept saveBeforeReferenceChange(const BackupDocument& document, const StoreCopy* = nullptr) override
    {
        if (referenceChangeFailure)
            throw PersistenceFailure::unavailable(*referenceChangeFailure);
        beforeReferenceChange.push_back(document);
        return Kept::file;
    }
    QStringList available() const override { return {}; }

    struct Daily {
        BackupDocument document;
        Date now;
        qint64 spaceToLeave = 0;
        // A copy of the store was offered in its place.
        bool storeCopyOffered = false;
    };
    std::vector<Daily> daily;
    std::vector<BackupDocument> beforeRestore;
    std::vector<BackupDocument> beforeReferenceChange;
    std::optional<QString> dailyFailure;
    // Called as a daily backup begins, to see what else has happened by then.
    std::function<void()> whenDaily;
    std::optional<QString> restoreFailure;
    std::optional<QString> referenceChangeFailure;
};

// A store on fakes, in Berlin, created at 10:00 on `today` with a clock the test sets.
struct StoreFixture {
    std::shared_ptr<FakePersistence> persistence = std::make_shared<FakePersistence>();
    std::shared_ptr<FakeBackup> backup = std::make_shared<FakeBackup>();
    MemoryDefaults defaults;
    ManualScheduler scheduler;
    Date clock = at(today, 10);
    Calendar systemCalendar{berlin};
    std::shared_ptr<CalendarService> calendarService =
        std::make_shared<CalendarService>(nullptr, nullptr, false);

    WorklogStoreEnvironment environment()
    {
        WorklogStoreEnvironment e;
        e.now = [this] { return clock; };
        e.scheduleDelayedCall = scheduler.scheduler();
        e.currentCalendar = [this] { return systemCalendar; };
        return e;
    }

    std::unique_ptr<WorklogStore> make(WorklogInitialContent content = WorklogInitialContent::empty,
                                       bool demo = false)
    {
        return std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), calendarService, persistence, content,
                                              demo, true, backup, &defaults, environment());
    }

    // The log as a store would have saved it, so that loading it writes nothing.
    static WorklogSnapshot storedForm(WorklogDays days)
    {
        WorklogSnapshot s;
        s.days = std::move(days);
        s.quickTemplates = WorklogStore::defaultTemplates();
        s.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
        s.workingWeekdays = std::set<std::int64_t>{2, 3, 4, 5, 6};
        return s.normalized();
    }
};

// How often a spy saw the property announced.
inline int count(const QSignalSpy& spy, WorklogStoreProperty property)
{
    int n = 0;
    for (const QList<QVariant>& args : spy)
        n += args.at(0).value<WorklogStoreProperty>() == property ? 1 : 0;
    return n;
}

// One edit of a day as the editing operations record it: open the step, change, finish, save.
inline void editDay(WorklogStore& store, Date day, const std::function<void(std::vector<TimeBlock>&)>& change)
{
    WorklogStoreProbe::registerUndo(store, day);
    WorklogDays days = store.allDays();
    change(days[day]);
    sortInBlockOrder(days[day]);
    store.setDays(std::move(days));
    WorklogStoreProbe::finishAction(store);
}

} // namespace test
} // namespace kavel
