// The work-log store over the 5-year log in an SQLite store file: the save after one edit, a moved
// block confirmed and saved, and the start-up from the stored log to a ready store.
#include "BenchmarkRun.h"
#include "KeptBackup.h"
#include "WorklogGenerator.h"

#include "calendar/model/CalendarService.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "store/WorklogStore.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSelection.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace kavel {
namespace {

const WorklogSnapshot& fiveYears()
{
    static const WorklogSnapshot s = datagen::generateWorklog({.years = benchmarkYears()});
    return s;
}

// The same days and blocks with a long note on each: its backups are copies of the store.
const WorklogSnapshot& pastTheBackupLimit()
{
    static const WorklogSnapshot s = datagen::withNotesPastTheBackupLimit(fiveYears());
    return s;
}

// Saves are flushed by hand; nothing may wait on a timer.
class NoCall final : public DelayedCall {};

struct StoredLog {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.store"));
    std::shared_ptr<WorklogBackup> backup =
        std::make_shared<BackupService>(dir.filePath(QStringLiteral("KavelWorklog-Sicherungen")));
    std::shared_ptr<CalendarService> calendarService = std::make_shared<CalendarService>(nullptr, nullptr, false);
    MemoryDefaults defaults;
    Calendar calendar{datagen::WorklogShape{}.zone};

    explicit StoredLog(const WorklogSnapshot& log = fiveYears())
    {
        DatabaseWorklogPersistence(QStringLiteral("Bench"), false, path).save(log);
    }

    std::unique_ptr<WorklogStore> open()
    {
        WorklogStoreEnvironment environment;
        environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
            return std::unique_ptr<DelayedCall>(new NoCall);
        };
        // The days beyond the first weeks are read where they are needed, on this thread: the
        // figures hold no waiting for another one.
        environment.runInBackground = [](std::function<void()>) {};
        auto persistence = std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("Bench"), false, path);
        const Date now = calendar.dateAt(datagen::WorklogShape{}.lastDay, 17, 0);
        return std::make_unique<WorklogStore>(now, calendar, calendarService, std::move(persistence),
                                              WorklogInitialContent::empty, false, false, backup, &defaults,
                                              std::move(environment));
    }
};

// From the stored log to a store that shows the weeks around today, which a window waits for:
// open the file, read every day key and the first weeks' blocks, re-key, take over.
void LoadToFirstDays(benchmark::State& state)
{
    StoredLog log;
    std::size_t blocks = 0;
    for (auto _ : state) {
        auto store = log.open();
        blocks = storeDayQueries(*store).blocks(storeSelection(*store).selectedDate()).size();
        benchmark::DoNotOptimize(store.get());
    }
    state.counters["today's blocks"] = double(blocks);
}
BENCHMARK(LoadToFirstDays)->Unit(benchmark::kMillisecond);

// From the stored log to a store that holds all of it: the first weeks, then the rest.
void LoadToReady(benchmark::State& state)
{
    StoredLog log;
    std::size_t days = 0;
    for (auto _ : state) {
        auto store = log.open();
        days = store->days().size();
        benchmark::DoNotOptimize(store.get());
    }
    state.counters["days"] = double(days);
    state.counters["blocks"] = double(datagen::blockCount(fiveYears()));
}
BENCHMARK(LoadToReady)->Unit(benchmark::kMillisecond);

// One block's note changes, then the store saves at once: snapshot, comparison with the last
// saved one, the day's backup check (its file already exists) and the database write; on the
// generated log, and on one whose backups are copies of the store; with the backup folder, and
// without any backup (what the save itself costs).
void SaveAfterOneEdit(benchmark::State& state)
{
    const bool pastTheLimit = state.range(0) != 0;
    const bool backups = state.range(1) != 0;
    StoredLog log(pastTheLimit ? pastTheBackupLimit() : fiveYears());
    if (!backups)
        log.backup.reset();
    auto store = log.open();
    const Date lastDay = store->days().rbegin()->first;
    int round = 0;
    // A first edit writes the day's backup file, so that the loop measures the steady state.
    WorklogDays first = store->days();
    first[lastDay].front().note = QStringLiteral("Notiz %1").arg(round);
    store->setDays(std::move(first));
    storeSaving(*store).flushPersistence();
    // A long enough log is past the limit without the notes: its backups are copies of the store too.
    const bool copies = pastTheLimit || datagen::keptAsStoreCopy(fiveYears());
    const QStringList kept = backups ? log.backup->available() : QStringList{};
    if (backups && (kept.size() != 1 || BackupService::isStoreCopy(kept.front()) != copies)) {
        state.SkipWithError("the first save did not keep the day's backup in the expected form");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        WorklogDays days = store->days();
        days[lastDay].front().note = QStringLiteral("Notiz %1").arg(++round);
        store->setDays(std::move(days));
        state.ResumeTiming();
        storeSaving(*store).flushPersistence();
    }
    if (storeBanners(*store).persistenceErrorMessage())
        state.SkipWithError("the save failed");
}
BENCHMARK(SaveAfterOneEdit)
    ->ArgNames({"pastTheBackupLimit", "backups"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// A block of the selected day is dragged to a free place: the move, its confirmation as one undo
// step and the immediate save, as the timeline's drop runs them.
void ConfirmMovedBlock(benchmark::State& state)
{
    StoredLog log;
    auto store = log.open();
    const Date day = storeSelection(*store).selectedDate();
    TimeBlock moved;
    moved.id = QUuid::createUuid();
    moved.title = QStringLiteral("Abendtermin");
    moved.startMinute = 1380;
    moved.endMinute = 1410;
    WorklogDays days = store->days();
    // The generated days are full up to midnight; the late evening is cleared for the drag.
    std::erase_if(days[day], [](const TimeBlock& b) { return b.endMinute > 1275; });
    days[day].push_back(moved);
    sortInBlockOrder(days[day]);
    store->setDays(std::move(days));
    storeSaving(*store).flushPersistence();
    int round = 0;
    for (auto _ : state)
        storeBlockEdits(*store).moveBlock(moved.id, ++round % 2 ? 1410 : 1380, MinuteRange{0, 1440});
    const std::vector<TimeBlock> after = storeDayQueries(*store).blocks(day);
    const bool placed = std::any_of(after.begin(), after.end(), [&](const TimeBlock& b) {
        return b.id == moved.id && b.startMinute == (round % 2 ? 1410 : 1380);
    });
    if (!placed || storePendingChanges(*store).pendingChange() || storeBanners(*store).persistenceErrorMessage())
        state.SkipWithError("the move was not confirmed and saved");
}
BENCHMARK(ConfirmMovedBlock)->Unit(benchmark::kMillisecond);

// The 5-year log with one project mentioned on every working day; the count of those days.
std::size_t mentionEveryWorkingDay(WorklogSnapshot& log, const QString& markup)
{
    std::size_t mentioned = 0;
    for (auto& [day, blocks] : log.days) {
        const auto own = std::find_if(blocks.begin(), blocks.end(),
                                      [](const TimeBlock& b) { return b.kind == BlockKind::logged; });
        if (own == blocks.end())
            continue;
        own->note += u' ' + markup;
        ++mentioned;
    }
    return mentioned;
}

// The safety backup's file stays unwritten, to show what the rest of a rename costs.
class UnwrittenReferenceBackup final : public WorklogBackup {
public:
    explicit UnwrittenReferenceBackup(std::shared_ptr<WorklogBackup> inner) : m_inner(std::move(inner)) {}
    QString directory() const override { return m_inner->directory(); }
    Kept saveDaily(const BackupDocument& document, Date now, qint64 spaceToLeave = 0,
                   const StoreCopy* copy = nullptr) override
    {
        return m_inner->saveDaily(document, now, spaceToLeave, copy);
    }
    bool hasDaily(Date now) const override { return m_inner->hasDaily(now); }
    Kept saveBeforeRestore(const BackupDocument& document, const StoreCopy* copy = nullptr) override
    {
        return m_inner->saveBeforeRestore(document, copy);
    }
    Kept saveBeforeReferenceChange(const BackupDocument&, const StoreCopy* = nullptr) override
    {
        return Kept::nothing;
    }
    QStringList available() const override { return m_inner->available(); }

private:
    std::shared_ptr<WorklogBackup> m_inner;
};

// The project is renamed everywhere at once and back, each time with the store's save: the
// check of the new name, the safety backup of the whole log, the rewrite of every day and the
// save of the result.
void renameEverywhere(benchmark::State& state, bool writeSafetyBackup)
{
    const WorklogReference first{ReferenceKind::project, QStringLiteral("Jahresprojekt")};
    const WorklogReference second{ReferenceKind::project, QStringLiteral("Jahresprojekt Neu")};
    WorklogSnapshot tagged = fiveYears();
    const std::size_t mentioned = mentionEveryWorkingDay(tagged, QStringLiteral("#[Jahresprojekt]"));
    StoredLog log;
    DatabaseWorklogPersistence(QStringLiteral("Bench"), false, log.path).save(tagged);
    if (!writeSafetyBackup)
        log.backup = std::make_shared<UnwrittenReferenceBackup>(log.backup);
    auto store = log.open();
    bool forth = true;
    for (auto _ : state) {
        const bool renamed = forth ? storeReferences(*store).renameReference(first, second.name)
                                   : storeReferences(*store).renameReference(second, first.name);
        storeSaving(*store).flushPersistence();
        if (!renamed || storeBanners(*store).persistenceErrorMessage()) {
            state.SkipWithError("the rename was refused or not saved");
            break;
        }
        forth = !forth;
    }
    state.counters["entries"] = double(mentioned);
}

// Every safety backup is a new file holding the whole log: a few rounds show the figure.
void RenameReferenceEverywhere(benchmark::State& state)
{
    renameEverywhere(state, true);
}
BENCHMARK(RenameReferenceEverywhere)->Unit(benchmark::kMillisecond)->Iterations(12);

void RenameReferenceEverywhereWithoutBackupFile(benchmark::State& state)
{
    renameEverywhere(state, false);
}
BENCHMARK(RenameReferenceEverywhereWithoutBackupFile)->Unit(benchmark::kMillisecond)->Iterations(12);

// The two parts of every save that grow with the whole log, without the database.
void SnapshotAndCompare(benchmark::State& state)
{
    StoredLog log;
    auto store = log.open();
    const WorklogSnapshot saved = storeSaving(*store).snapshot();
    for (auto _ : state) {
        const WorklogSnapshot current = storeSaving(*store).snapshot();
        benchmark::DoNotOptimize(current == saved);
    }
}
BENCHMARK(SnapshotAndCompare)->Unit(benchmark::kMillisecond);

// The search overlay while a query is typed: every keystroke asks a new question over all days.
const QString typedQuery = QStringLiteral("abstimmung kundenportal anna");

// The steady state: the searchable texts were folded by an earlier search.
void SearchKeystroke(benchmark::State& state)
{
    StoredLog log;
    auto store = log.open();
    const Date now = log.calendar.dateAt(datagen::WorklogShape{}.lastDay, 17, 0);
    storeSearch(*store).search(typedQuery.left(1), WorklogSearchScope::allTime, std::nullopt, now);
    qsizetype typed = 1;
    std::size_t hits = 0;
    for (auto _ : state) {
        typed = typed % typedQuery.size() + 1;
        hits =
            storeSearch(*store).search(typedQuery.left(typed), WorklogSearchScope::allTime, std::nullopt, now).size();
    }
    state.counters["last hits"] = double(hits);
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond);

// The first keystroke after the store opened, which folds every block's text once.
void SearchFirstKeystroke(benchmark::State& state)
{
    StoredLog log;
    const Date now = log.calendar.dateAt(datagen::WorklogShape{}.lastDay, 17, 0);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = log.open();
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            storeSearch(*store).search(typedQuery.left(1), WorklogSearchScope::allTime, std::nullopt, now));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SearchFirstKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
