// The statistics over the 5-year log, now on its last day, on all cores: a calculation as the
// screens ask for one (all recorded dates; this year and this month with their comparison after
// a filter change), the exports of a result, and one reading of every title and note for scale.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"

#include "domain/references/ReferenceCodec.h"
#include "statistics/engine/StatisticsEngine.h"
#include "statistics/export/StatisticsExporter.h"

#include <QApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

const WorklogSnapshot& worklog()
{
    static const WorklogSnapshot log = datagen::generateWorklog({.years = benchmarkYears()});
    return log;
}

StatisticsSnapshot snapshot()
{
    const Calendar calendar(datagen::WorklogShape{}.zone);
    return {worklog(), calendar, calendar.dateAt(datagen::WorklogShape{}.lastDay, 16, 40)};
}

StatisticsQuery query(StatisticsPeriod period)
{
    StatisticsQuery q = StatisticsQuery::fresh(snapshot().now);
    q.period = period;
    return q;
}

StatisticsResult calculate(const StatisticsSnapshot& s, const StatisticsQuery& q)
{
    return StatisticsEngine::calculate(s, q, {CancellationToken(), QThreadPool::globalInstance()});
}

// The first calculation after the days changed reads every title and note; later ones find the
// references in the store's slot beside its reference index.
void AllRecordedDates(benchmark::State& state, bool afterADayChange)
{
    StatisticsSnapshot s = snapshot();
    s.references = std::make_shared<BlockReferencesCache>();
    const StatisticsQuery q = query(StatisticsPeriod::all);
    for (auto _ : state) {
        if (afterADayChange)
            s.references = std::make_shared<BlockReferencesCache>();
        benchmark::DoNotOptimize(calculate(s, q).minutes);
    }
    state.counters["blocks"] = double(datagen::blockCount(s.worklog));
}
BENCHMARK_CAPTURE(AllRecordedDates, AfterADayChange, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AllRecordedDates, AfterAFilterChange, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every filter change asks for a new calculation of the same days; alternating two filters
// keeps no two requests alike.
void PeriodAfterFilterChange(benchmark::State& state, StatisticsPeriod period)
{
    StatisticsSnapshot s = snapshot();
    s.references = std::make_shared<BlockReferencesCache>();
    StatisticsQuery q = query(period);
    bool flip = false;
    for (auto _ : state) {
        q.projectIDs = {flip ? QStringLiteral("#kundenportal") : QStringLiteral("#projekt alpha")};
        flip = !flip;
        benchmark::DoNotOptimize(calculate(s, q).comparisonMinutes);
    }
}
BENCHMARK_CAPTURE(PeriodAfterFilterChange, ThisYear, StatisticsPeriod::year)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PeriodAfterFilterChange, ThisMonth, StatisticsPeriod::month)->Unit(benchmark::kMillisecond)->UseRealTime();

void CsvOfAllWithEntries(benchmark::State& state)
{
    const StatisticsResult result = calculate(snapshot(), query(StatisticsPeriod::all));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatisticsExporter::csv(result, true, true).size());
    state.counters["entries"] = double(result.entries.size());
}
BENCHMARK(CsvOfAllWithEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void PdfOfAMonthWithEntries(benchmark::State& state)
{
    const StatisticsResult result = calculate(snapshot(), query(StatisticsPeriod::month));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatisticsExporter::pdf(result, true, true).size());
    state.counters["entries"] = double(result.entries.size());
}
BENCHMARK(PdfOfAMonthWithEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: what one reading of every title and note costs on one core.
void ReadEveryTitleAndNoteOnce(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& [day, blocks] : worklog().days) {
            for (const TimeBlock& b : blocks)
                found += ReferenceCodec::identifiedReferences(QString(b.title + u'\n' + b.note)).size();
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ReadEveryTitleAndNoteOnce)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
