// The work log of KAVEL_BENCH_YEARS (five by default) through the SQLite persistence and the
// backup file form.
#include "BenchmarkRun.h"
#include "KeptBackup.h"
#include "WorklogGenerator.h"

#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace kavel {
namespace {

const WorklogSnapshot& fiveYears()
{
    static const WorklogSnapshot s = datagen::generateWorklog({.years = benchmarkYears()});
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

// For scale: the sqlite3 shell reading the rows and columns the load reads, in the same orders,
// printed to nowhere. What the shell takes to start (a statement that reads no table) is taken off.
void ReadEveryRowInTheSqliteShell(benchmark::State& state)
{
    StoredLog log;
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell on the path");
        return;
    }
    const QString file = log.dir.filePath(QStringLiteral("bench.store"));
    const auto seconds = [&](const char* sql) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        p.start(shell, {file, QString::fromLatin1(sql)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("the sqlite3 shell failed");
        return double(clock.nsecsElapsed()) / 1e9;
    };
    const char* everyRow =
        "SELECT rowid, id, day, title, note, startMinute, endMinute, kindRawValue, sourceCalendarIdentifier, "
        "sourceEventIdentifier, calendarLinkStateRawValue FROM StoredTimeBlock ORDER BY rowid; "
        "SELECT rowid, id, title, duration, sortIndex FROM StoredQuickTemplate ORDER BY sortIndex, rowid; "
        "SELECT rowid, key, coreStartMinute, coreEndMinute FROM StoredWorklogPreferences ORDER BY rowid; "
        "SELECT rowid, id, day, calendarIdentifier, eventIdentifier FROM StoredCalendarSuppression ORDER BY rowid; "
        "SELECT rowid, settings FROM StoredReminderPreferences ORDER BY rowid;";
    for (auto _ : state) {
        const double start = seconds("SELECT 1;");
        state.SetIterationTime(std::max(0.0, seconds(everyRow) - start));
    }
    state.counters["blocks"] = double(datagen::blockCount(fiveYears()));
}
BENCHMARK(ReadEveryRowInTheSqliteShell)->Unit(benchmark::kMillisecond)->UseManualTime();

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

// The day's backup of a log whose backup file would pass the limit: its size found, then the
// store file copied, into an empty folder each time.
void dailyStoreCopyOf(benchmark::State& state, const WorklogSnapshot& log)
{
    QTemporaryDir dir;
    DatabaseWorklogPersistence persistence(QStringLiteral("Bench"), false, dir.filePath(QStringLiteral("bench.store")));
    persistence.save(log);
    const BackupDocument doc = BackupDocument::make(log, std::nullopt, Date{788918400});
    const std::optional<StoreCopy> copy = persistence.storeCopy();
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir.filePath(QStringLiteral("backups"))).removeRecursively();
        state.ResumeTiming();
        BackupService backups(dir.filePath(QStringLiteral("backups")));
        if (backups.saveDaily(doc, Date{788918400.0 + 86400.0 * ++day}, 0, &*copy) != WorklogBackup::Kept::storeCopy) {
            state.SkipWithError("the backup was not a copy of the store");
            break;
        }
    }
    state.counters["storeBytes"] = double(copy->size);
}

// The backup file of the log encoded; a log past the file's limit is kept as a copy of the store
// instead, and that copy is what is measured then.
void BackupEncode(benchmark::State& state)
{
    if (datagen::keptAsStoreCopy(fiveYears())) {
        state.SetLabel("a copy of the store");
        dailyStoreCopyOf(state, fiveYears());
        return;
    }
    const BackupDocument doc = BackupDocument::make(fiveYears(), std::nullopt, Date{788918400});
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = std::size_t(BackupService::encode(doc).size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BackupEncode)->Unit(benchmark::kMillisecond);

// A log whose backup file would pass the limit: refused once its size is known, before anything
// is encoded.
void BackupEncodePastTheLimit(benchmark::State& state)
{
    const BackupDocument doc = BackupDocument::make(datagen::withNotesPastTheBackupLimit(fiveYears()), std::nullopt,
                                                    Date{788918400});
    for (auto _ : state) {
        try {
            (void)BackupService::encode(doc);
            state.SkipWithError("the log fits in a backup file");
            break;
        } catch (const std::exception&) {
        }
    }
}
BENCHMARK(BackupEncodePastTheLimit)->Unit(benchmark::kMillisecond);

void DailyBackupPastTheLimit(benchmark::State& state)
{
    dailyStoreCopyOf(state, datagen::withNotesPastTheBackupLimit(fiveYears()));
}
BENCHMARK(DailyBackupPastTheLimit)->Unit(benchmark::kMillisecond);

// The backup of the log read as a restore reads it: its file decoded, or the copy of the store
// that a log past the file's limit is kept as.
void BackupDecode(benchmark::State& state)
{
    if (datagen::keptAsStoreCopy(fiveYears())) {
        state.SetLabel("a copy of the store");
        QTemporaryDir dir;
        const QString copy = datagen::writeKeptBackup(fiveYears(), Date{788918400}, dir.filePath(QStringLiteral("Tag")));
        for (auto _ : state)
            benchmark::DoNotOptimize(BackupService::read(copy));
        return;
    }
    const QByteArray data = BackupService::encode(BackupDocument::make(fiveYears(), std::nullopt, Date{788918400}));
    for (auto _ : state)
        benchmark::DoNotOptimize(BackupService::decode(data));
}
BENCHMARK(BackupDecode)->Unit(benchmark::kMillisecond);

// A backup folder as months of use leave it, every file a five-year backup: 7 daily and 28
// scheduled ones (14 days, both slots). Each iteration is one save of the given kind that prunes:
// it writes the new backup (of an empty log, so that the time is the prune's: judging the kept
// backups and deleting the oldest), then the folder is put back as it was, untimed.
void BackupPruneFiveYears(benchmark::State& state)
{
    const bool scheduled = state.range(0) != 0;
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("KavelWorklog-Sicherungen"));
    QDir().mkpath(folder);
    // The backups as the program keeps them: files, or copies of the store past the files' limit.
    const QString original =
        datagen::writeKeptBackup(fiveYears(), Date{788918400}, root.filePath(QStringLiteral("five-years")));
    const QString extension = u'.' + QFileInfo(original).suffix();
    // Hard links: every backup has the full size, and putting one back costs nothing.
    const auto place = [&](const QString& name) {
        const QString target = QDir(folder).filePath(name);
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(target).constData()) != 0)
            state.SkipWithError("cannot link a backup into the folder");
    };
    const QDate first(2026, 1, 1);
    for (int day = 0; day < 7; ++day)
        place(QStringLiteral("Tag-%1").arg(first.addDays(day).toString(Qt::ISODate)) + extension);
    for (int day = 0; day < 14; ++day) {
        for (const char* slot : {"Morgen", "Abend"})
            place(QStringLiteral("Zeitplan-%1-%2").arg(first.addDays(day).toString(Qt::ISODate), QLatin1String(slot)) +
                  extension);
    }
    const QString oldest =
        (scheduled ? QStringLiteral("Zeitplan-2026-01-01-Morgen") : QStringLiteral("Tag-2026-01-01")) + extension;
    const QString written = scheduled ? QStringLiteral("Zeitplan-2026-01-15-Morgen.kavelworklog")
                                      : QStringLiteral("Tag-2026-01-15.kavelworklog");
    const Date now = Date::fromDateTime(QDate(2026, 1, 15).startOfDay(QTimeZone::systemTimeZone()).addSecs(9 * 3600));
    const BackupDocument empty = BackupDocument::make(WorklogSnapshot{}, std::nullopt, now);
    BackupService service(folder);
    const auto save = [&] {
        if (scheduled)
            service.saveScheduled(empty, now, QStringLiteral("Morgen"));
        else
            service.saveDaily(empty, now);
    };
    const auto putBack = [&] {
        if (QFileInfo::exists(QDir(folder).filePath(oldest)) || !QFileInfo::exists(QDir(folder).filePath(written)))
            state.SkipWithError("the save did not prune the oldest backup");
        QFile::remove(QDir(folder).filePath(written));
        place(oldest);
    };
    // Each backup is read in full once, by the first prune that meets it (in the program on a
    // thread of its own): the timed prunes are those of every later save.
    save();
    putBack();
    for (auto _ : state) {
        save();
        state.PauseTiming();
        putBack();
        state.ResumeTiming();
    }
    state.counters["backupBytes"] = double(QFileInfo(original).size());
}
BENCHMARK(BackupPruneFiveYears)->ArgName("scheduled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
