// The 5-year work log through the SQLite persistence and the backup file form.
#include "WorklogGenerator.h"

#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

const WorklogSnapshot& fiveYears()
{
    static const WorklogSnapshot s = datagen::generateWorklog();
    return s;
}

struct StoredLog {
    QTemporaryDir dir;
    std::unique_ptr<DatabaseWorklogPersistence> persistence;

    StoredLog()
    {
        persistence = std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("Bench"), false,
                                                                   dir.filePath(QStringLiteral("bench.store")));
        persistence->save(fiveYears());
        persistence->load();
    }
};

void LoadFiveYears(benchmark::State& state)
{
    StoredLog log;
    for (auto _ : state) {
        // A fresh persistence per iteration: load as at start-up, with nothing cached.
        DatabaseWorklogPersistence p(QStringLiteral("Bench"), false, log.dir.filePath(QStringLiteral("bench.store")));
        benchmark::DoNotOptimize(p.load());
    }
    state.counters["blocks"] = double(datagen::blockCount(fiveYears()));
}
BENCHMARK(LoadFiveYears)->Unit(benchmark::kMillisecond);

void SaveAfterOneEditedBlock(benchmark::State& state)
{
    StoredLog log;
    WorklogSnapshot s = fiveYears();
    TimeBlock& edited = s.days.rbegin()->second.front();
    int round = 0;
    for (auto _ : state) {
        edited.note = QStringLiteral("Notiz %1").arg(++round);
        log.persistence->save(s);
    }
}
BENCHMARK(SaveAfterOneEditedBlock)->Unit(benchmark::kMillisecond);

void SaveAfterANewDay(benchmark::State& state)
{
    StoredLog log;
    WorklogSnapshot s = fiveYears();
    Date key = s.days.rbegin()->first;
    std::vector<TimeBlock> day = s.days.rbegin()->second;
    for (auto _ : state) {
        key = key.addingSeconds(86400);
        for (TimeBlock& b : day)
            b.id = QUuid::createUuid();
        s.days[key] = day;
        log.persistence->save(s);
    }
}
BENCHMARK(SaveAfterANewDay)->Unit(benchmark::kMillisecond);

void BackupEncode(benchmark::State& state)
{
    const BackupDocument doc = BackupDocument::make(fiveYears(), std::nullopt, Date{788918400});
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = std::size_t(BackupService::encode(doc).size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BackupEncode)->Unit(benchmark::kMillisecond);

void BackupDecode(benchmark::State& state)
{
    const QByteArray data = BackupService::encode(BackupDocument::make(fiveYears(), std::nullopt, Date{788918400}));
    for (auto _ : state)
        benchmark::DoNotOptimize(BackupService::decode(data));
}
BENCHMARK(BackupDecode)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
