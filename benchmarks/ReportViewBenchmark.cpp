// The activity report over the 5-year log: from a change of the custom dates to the painted
// overlay, for a year's range and for the whole log, and one day's step of a whole-log range.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"

#include "calendar/model/CalendarService.h"
#include "domain/models/TimeBlock.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSelection.h"
#include "workflows/reports/ReportDayList.h"
#include "workflows/reports/ReportView.h"

#include <QApplication>
#include <QDateEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace kavel {
namespace {

class NoCall final : public DelayedCall {};

struct ReportWindow {
    MemoryDefaults defaults;
    Calendar calendar{datagen::WorklogShape{}.zone};
    QDate lastDay = datagen::WorklogShape{}.lastDay;
    Date now = calendar.dateAt(lastDay, 17, 0);
    QDate firstDay;
    std::unique_ptr<WorklogStore> store;
    QWidget window;
    ReportView* view = nullptr;

    // `longWord` > 0: the last day's first logged entry has a note of that many characters
    // without a space.
    explicit ReportWindow(qsizetype longWord = 0)
    {
        WorklogStoreEnvironment environment;
        environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
            return std::unique_ptr<DelayedCall>(new NoCall);
        };
        store = std::make_unique<WorklogStore>(now, calendar, std::make_shared<CalendarService>(nullptr, nullptr, false),
                                               nullptr, WorklogInitialContent::empty, false, false, nullptr, &defaults,
                                               std::move(environment));
        WorklogSnapshot log = datagen::generateWorklog({.years = benchmarkYears()});
        firstDay = calendar.localDate(log.days.begin()->first);
        if (longWord > 0) {
            std::vector<TimeBlock>& last = std::prev(log.days.end())->second;
            const auto entry = std::find_if(last.begin(), last.end(),
                                            [](const TimeBlock& b) { return b.kind == BlockKind::logged; });
            const QString word = QStringLiteral("Abstimmungsprotokoll");
            if (entry == last.end())
                std::abort();
            entry->note = word.repeated(longWord / word.size() + 1).left(longWord);
        }
        store->setDays(std::move(log.days));
        storeSelection(*store).setSelectedDate(calendar.startOfDay(lastDay));
        // Notes on: the longer cards and the more texts to measure.
        storeReports(*store).setReportPreferences({ReportRange::custom, QString(), true});
        window.resize(1280, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        view = new ReportView(*store, now, std::nullopt, {}, &window);
        view->show();
        settle();
    }
    QDateEdit* picker(const char* name) const { return window.findChild<QDateEdit*>(QString::fromLatin1(name)); }
    // The render the date change asked for, the layout it caused, and the paint.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window.repaint();
    }
    qsizetype builtRows() const { return window.findChild<ReportDayList*>(QStringLiteral("reportDayList"))->builtRows(); }
    qsizetype rows() const { return window.findChild<ReportDayList*>(QStringLiteral("reportDayList"))->rowCount(); }
};

// The start moves from the last day to a year before it.
void ChangeRange(benchmark::State& state, int days)
{
    ReportWindow w;
    const QDate start = days > 0 ? w.lastDay.addDays(1 - days) : w.firstDay;
    w.picker("reportCustomEnd")->setDate(w.lastDay);
    for (auto _ : state) {
        state.PauseTiming();
        w.picker("reportCustomStart")->setDate(w.lastDay);
        w.settle();
        state.ResumeTiming();
        w.picker("reportCustomStart")->setDate(start);
        w.settle();
    }
    state.counters["rows"] = double(w.rows());
    state.counters["rows built"] = double(w.builtRows());
}

void AYearsRange(benchmark::State& state)
{
    ChangeRange(state, 365);
}
BENCHMARK(AYearsRange)->Unit(benchmark::kMillisecond);

void TheWholeLog(benchmark::State& state)
{
    ChangeRange(state, 0);
}
BENCHMARK(TheWholeLog)->Unit(benchmark::kMillisecond);

// The same in a view just opened, which has measured none of the entries' texts yet.
void TheWholeLogInAFreshView(benchmark::State& state)
{
    ReportWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        delete w.view;
        w.view = new ReportView(*w.store, w.now, std::nullopt, {}, &w.window);
        w.view->show();
        w.settle();
        w.picker("reportCustomEnd")->setDate(w.lastDay);
        w.settle();
        state.ResumeTiming();
        w.picker("reportCustomStart")->setDate(w.firstDay);
        w.settle();
    }
    state.counters["rows"] = double(w.rows());
    state.counters["rows built"] = double(w.builtRows());
}
BENCHMARK(TheWholeLogInAFreshView)->Unit(benchmark::kMillisecond);

// A view opened on the last week, where one entry's note is a single word of `length` characters
// (0: the ordinary notes, the cost of the week itself).
void AWeekWithALongWord(benchmark::State& state)
{
    ReportWindow w(qsizetype(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        delete w.view;
        w.view = nullptr;
        w.settle();
        state.ResumeTiming();
        w.view = new ReportView(*w.store, w.now, std::nullopt, {}, &w.window);
        w.view->show();
        w.settle();
        w.picker("reportCustomEnd")->setDate(w.lastDay);
        w.picker("reportCustomStart")->setDate(w.lastDay.addDays(-6));
        w.settle();
    }
    state.counters["rows"] = double(w.rows());
    state.counters["rows built"] = double(w.builtRows());
}
BENCHMARK(AWeekWithALongWord)->Arg(0)->Arg(20'000)->Arg(250'000)->Unit(benchmark::kMillisecond);

// The last day alone open, so that the entry with the long word is in view: one paint of the
// window, as a scroll or an exposure asks for.
void APaintOfADayWithALongWord(benchmark::State& state)
{
    ReportWindow w(qsizetype(state.range(0)));
    w.picker("reportCustomEnd")->setDate(w.lastDay);
    w.picker("reportCustomStart")->setDate(w.lastDay);
    w.settle();
    for (auto _ : state)
        w.window.repaint();
    state.counters["rows"] = double(w.rows());
    state.counters["rows built"] = double(w.builtRows());
}
BENCHMARK(APaintOfADayWithALongWord)->Arg(0)->Arg(250'000)->Unit(benchmark::kMillisecond);

// The range covers the whole log; its end steps a day back and forth, as a held arrow key does.
void ADateStepOnTheWholeLog(benchmark::State& state)
{
    ReportWindow w;
    w.picker("reportCustomEnd")->setDate(w.lastDay);
    w.picker("reportCustomStart")->setDate(w.firstDay);
    w.settle();
    bool back = true;
    for (auto _ : state) {
        w.picker("reportCustomEnd")->setDate(back ? w.lastDay.addDays(-1) : w.lastDay);
        w.settle();
        back = !back;
    }
    state.counters["rows"] = double(w.rows());
    state.counters["rows built"] = double(w.builtRows());
}
BENCHMARK(ADateStepOnTheWholeLog)->Unit(benchmark::kMillisecond);

// What a render may cost at least: the store's own report of the whole log.
void TheStoresReportOfTheWholeLog(benchmark::State& state)
{
    ReportWindow w;
    const Date from = w.calendar.startOfDay(w.firstDay);
    const Date through = w.calendar.startOfDay(w.lastDay);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            storeReports(*w.store).report({ReportRange::custom, QString(), true}, through, from, through, w.now));
}
BENCHMARK(TheStoresReportOfTheWholeLog)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
