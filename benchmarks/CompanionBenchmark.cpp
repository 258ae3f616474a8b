// The companion's heartbeat with 500 sessions in its journal, and a checkpoint with its immediate
// save over the 5-year log in an SQLite store file. The system zone is the log's (TZ), read the
// way the running program reads it on every tick.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "companion/controller/CompanionController.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStore.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreSaving.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

class NoCall final : public DelayedCall {};

const datagen::WorklogShape shape;

WorklogStoreEnvironment benchEnvironment()
{
    WorklogStoreEnvironment environment;
    environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
        return std::unique_ptr<DelayedCall>(new NoCall);
    };
    environment.runInBackground = [](std::function<void()>) {};
    return environment;
}

// 499 booked-later sessions of the last weeks, in review, each with a work and a pause interval.
CompanionJournal reviewedSessions(const Calendar& calendar)
{
    CompanionJournal journal;
    for (int i = 0; i < 499; ++i) {
        const QDate day = shape.lastDay.addDays(-(i / 10) - 1);
        const Date start = calendar.dateAt(day, 8 + i % 10, 0);
        CompanionSession s;
        s.id = QUuid::createUuid();
        s.title = QStringLiteral("Konzept %1 #[Kunde]").arg(i);
        s.note = QStringLiteral("• erster Punkt\n• zweiter Punkt");
        s.phase = CompanionPhase::review;
        s.intervals = {{QUuid::createUuid(), start, start.addingSeconds(1800), false},
                       {QUuid::createUuid(), start.addingSeconds(1800), start.addingSeconds(2400), true}};
        s.timeZoneIdentifier = QString::fromUtf8(calendar.timeZone().id());
        s.checkpoint = start.addingSeconds(2400);
        journal.sessions.push_back(std::move(s));
    }
    return journal;
}

// A controller over the store with today's eight meetings, in the automatic calendar mode (the
// tick then looks for a meeting to switch to), and one running session.
struct Companion {
    std::shared_ptr<CalendarService> connection = std::make_shared<CalendarService>(nullptr, nullptr, false);
    std::unique_ptr<MeetingAgendaService> agenda;
    std::unique_ptr<CompanionController> controller;
    Date clock;
    double uptime = 1000;

    Companion(WorklogStore& store, Date start) : clock(start)
    {
        connection->setAccessState(CalendarAccessState::fullAccess);
        connection->setSelectedCalendarIdentifier(QStringLiteral("work"));
        MeetingAgendaEnvironment environment;
        environment.clock = [this] { return clock; };
        const Calendar calendar = store.calendar();
        environment.readEvents = [calendar](Date) {
            std::vector<CalendarEventSnapshot> events;
            for (int h = 9; h < 17; ++h) {
                CalendarEventSnapshot e;
                e.identifier = QStringLiteral("meeting-%1").arg(h);
                e.title = e.identifier;
                // All begun before the first tick and running past the last: eight candidates
                // to check on every beat, and never exactly one to switch to.
                e.startDate = calendar.dateAt(shape.lastDay, 10, h);
                e.endDate = calendar.dateAt(shape.lastDay, 23, 0);
                e.isAvailabilityKnown = true;
                events.push_back(e);
            }
            return std::optional(events);
        };
        agenda = std::make_unique<MeetingAgendaService>(connection, nullptr, environment);
        agenda->refresh(false, true);
        storeCompanion(store).setCompanionJournal(reviewedSessions(store.calendar()));
        storeSaving(store).flushPersistence();
        controller = std::make_unique<CompanionController>(
            store, *agenda, nullptr, [this] { return clock; }, [this] { return uptime; }, false, true);
        controller->setCalendarMode(CompanionCalendarMode::automatic);
        controller->switchTask();
    }
    // One second later, on both clocks.
    void beat(double seconds = 1)
    {
        clock = clock.addingSeconds(seconds);
        uptime += seconds;
        controller->tick();
    }
};

// The heartbeat between checkpoints, as the timer runs it each second.
void Tick(benchmark::State& state)
{
    QTemporaryDir dir;
    const Calendar calendar(shape.zone);
    WorklogStore store(calendar.dateAt(shape.lastDay, 10, 0), calendar,
                       std::make_shared<CalendarService>(nullptr, nullptr, false),
                       std::make_shared<MemoryWorklogPersistence>(), WorklogInitialContent::empty, false, false,
                       std::make_shared<BackupService>(dir.filePath(QStringLiteral("Sicherungen"))), nullptr,
                       benchEnvironment());
    // Starting after the half hour keeps the meetings' starts out of the measured ticks.
    Companion companion(store, calendar.dateAt(shape.lastDay, 10, 40));
    int second = 0;
    for (auto _ : state) {
        // Every 15th beat writes a checkpoint; that one is measured below.
        if (++second % 15 == 0) {
            state.PauseTiming();
            companion.beat();
            state.ResumeTiming();
            continue;
        }
        companion.beat();
    }
    if (!companion.controller->active())
        state.SkipWithError("the live session was recovered");
    state.counters["sessions"] = double(storeCompanion(store).companionJournal().sessions.size());
}
// 20,000 beats end in the afternoon of the same day.
BENCHMARK(Tick)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The tick that writes a checkpoint and saves the 5-year log with the journal at once.
void CheckpointOnFiveYearLog(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.store"));
    DatabaseWorklogPersistence(QStringLiteral("Bench"), false, path).save(datagen::generateWorklog({.years = benchmarkYears()}));
    const Calendar calendar(shape.zone);
    MemoryDefaults defaults;
    WorklogStore store(calendar.dateAt(shape.lastDay, 10, 0), calendar,
                       std::make_shared<CalendarService>(nullptr, nullptr, false),
                       std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("Bench"), false, path),
                       WorklogInitialContent::empty, false, false,
                       std::make_shared<BackupService>(dir.filePath(QStringLiteral("Sicherungen"))), &defaults,
                       benchEnvironment());
    Companion companion(store, calendar.dateAt(shape.lastDay, 10, 40));
    // The day's backup is written by the first save only: the loop measures the steady state.
    companion.beat(15);
    for (auto _ : state)
        companion.beat(15);
    if (!companion.controller->active() || storeBanners(store).persistenceErrorMessage())
        state.SkipWithError("the session was recovered or the save failed");
    state.counters["blocks"] = double(datagen::blockCount(datagen::generateWorklog({.years = benchmarkYears()})));
}
BENCHMARK(CheckpointOnFiveYearLog)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    // The program reads the system zone afresh on every tick; here that zone is the log's.
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
