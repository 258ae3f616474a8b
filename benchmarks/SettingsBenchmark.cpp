// The data pane over the log of KAVEL_BENCH_YEARS (five by default) with 40 of its backups in the
// folder: its first paint, the time until every label has arrived from the workers (from files
// the backup service knows, and from files it meets for the first time), and the current-data
// summary that the pane makes once per change of the log.
#include "BenchmarkRun.h"
#include "KeptBackup.h"
#include "WorklogGenerator.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/Defaults.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupService.h"
#include "settings/BackupManagementView.h"
#include "settings/SettingsServices.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

class NoCall final : public DelayedCall {};

struct DataPane {
    MemoryDefaults defaults;
    Calendar calendar{datagen::WorklogShape{}.zone};
    Date now = calendar.dateAt(datagen::WorklogShape{}.lastDay, 17, 0);
    QTemporaryDir folder;
    std::unique_ptr<WorklogStore> store;
    QThreadPool readers;
    std::unique_ptr<BackupManagementView> pane;

    DataPane()
    {
        WorklogStoreEnvironment environment;
        environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
            return std::unique_ptr<DelayedCall>(new NoCall);
        };
        const QString backups = folder.filePath(QStringLiteral("backups"));
        store = std::make_unique<WorklogStore>(now, calendar, std::make_shared<CalendarService>(nullptr, nullptr, false),
                                               nullptr, WorklogInitialContent::empty, false, false,
                                               std::make_shared<BackupService>(backups), &defaults,
                                               std::move(environment));
        const WorklogSnapshot log = datagen::generateWorklog({.years = benchmarkYears()});
        store->setDays(log.days);
        // 40 backups of the whole log as the program keeps them (backup files, or copies of the
        // store for a log past their limit): 28 scheduled, 7 daily and 5 safety copies, each a
        // hard link to one file, which costs no room of its own.
        const QString original = datagen::writeKeptBackup(log, now, folder.filePath(QStringLiteral("original")));
        QDir().mkpath(backups);
        const auto write = [&](const QString& name) {
            const QString path = QDir(backups).filePath(name + u'.' + QFileInfo(original).suffix());
            if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0)
                throw std::runtime_error("cannot link a backup into the folder");
        };
        for (int day = 0; day < 14; ++day) {
            const QString date = QDate(2026, 12, 11).addDays(-day).toString(Qt::ISODate);
            write(QStringLiteral("Zeitplan-") + date + QStringLiteral("-Morgen"));
            write(QStringLiteral("Zeitplan-") + date + QStringLiteral("-Abend"));
            if (day < 7)
                write(QStringLiteral("Tag-") + date);
        }
        for (int i = 0; i < 5; ++i)
            write(QStringLiteral("Vor-Wiederherstellung-00000000-0000-4000-8000-00000000000%1").arg(i));
    }
    SettingsServices services()
    {
        SettingsServices s;
        s.defaults = &defaults;
        s.now = [this] { return now; };
        s.labelReaders = &readers;
        return s;
    }
    void open()
    {
        pane = std::make_unique<BackupManagementView>(*store, services());
        pane->resize(600, 600);
        pane->show();
        pane->grab();
    }
    void waitForLabels()
    {
        readers.waitForDone();
        QCoreApplication::processEvents();
    }
    // Every backup file gets a new modification time, as after a start of the program: none is
    // known to the backup service until it is read again.
    void touchBackups()
    {
        static long nanoseconds = 0;
        for (const QString& path : storeStorage(*store).backup()->available()) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, ++nanoseconds}};
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        }
    }
};

// Kept from one benchmark to the next, and let go before the application ends.
std::unique_ptr<DataPane> kept;

DataPane& shared()
{
    if (!kept)
        kept = std::make_unique<DataPane>();
    return *kept;
}

// From the pane's construction to its first picture: the folder listed, no label read yet.
void FirstPaint(benchmark::State& state)
{
    DataPane& p = shared();
    for (auto _ : state) {
        p.open();
        state.PauseTiming();
        p.waitForLabels();
        state.ResumeTiming();
    }
    state.counters["backups"] = double(p.pane->backups().size());
}
BENCHMARK(FirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the pane's construction until every row shows its label.
void AllLabels(benchmark::State& state)
{
    DataPane& p = shared();
    for (auto _ : state) {
        p.open();
        p.waitForLabels();
    }
}
BENCHMARK(AllLabels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, with every file read as for the first time.
void AllLabelsReadAgain(benchmark::State& state)
{
    DataPane& p = shared();
    for (auto _ : state) {
        state.PauseTiming();
        p.touchBackups();
        state.ResumeTiming();
        p.open();
        p.waitForLabels();
    }
}
BENCHMARK(AllLabelsReadAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

// One change of the log: the pane's summary of the current data is made again.
void SummaryAfterAChange(benchmark::State& state)
{
    DataPane& p = shared();
    p.open();
    p.waitForLabels();
    std::int64_t start = 480;
    for (auto _ : state) {
        state.PauseTiming();
        start = start == 480 ? 485 : 480;
        storeSchedules(*p.store).setCoreStartMinute(start);
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(SummaryAfterAChange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv, [] { kavel::kept.reset(); });
}
